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
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace rendal::project {

// Tests stand in for the file system here: asked with every path a save is
// about to write, rename or remove; a non-empty answer makes that step fail
// with it as the reason.
using FileSeam = std::function<QString(const QString &path)>;

// Finishes or undoes a save of `folder` that was cut short, from its journal,
// and removes the program's temporaries no journal names (in the folder and,
// for `projectFile`, beside the project file). Runs under the project's lock.
// Returns what a save of an earlier version left (its staging and old
// folders, its note, its temporaries): never removed, named by the caller.
QStringList repairInterruptedSave(const QString &folder, const QString &projectFile);

// What the open and the save say about what an earlier version left.
QString earlierLeftoversText(const QStringList &entries);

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
