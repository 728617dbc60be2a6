#include "platform/Places.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>


namespace rendal {

Place Place::fileIn(const QString &what, const QString &file)
{
    return {what, file, file.isEmpty() ? QString() : QFileInfo(file).absolutePath()};
}

std::optional<Place> firstNotAnswering(const QList<Place> &places, std::chrono::milliseconds wait)
{
    QList<Place> asked;
    QStringList paths;
    for (const Place &p : places)
        if (!p.path.isEmpty()) {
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
    return notAnsweringText(place.what, place.shown.isEmpty() ? place.path : place.shown);
}

QString notStartedText(const Place &place, const QString &notDone)
{
    // Every place's word is a masculine noun ("der Ordner", "der Datenträger").
    return notAnsweringText(place) + ' ' + notDone + ' ' + NothingChanged +
           QStringLiteral(" Bitte versuchen Sie es erneut, wenn er wieder antwortet.");
}

} // namespace rendal
