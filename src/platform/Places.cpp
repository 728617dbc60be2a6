/*
 * Builds places, finds the first one that does not answer, and words the refusal in German. A
 * place found by firstNotAnswering can go straight to the text functions, where notStartedText
 * builds on notAnsweringText and the writing flag selects the wording.
 */
#include "platform/Places.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>


namespace rendal {

Place Place::fileIn(const QString &what, const QString &file)
{
    // "/a/b.jpg" is looked at itself but shown as "/a"; an empty file gives an empty path, which
    // firstNotAnswering skips.
    return {what, file, file.isEmpty() ? QString() : QFileInfo(file).absolutePath()};
}

Place Place::writingTo(const QString &folder)
{
    return {places::Folder, folder, folder, true};
}

std::optional<Place> firstNotAnswering(const QList<Place> &places, std::chrono::milliseconds wait)
{
    QList<Place> asked;
    QStringList paths;
    for (const Place &p : places)
        if (!p.path.isEmpty()) {
            // Grows in step with paths, so that index i means the same place in both: of A, one
            // without a path, and B, index 1 is B.
            asked << p;
            paths << QDir::cleanPath(QFileInfo(p.path).absoluteFilePath());
        }
    if (paths.isEmpty())
        return std::nullopt;
    const QList<PlaceLook> looks = lookAt(paths, wait);
    for (qsizetype i = 0; i < asked.size(); ++i)
        if (!looks.value(i).answered)
            return asked[i];
    return std::nullopt;
}

QString notAnsweringText(const Place &place)
{
    // As the window said it while the flush waited, of a slow stick and of a share alike.
    if (place.writing)
        return QStringLiteral("Die Daten wurden in den Ordner \"%1\" geschrieben; das Laufwerk oder der Server der "
                              "Netzfreigabe, auf dem er liegt, hatte das Schreiben noch nicht abgeschlossen.")
            .arg(QDir::toNativeSeparators(QDir::cleanPath(place.shown.isEmpty() ? place.path : place.shown)));
    return notAnsweringText(place.what, place.shown.isEmpty() ? place.path : place.shown);
}

QString onceItAnswers(const Place &place)
{
    return place.writing ? QStringLiteral("sobald das Schreiben dort abgeschlossen ist")
                         : QStringLiteral("sobald er wieder antwortet");
}

// notDone must be a whole sentence with its full stop, since the parts are joined by spaces alone.
QString notStartedText(const Place &place, const QString &notDone)
{
    // Every place's word is a masculine noun ("der Ordner", "der Datenträger").
    return notAnsweringText(place) + ' ' + notDone + ' ' + NothingChanged +
           QStringLiteral(" Bitte versuchen Sie es erneut, wenn er wieder antwortet.");
}

} // namespace rendal
