#pragma once
// The project folder (photo root + the project file's name) and its project
// file, saved together. A save writes in place: every file it writes into the
// folder goes first under a temporary name of the program's own, a journal in
// the folder lists what goes where, the project file's temporary is renamed
// over the project file (the moment that decides), then the folder's
// temporaries are renamed into place and the copies the project no longer
// names removed. An interrupted save is finished or undone from its journal at
// the next open, save or export. Whatever else stands in the folder (the
// users' files, folders, links) the save neither reads nor moves.
//
// The folder records which project file it belongs to, so that two project
// files of one name in two folders never share it.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <vector>

namespace rendal::project {

// Tests stand in for the file system here: asked with every path a save is
// about to write, rename or remove; a non-empty answer makes that step fail
// with it as the reason.
using FileSeam = std::function<QString(const QString &path)>;

// Saves, opens, exports and repairs of one project folder take turns: each
// holds an flock on its own open file ".Name.vrx.~sperre" beside the project
// folder in the photo root (also beside a project folder that is a link).
// Being tied to the open file, it keeps out a second save inside the same
// program too, and the system lets go of it when a program dies, so a killed
// save leaves no stale lock. Hold it only around file-system steps, never
// while a message waits for the user.
//
// Only an empty regular file is the program's own lock file: made readable
// for everyone (it holds nothing), removed as its holder lets go. Whatever
// else stands under the name is never waited on, written to or removed: a
// folder, link, FIFO or device leaves the lock unavailable; a file with
// content is locked as usual but kept.
class ProjectLock {
public:
    enum class State { Held, Busy, Unavailable };
    // Waits up to `wait` for the lock of `folder` (photo root + project file name).
    ProjectLock(const QString &folder, std::chrono::milliseconds wait);
    ~ProjectLock();
    ProjectLock(const ProjectLock &) = delete;
    ProjectLock &operator=(const ProjectLock &) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    // The lock file, and in German why it could not be made (Unavailable)
    // or what stands under its name that the program did not make.
    QString path() const { return path_; }
    QString reason() const { return reason_; }
    // Whether an entry stands under the lock's name that is not the
    // program's own lock file (reason() says what it is).
    bool foreign() const { return foreign_; }
    // Where the lock is not held: the file error that names the lock file
    // and why ("kann nicht geöffnet werden" for a file that stands there,
    // otherwise "kann nicht erstellt werden").
    QString failure() const;
    void release();

private:
    enum class Step { Lock, Again, Done };
    // Looks at what stands under the lock's name and opens it, or makes the
    // lock file where nothing stands: Lock with the file in `fd`, Again where
    // another holder took or removed it meanwhile, Done where it cannot be had.
    Step openEntry(const QByteArray &name, int *fd);
    // Takes the lock on the file opened: Done once held or where it cannot be.
    Step lockOpened(const QByteArray &name, int fd);

    QString path_, reason_;
    State state_ = State::Unavailable;
    bool foreign_ = false;
    bool existingUnopened_ = false;  // a file stands there that cannot be opened
    int fd_ = -1;
};

// What an open says about a lock file that is not the program's own; empty
// where there is nothing to say.
QString lockNotice(const ProjectLock &lock);

// What a save, open or export says when another program holds the project.
QString projectBusyMessage(const QString &projectFileName);

// The names the program gives its own files in a project folder: the record
// of the project file it belongs to, the save's journal and the temporaries.
// Never copied onto a stick.
bool isProgramsOwn(const QString &fileName);

// The folder a project folder stands for: the folder a link points to (also
// where it points to nothing yet), otherwise the folder itself.
QString realProjectFolder(const QString &folder);

// The project file a project is saved to and named after: the file at the end
// of the links `path` may be (the links stay), otherwise `path` itself, also
// where nothing stands there yet. Empty with a German reason for a link to
// nothing, a loop, a folder or anything else that is no regular file.
QString projectFileBehind(const QString &path, QString *reason);

// Which project file a project folder belongs to, by its record.
struct Ownership {
    enum Owner {
        NoRecord,  // no folder, or a folder without a record (earlier version, by hand)
        This,      // the record names this file (by path, or by device and inode)
        Gone,      // the recorded file is gone (not found, its folder readable)
        Other,     // another project file that exists
        Unknown    // whether the recorded file exists cannot be told
    } owner = NoRecord;
    QString recorded;  // the recorded project file
    QString reason;    // Unknown: the folder that cannot be read, and why
};
Ownership photoFolderOwner(const QString &folder, const QString &projectFile);

// Records `projectFile` as the one the folder belongs to (the stick import,
// which stores both anew). False where it cannot be written.
bool recordProjectFile(const QString &folder, const QString &projectFile);

// What the open and the save say about a folder of another project file.
QString otherProjectsFolderText(const QString &folder, const QString &recorded);

// Finishes or undoes a save of `folder` that was cut short, from its journal,
// and removes the program's temporaries no journal names (in the folder and,
// for `projectFile`, beside the project file). Runs under the project's lock.
// Returns what a save of an earlier version left (its staging and old
// folders, its note, its temporaries): never removed, named by the caller.
QStringList repairInterruptedSave(const QString &folder, const QString &projectFile);

// What the open and the save say about what an earlier version left.
QString earlierLeftoversText(const QStringList &entries);

// The copies in the project folder that a project file's bytes name: the
// print and full-size copy of each photo, each attachment.
QStringList filesNamedBy(const QByteArray &projectFile);

// One save of a project folder and its project file, written in place and
// journaled (see above). Undone on destruction unless committed.
class FolderSave {
public:
    FolderSave(const QString &folder, const QString &projectFile, FileSeam seam);
    ~FolderSave();
    FolderSave(const FolderSave &) = delete;
    FolderSave &operator=(const FolderSave &) = delete;

    // Makes the folder where it is missing. False with a German reason.
    bool start(QString *reason);
    // A file of the folder, into its temporary; written at the commit.
    bool put(const QString &name, const QByteArray &bytes, QString *reason);
    // A file from anywhere copied into the folder the same way.
    bool copyIn(const QString &source, const QString &name, QString *reason);
    // Files of the folder removed at the commit.
    void remove(const QStringList &names) { removals_ << names; }
    // Everything up to the commit: the project file's temporary, the record,
    // all temporaries on the device, the journal. False with a German reason
    // and the path that failed in `where`.
    bool prepare(const QByteArray &content, QString *reason, QString *where);
    // The project file renamed into place, then the folder's files. False
    // (everything undone) where the rename fails.
    bool commit(QString *reason);
    // Removes what was written (a failed or refused save).
    void undo();

    QString folder() const { return folder_; }

private:
    bool ask(const QString &path, QString *reason) const;
    bool writeTemp(const QString &name, const std::function<int(int fd)> &fill, QString *reason);

    QString folder_, projectFile_, projectTemp_, journalTemp_;
    QByteArray checksum_;
    std::vector<std::pair<QString, QString>> renames_;  // temporary -> name in the folder
    QStringList removals_;
    FileSeam seam_;
    bool committed_ = false;
};

} // namespace rendal::project
