#pragma once
// A save of a project folder and its project file, written in place: every
// file it writes into the folder goes first under a temporary name of the
// program's own, a journal in the folder lists what goes where, the project
// file's temporary is renamed over the project file (the moment that
// decides), then the folder's temporaries are renamed into place and the
// copies the project no longer names removed. An interrupted save is finished
// or undone from its journal at the next open, save or export. Whatever else
// stands in the folder (the users' files, folders, links) the save neither
// reads nor moves.
#include "project/OpenFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace rendal::project {

// Tests stand in for the file system here: asked with every path a save is
// about to write, rename or remove; a non-empty answer makes that step fail
// with it as the reason.
using FileSeam = std::function<QString(const QString &path)>;

// What a file is, as the save saw it: a file counts as the same only where
// all four still agree.
struct FileId {
    quint64 device = 0, inode = 0;
    qint64 size = -1, modifiedNs = 0;
    bool known() const { return device != 0 || inode != 0; }
};

// What a repair of a cut save left undone, for the message of the open or
// save that ran it; empty where the save was settled.
struct RepairOutcome {
    QStringList earlier;   // what was done with what a save of an earlier version left, and what stays (sentences)
    QString unsettled;     // German: the journal that stays, why, and what the user may do
    // The copies a save that reached its commit has not put in place yet:
    // under their names stand the copies of the save before, which an open
    // never shows as the committed project's.
    QStringList pending;
};

// Finishes or undoes a save of the place's project folder that was cut short,
// from its journal, and removes the program's temporaries no journal names (in
// the folder and, for the project file, beside it). Runs under the project's
// lock. The folder and the project file are the caller's (opened), never
// the journal's: the journal only says which of the caller's files are the
// save's, and a step it asks for is done only where the caller's files agree.
// Every file step is first put to `seam`.
RepairOutcome repairInterruptedSave(const ProjectPlace &place, const FileSeam &seam = {});

// What the open and the save say about what an earlier version left.
QString earlierLeftoversText(const QStringList &entries);

struct Journal;

// How far a save has come towards its commit, as the window that lets the
// save go while a place holds it reads it from its own thread.
enum class CommitPhase {
    Before,     // the project file's rename not asked for: a save let go now never commits
    Renaming,   // the rename asked for and not returned: the place may still carry it out
    Committed,  // the project file renamed into place
};

// One save of a project folder and its project file, written in place and
// journaled (see above). Discarded on destruction unless committed.
class FolderSave {
public:
    // The place as the save opened it (links followed); the folders are held
    // on to, the project folder once start() found or made it.
    FolderSave(const ProjectPlace &place, FileSeam seam);
    ~FolderSave();
    FolderSave(const FolderSave &) = delete;
    FolderSave &operator=(const FolderSave &) = delete;

    // Makes the folder where it is missing: under a name of the program's
    // own beside its place, made for this user alone and proven the very
    // folder made before anything is done in it or to it (files::makeOwnFolder),
    // with the journal in it that says this save made it (the sweep of a
    // cut save removes an empty folder on that word alone), and only then
    // under its name, where the entry at that name must be the folder made.
    // Nothing is written into any other entry, nor its rights changed.
    // False with a German reason that names what took the folder's place.
    bool start(QString *reason);
    // A file of the folder, into its temporary; written at the commit.
    bool put(const QString &name, const QByteArray &bytes, QString *reason);
    // A file from anywhere copied into the folder the same way.
    bool copyIn(const QString &source, const QString &name, QString *reason);
    // Files of the folder removed at the commit, each only where it is still
    // the very file prepare() saw.
    void remove(const QStringList &names) { removals_ << names; }
    // Everything up to the commit: every name the save renames onto looked
    // at, and every file it replaces or removes (the project file too) one
    // this user may change (in a folder with the sticky bit, only its owner,
    // the folder's owner and an administrator may), the project file's
    // temporary, the record, all temporaries on the device, the journal.
    // False with a German reason and the path that failed (or stands in the
    // way; the folder itself where several do) in `where`.
    bool prepare(const QByteArray &content, QString *reason, QString *where);
    // The project file renamed into place, then the folder's files. False
    // (everything discarded) where the project file's rename fails. `phase`
    // follows it: Renaming right before the rename is asked for (behind the
    // gate, which refuses every step of a save let go), Committed once it
    // is done, Before again where it failed.
    bool commit(QString *reason, std::atomic<CommitPhase> *phase = nullptr);
    // The new project file as prepare() wrote it; its rename into place
    // keeps this device, inode, size and time.
    FileId newFile() const;
    // After a commit: the folder's files not in place, each with its reason
    // (the journal then stays for the next repair).
    QStringList notInPlace() const { return notInPlace_; }
    // Removes what was written (a failed or refused save); a folder this
    // save made goes back under a name of a folder in making with its
    // journal, then the journal goes, then the folder (unmakeFolder).
    void discard();

    QString folder() const { return folder_; }
    // The project folder as start() found or made it.
    const OpenFolder &opened() const { return dir_; }

private:
    bool ask(const QString &path, QString *reason) const;
    // The folder made under the name `run` put in its place, or false with
    // a German reason.
    bool placeFolder(const QString &run, QString *reason);
    bool writeTemp(const QString &name, const std::function<int(int fd)> &fill, QString *reason);
    bool writeJournal(const QByteArray &text, QString *reason, QString *where);
    // The save's mark removed, once no journal of it stands.
    void unmark();

    QString folder_, projectFile_, folderName_, fileName_;
    QString projectTemp_, journalTemp_;  // names, beside the project file and in the folder
    OpenFolder parent_, beside_, dir_;
    struct stat journalFile_ {};        // the journal this save wrote, as written
    QByteArray content_;               // the new project file, once prepared
    std::unique_ptr<Journal> journal_;  // what prepare() wrote into the journal
    std::vector<std::pair<QString, QString>> renames_;  // temporary -> name in the folder
    QStringList removals_;
    QStringList notInPlace_;
    FileSeam seam_;
    bool journaled_ = false, committed_ = false;
    bool madeFolder_ = false;  // start() made the folder
    // The save's mark in the photo root, beside the project folder's name
    // there: made before the first journal, removed after the last.
    OpenFolder root_;
    QString rootName_;
    bool marked_ = false;
};

} // namespace rendal::project
