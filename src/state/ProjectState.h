#pragma once
// The project and loading concern of the shared values: the open project, the
// program run's switches and the flag that a project is being opened.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QComboBox;

namespace rendal::project {
struct InspectionState;
}

namespace rendal {

// How long a save, open or export waits for another program to finish with
// the same project before it gives up.
inline constexpr std::chrono::milliseconds DefaultLockWait{3000};

// The project file as this program last read it at the open or wrote it at a
// save: a save that finds it otherwise knows that another program saved it since.
struct FileFingerprint {
    QString path;                // the file at the end of the links
    quint64 device = 0, inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;       // modification time in nanoseconds
    QByteArray sha256;           // of the bytes read or written
    bool operator==(const FileFingerprint &) const = default;
};

// A file as it stood when this program read or wrote it: another file put
// in its place, even one of the same size, is another identity.
struct FileIdentity {
    quint64 device = 0, inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    bool operator==(const FileIdentity &) const = default;
};

struct ProjectState {
    QString projectFileName;        // file name of the open project, no folder
    QString openedProjectPath;      // full path of the project file last opened
    QString savedAsPath;            // full path written by the last "Projekt Speichern unter ..."
    // Where "Projekt Speichern ..." writes: the later of the two paths above.
    QString projectFilePath;
    QString lastOpenedName;         // the open dialog starts at the file chosen last
    // The "Full_" copy of each photo slot as last read or written. A slot whose
    // photo still shares these bytes is unchanged and is copied, not encoded again.
    std::array<QByteArray, 20> fullCopies;
    // The "Full_" file each of them was read from or written to: only that
    // very file counts as unchanged, never one another program put there.
    std::array<FileIdentity, 20> fullCopyFiles;
    // The attached files' copies in the project folder, by file name, as this
    // program last read or wrote them: a save that finds one of them or of
    // the "Full_" files above another knows that another program saved
    // photos or attachments since, even where the project file's bytes are
    // the same.
    std::map<QString, FileIdentity> attachmentCopyFiles;
    QString fullCopiesFolder;       // the project folder that holds them
    FileFingerprint projectFileSeen;  // empty path: none read or written yet
    // The project file opened last as the open read it (or a save wrote it
    // since): a save tells by it whether it writes that file, without a look
    // at its place, which may no longer answer.
    FileFingerprint openedFileSeen;
    // The project file a save let go while its rename was held was to
    // become (the file, with the identity and bytes it was written with):
    // the place may have carried the rename out. A save that finds the file
    // so takes it for this program's own, never for another program's save.
    // Empty path: none.
    FileFingerprint undecidedSave;
    QStringList earlierLeftoversNamed;  // named once in this run
    // The open's answer where the photo folder's record named another project
    // file that exists but is not the one saved last with its photos: a save
    // of the project opened follows it instead of asking again.
    struct FolderAnswer {
        QString opened;    // the project file opened, as openedProjectPath holds it
        QString recorded;  // the project file the record named
        bool keep = false; // "Ja": the photos stay with the project opened
    } folderAnswer;
    // Tests stand in for the file system here: asked with every path a save is
    // about to write or rename to; a non-empty answer fails that step with it
    // as the reason.
    std::function<QString(const QString &path)> fileSeam;
    std::chrono::milliseconds lockWait = DefaultLockWait;  // tests set it short
    // The windows and values of a fresh inspection, kept at the end of start-up.
    std::shared_ptr<const project::InspectionState> freshInspection;
    QString reportNumberPrefix;     // yyyymmdd of the first save
    QDate nextInspectionDate;

    bool updateOnStart = false;
    bool closeWithoutAsking = false;
    bool commandLineLoad = false;
    bool conversion = false;
    bool loading = false;           // a project is being opened
    QComboBox *freeTextTarget = nullptr;
};

} // namespace rendal
