#pragma once
// The project folder written as one piece with its project file. A save builds
// the new folder beside the old one (".Name.vrx.neu": hard links of the files
// it keeps, its own new copies), and switches the two by renames around the
// commit of the project file:
//   old folder -> ".Name.vrx.alt", new folder -> "Name.vrx", project file
//   renamed into place, ".Name.vrx.alt" deleted.
// The new folder carries the save's note from the moment it is made; at the
// commit the note names the project file it belongs to, so that the next
// open or save of the project tells a switch that was cut short before the
// project file's commit (undone: the old folder back) from one cut short after
// it (finished). Only what carries the note, with content the save writes,
// is ever repaired: a folder or note of those names made by hand is left
// where it is. The old folder goes only where every entry the save carried
// over from it stands in the project folder too; the note names the files
// the save wrote itself (photo copies, attachments), which it replaces. The two folders start with
// "." and do not end in ".vrx": neither the transfer stick nor the import's
// name check takes them for a project. A project folder that is a link (a
// network share) keeps its link: the two folders stand beside the folder it
// points to.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace rendal::project {

// Tests stand in for the file system here: asked with every path a save is
// about to write or rename to; a non-empty answer makes that step fail with it
// as the reason.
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

// What a repair leaves beside the project folder; a save refuses to start
// while anything of it is there.
struct Leftovers {
    // Under the save's names without being the save's: left in place.
    QStringList notTheSaves;
    // The old project folder of a save that has committed, which could not
    // be removed, and why; or an entry of it that the project folder lacks
    // (or that cannot be compared), for which it stays.
    QString oldFolder, oldFolderReason, oldFolderLacks;
};

// Finishes or undoes a switch of `folder` (photo root + project file name)
// that an interrupted save left half done, as the project file `projectFile`
// decides, and removes the temporary files of interrupted writes from the
// folder and beside the project file. Runs under the project's lock.
Leftovers finishInterruptedSave(const QString &folder, const QString &projectFile);

// Names a save's old project folder that stays: one that could not be
// removed (`reason`), or one holding `lacks`, which the project folder lacks.
QString oldFolderLeftText(const QString &oldFolder, const QString &reason, const QString &lacks);

// What a save says where it cannot carry an entry of the project folder over.
QString notCarriedOverText(const QString &entry, const QString &reason);

// The file a save of the project file `path` writes: the file a link points
// to (the link stays), otherwise `path` itself, also where it does not exist
// yet. Empty with a German reason where a link points to nothing or to no
// regular file.
QString projectFileBehind(const QString &path, QString *reason);

// The entries under the save's names beside `folder` (after the repair: what
// a save would have to write over).
QStringList inTheSavesWay(const QString &folder);

// The folder a project folder stands for: the folder a link points to (also
// where it points to nothing yet), otherwise the folder itself.
QString realProjectFolder(const QString &folder);

// Whether a name in a project folder is a save's own (its temporary files and
// its note): never copied onto a stick, removed by the next save or open.
bool isSaveLeftover(const QString &fileName);

class StagedFolder {
public:
    // The new folder beside `folder` (beside the folder it points to, where
    // it is a link). start() makes it, with the save's note in it; false with
    // a German reason, also where an entry under its names is in the way.
    StagedFolder(QString folder, FileSeam seam);
    bool start(QString *reason);

    // Writes one file of the new folder.
    bool write(const QString &name, const QByteArray &bytes, QString *reason);
    // Copies a file from anywhere into the new folder.
    bool copy(const QString &source, const QString &name, QString *reason);
    // Whether the new folder holds a file of that name already.
    bool holds(const QString &name) const;
    // Keeps every entry of the old folder that the new one does not hold yet
    // (hard links, so that the save stays cheap), its folders with their
    // modes. Fails when the old folder was there when the save started and
    // is gone now, or with the entry it cannot carry over in `entry`.
    // FIFOs, devices and sockets are left out (leftOut()).
    bool keepTheRest(QString *reason, QString *entry);
    QStringList leftOut() const { return leftOut_; }
    // Switches the folders around the commit of the project file with `content`.
    // On failure the project file and the old folder are as before; an old
    // folder gone since the start fails it before anything is renamed.
    bool commit(const QString &projectFile, const QByteArray &content, QString *reason);
    // After a commit: what the save says about an old folder that stays
    // (named as the save's until a later repair removes it); empty when it went.
    QString oldFolderNotice() const;
    // Drops the new folder (a failed save).
    void discard();

    QString path() const { return staging_; }

private:
    bool ask(const QString &path, QString *reason) const;
    bool oldFolderGone(QString *reason) const;

    QString folder_, staging_, old_, oldLeft_, oldLacks_;
    bool hadFolder_ = false;   // when the save started
    QStringList written_;  // reach the device in commit
    QStringList own_;      // names of the files the save wrote itself
    QStringList leftOut_;
    FileSeam seam_;
};

} // namespace rendal::project
