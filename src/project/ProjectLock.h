#pragma once
#include "platform/Places.h"
#include "project/OpenFolder.h"

#include <QByteArray>
#include <QString>

#include <QList>

#include <chrono>
#include <optional>

#include <sys/stat.h>

namespace rendal::project {

// A lock file an action holds already, by the path it took it under and what
// it is: a second lock of that action that finds the same file under another
// name (one file linked at both) is refused before its flock, which the
// action's own first flock would block for good.
struct HeldLockFile {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
};

// Saves, opens, exports and repairs of one project folder take turns: each
// holds an flock on its own open file ".Name.vrx.~sperre" beside the project
// folder in the photo root (also beside a project folder that is a link), and
// one on the folder itself where it stands. A link of another name in the
// photo root ("Y.vrx" -> "Anlage.vrx") takes the lock file of the name it
// leads to, followed as the system follows it (also "Y.vrx" -> "Neu.vrx/" or
// a link out of the photo root and back); two links to one folder elsewhere
// meet at the folder's lock, which a save takes on the folder it makes as
// soon as it made it.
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
// Linux removes a file only by its name, and a look at the name before is
// no proof: where another user may rename in the folder, he may swap one of
// this user's files to the lock's name in between, and the removal would
// take it. There (a folder he may write that has no sticky bit, or one that
// is his: files::othersMayRename) the lock is let go with its file left
// standing, empty, for the next holder, who takes it over; it is no sign of
// a cut save. Only in a folder this user alone may change, or a sticky one
// of his, does the lock file go.
class ProjectLock {
public:
    enum class State { Held, Busy, Unavailable };
    // Waits up to `wait` for the lock of the project folder `folderName` in
    // the opened photo root; every step on the lock file is taken relative to it.
    // `alsoHeld`: the lock files the same action holds already.
    ProjectLock(const OpenFolder &photoRoot, const QString &folderName, std::chrono::milliseconds wait,
                const QList<HeldLockFile> &alsoHeld = {});
    // The same for `folder` (photo root + project file name), its photo root opened here.
    ProjectLock(const QString &folder, std::chrono::milliseconds wait, const QList<HeldLockFile> &alsoHeld = {});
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
    // Whether the file under the lock's name is one of `alsoHeld`, linked
    // there: the lock is not held, and failure() names both names.
    bool linked() const { return !linkedTo_.isEmpty(); }
    // The lock file held, for a later lock of the same action; empty where none is.
    std::optional<HeldLockFile> heldFile() const;
    // Where the lock is not held: the file error that names the lock file
    // and why ("kann nicht geöffnet werden" for a file that stands there,
    // otherwise "kann nicht erstellt werden").
    QString failure() const;
    void release();
    // The folder a save makes or reaches under the lock (it may not have
    // stood when the lock was taken, or the name led elsewhere then) is
    // locked too, before anything is written into it: false where another
    // holder keeps it beyond the lock's wait. Where the file system keeps no
    // lock on a folder, the lock file alone keeps turns.
    bool holdFolder(const OpenFolder &folder);
    // Where the lock is busy: who holds it, as the system shows it ("das
    // Programm "x" (Prozess 1234) des Benutzers "anna""); empty where it
    // does not say, or where it is this very program.
    QString holder() const;
    // What the lock file held is (its maker, when it was made); false where none is held.
    bool file(struct stat *st) const { return fd_ >= 0 && ::fstat(fd_, st) == 0; }

private:
    enum class Step { Lock, Again, Done };
    // Looks at what stands under the lock's name and opens it, or makes the
    // lock file where nothing stands: Lock with the file in `fd`, Again where
    // another holder took or removed it meanwhile, Done where it cannot be had.
    Step openEntry(int *fd);
    // Takes the lock on the file opened: Done once held or where it cannot be.
    Step lockOpened(int fd);
    void take(std::chrono::milliseconds wait);
    // Whether the open file is still the one standing under the lock's name:
    // a lock holder removes its lock file as it lets go.
    bool standsUnder(int fd) const;
    // Takes the flock on the folder itself once the lock file is held: false
    // where another holder has it.
    bool lockFolder();

    OpenFolder root_;
    QString folder_;  // the project folder's name in root_ that the name given leads to
    QString name_;    // the lock file's name in root_
    QString path_, reason_;
    State state_ = State::Unavailable;
    bool foreign_ = false;
    bool existingUnopened_ = false;  // a file stands there that cannot be opened
    QList<HeldLockFile> alsoHeld_;
    QString linkedTo_;  // the path of the one of alsoHeld_ that the file under the name is
    int fd_ = -1;
    int folderFd_ = -1;  // the folder, locked too while fd_ is held
    int reachedFd_ = -1; // the folder a save made or reached later, where it is another
    std::chrono::milliseconds wait_{0};
    struct stat blockedOn_ {};  // the lock file or folder another holder keeps
};

// Who holds an flock on the file or folder `locked` (its stat), as the
// system shows it, in the words of ProjectLock::holder(); empty where it does
// not say, or where it is this very program.
QString lockHolderInWords(const struct stat &locked);

// What an open says about a lock file that is not the program's own; empty
// where there is nothing to say.
QString lockNotice(const ProjectLock &lock);

// What a save, open or export says when another program holds the project;
// with the lock, it names the holder where the system shows it.
QString projectBusyMessage(const QString &projectFileName);
QString projectBusyMessage(const QString &projectFileName, const ProjectLock &lock);
// What a save or open says where a work of this program that was let go
// while a place did not answer (a save, an open, the start's settling) still
// holds the project folder `folder`, waiting on `waitsOn`: it holds the
// project until its call returns.
QString projectStillHeldText(const QString &folder, const Place &waitsOn);
// That text where such a work holds the project folder `folder` (or the
// folder a link of that name leads to); empty where none does. Looks at the
// folder: only off the window's thread.
QString projectStillHeldBy(const QString &folder);

} // namespace rendal::project
