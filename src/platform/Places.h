#pragma once
// The places an action will touch, looked at before it starts: a place on a
// share whose server does not answer is named in the inspector's words, and
// the action does not start, so that no lock, record or journal is taken
// there and the window never waits on it.
#include "platform/FolderProbe.h"
#include "platform/Formats.h"

#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <optional>

namespace rendal {

// A place an action will touch: what the inspector calls it ("Der
// Fotoordner"), the path that is looked at, and the one a message shows
// (a file's folder where the file is looked at).
struct Place {
    QString what;
    QString path;
    QString shown;
    // A folder the work wrote to whose drive or server had not finished
    // writing that data when its window named it (a held flush): it answered.
    bool writing = false;
    // A folder, named as it is looked at.
    static Place folder(const QString &what, const QString &path) { return {what, path, path}; }
    // A file, looked at itself and named by its folder.
    static Place fileIn(const QString &what, const QString &file);
    // The folder a held flush writes to.
    static Place writingTo(const QString &folder);
};

// The words for the places, each the subject of "… antwortet nicht".
namespace places {
inline const QString PhotoRoot = QStringLiteral("Der Fotoordner");
inline const QString Volume = QStringLiteral("Der Datenträger");
inline const QString ProjectFile = QStringLiteral("Der Ordner der Projektdatei");
inline const QString ImportTarget = QStringLiteral("Der Zielordner");
inline const QString Templates = QStringLiteral("Der Vorlagenordner");
inline const QString Data = QStringLiteral("Der Datenordner");
inline const QString Documents = QStringLiteral("Der Ordner der Dokumente");
inline const QString PhotoFile = QStringLiteral("Der Ordner des Fotos");
inline const QString AttachmentFile = QStringLiteral("Der Ordner der Anlage");
// Any other folder, named by its path.
inline const QString Folder = QStringLiteral("Der Ordner");
} // namespace places

// What an action throws where a place it needs does not answer: its text
// names that place, so that no caller words it as a fault of something else
// (a template, a photo).
class PlaceNotAnswering : public RendalError {
public:
    PlaceNotAnswering(const Place &where, const QString &message) : RendalError(message), place(where) {}
    Place place;
};

// What every refusal of an action that did not start says.
inline const QString NothingChanged = QStringLiteral("Es wurde nichts geändert.");

// Looks at every place at once, each given its wait from its own request
// (lookAt); the first in the list that did not answer, or none. Places
// without a path are left out.
std::optional<Place> firstNotAnswering(const QList<Place> &places, std::chrono::milliseconds wait = AnswerWait);

// "Der Fotoordner "…" antwortet nicht: …" for the place; for a folder that
// was still writing (Place::writing), that its data had not all been written.
QString notAnsweringText(const Place &place);
// "sobald er wieder antwortet", or for a folder that was still writing,
// "sobald das Schreiben dort abgeschlossen ist".
QString onceItAnswers(const Place &place);

// The refusal of an action that did not start because `place` does not
// answer: the place, what was not done ("Das Projekt wurde nicht
// geöffnet."), "Es wurde nichts geändert." and what the user can do.
QString notStartedText(const Place &place, const QString &notDone);


} // namespace rendal
