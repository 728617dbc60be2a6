#pragma once
// The small file steps every writer of a project folder shares: the
// program's own new files (one rule for their rights), listing, moving,
// removing and syncing. Paths are plain paths; nothing here follows the
// journal or the record.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/Shell.h"
#include "project/OpenFolder.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace rendal::project::files {

// In the project folder, under names no user gives (the temporaries' prefix):
// the record of the project file it belongs to, and the save's journal.
inline const QString RecordName = QStringLiteral(".~rendal-projektdatei");
inline const QString JournalName = QStringLiteral(".~rendal-speichern");

// A sibling of `folder` in its parent: "." + the folder's name + `ending`.
QString sibling(const QString &folder, const char *ending);
bool present(const QString &path);
bool isPlainFile(const QString &path);
QString folderOf(const QString &path);
QByteArray checksum(const QByteArray &content);
// A name or path as one field of a line: no blank, no line end in it.
QByteArray field(const QString &text);
QString fromField(const QByteArray &text);
// An entry's identity as four fields of a line: device, inode, size and a
// time in nanoseconds (a journal's modification time, a mark's change time).
QByteArray identityFields(quint64 device, quint64 inode, qint64 size, qint64 timeNs);
// The four fields from `parts` at `at`; false where they are not four numbers.
bool identityFrom(const QList<QByteArray> &parts, qsizetype at, quint64 *device, quint64 *inode, qint64 *size,
                  qint64 *timeNs);
// One name in a folder: not empty, no "/", no NUL, not "." or "..".
bool isBareName(const QString &name);
// The names in a folder, or false with the error number.
bool namesIn(const QString &folder, QStringList *names, int *err);
bool removeFile(const QString &path);
bool moveEntry(const QString &from, const QString &to);
using Rights = NewFileRights;
using rendal::createOwnFile;
using rendal::createTemporary;
// The same two in the opened folder `folder`, the file `replaces` looked at
// there too: the file stands in the folder the caller renames it in,
// whatever its path leads to meanwhile.
int createOwnFileIn(const OpenFolder &folder, const QString &name, const QString &replaces, int *err,
                    Rights rights = Rights::OwnerWritesOnly);
int createTemporaryIn(const OpenFolder &folder, const QString &replaces, QString *name, int *err,
                      Rights rights = Rights::OwnerWritesOnly);
// Whether the volume of `folder` keeps who wrote a file and who may write
// it: not FAT, exFAT or NTFS, whose drivers (also in user space) give every
// entry the owner and rights the volume was mounted with.
bool keepsOwners(const OpenFolder &folder);
// What this user's umask leaves of `mode`, as the system gives it a new folder.
mode_t masked(mode_t mode);
// How the making of a folder of the program's own ended (makeProvenFolder).
enum class Made {
    Proven,   // made, and opened where it is still the very folder made
    NotMade,  // the making failed
    LetGo,    // made as nobody waits for the work any more: left as it is
    Taken,    // another entry stands at its name now: left as it is
    Gone,     // nothing stands at its name now
};
// Makes the folder `name` in `parent` with the rights `mode` (what the umask
// leaves of them) and opens it into `made` where it is still the very folder
// made: empty, this user's (on a volume without owners: the owner it shows
// for every new entry), where the volume keeps rights, with those rights,
// and where the file system keeps birth times and makes a file without a
// name, born not before such a file made there just before, by that file
// system's own clock (equal times pass: the clock ticks in steps, about 4 ms
// on local disks). `madeNow` is called right after the making: the instant
// another user who may rename in `parent` could put another entry at its
// name. Nothing is written into, nor changed on, what is not proven;
// `err` receives the making's error number.
Made makeProvenFolder(const OpenFolder &parent, const QString &name, mode_t mode,
                      const std::function<void()> &madeNow, OpenFolder *made, int *err);
// What stands at `name` in `folder`, in words ("eine Datei", "ein Ordner"),
// with its owner where it is another user's, or always with `owner`.
QString standingAt(const OpenFolder &folder, const QString &name, bool owner = false);
// A new folder of the program's own where another user may rename, `name`
// in `parent` (made first where it is missing, `parent` then opened anew):
// made for this user alone and proven the very folder made
// (makeProvenFolder); only then, through its own handle, it gets the rights
// a folder made with 0777 gets under this user's umask, with the group,
// group rights and setgid bit of `parent` (giveFolderRights), so that the
// office's group may save into it too. Opened into `made`. False with a
// German reason; where the proof fails, one that names what took the
// folder's place and says that the folder made was taken away.
bool makeOwnFolder(OpenFolder &parent, const QString &name, const std::function<void()> &madeNow, OpenFolder *made,
                   QString *reason);
// Whether `st` is a file only this user can have written: his regular file
// with one link (no second name of it stands where another could have put
// it), which no one else may write. Only such a file's word counts: a
// transfer's mark, a save's journal, a lock file.
bool ownSingleFile(const struct stat &st);
// Gives the folder `made` (this user's, just made and proven so) the rights
// a folder made with 0777 gets under his umask, and the group and group
// rights of `like`, as a folder made in `like` gets them: the folder's group
// where the user may give it (otherwise this user's group with his usual
// group rights), and its setgid bit.
void giveFolderRights(const OpenFolder &made, const struct stat &like);
// What stands at `path` where the program expects a plain file ("ein Ordner",
// "eine Verknüpfung", ...); empty for a regular file. `st` is its lstat.
QString entryKind(const struct stat &st, const QString &path);
// Whose an entry is, as a message says it after "gehört": "dem Benutzer
// "name"" where the system knows the name, otherwise by the user's number.
QString ownerInWords(uid_t uid);
// The same after a noun ("ein Speichern des Benutzers "name"").
QString ownerOfInWords(uid_t uid);
// Whether `uid` may replace or remove the entry `entry` (its lstat) of
// `folder`: where the folder has the sticky bit, only the entry's owner, the
// folder's owner and an administrator may; elsewhere whoever may write the
// folder may.
bool mayReplace(const struct stat &folder, const struct stat &entry, uid_t uid = ::geteuid());
// Whether another user may rename this user's entries of the folder `folder`
// (its stat): he may write it and it has no sticky bit, or it is his. There a
// look at a name proves nothing about what a removal by that name takes a
// moment later: he may have swapped one of this user's files to it.
bool othersMayRename(const struct stat &folder);
// A name or path another user may have written, as a message can show it: a
// control character (a NUL, a line end) by its code.
QString shownName(const QString &name);
// Writes `bytes` into a new temporary of the program's own in `folder` (see
// createTemporary) and brings it onto the device; 0 or the error number, its
// path in `temp`. A file that cannot be written whole does not stay.
int writeSyncedTemporary(const QString &folder, const QString &replaces, const QByteArray &bytes, QString *temp);
// Reaches the device, all files at once: the file system then commits them
// together, far faster than one after the other.
int syncAll(const QStringList &paths);
// The same for entries of opened folders, never through a link: each entry
// `name` of its folder, or the folder itself where the name is empty. Where
// `each` is given, it receives 0 or the error number of every entry, in
// their order.
int syncAll(const std::vector<std::pair<std::shared_ptr<OpenFolder>, QString>> &entries,
            std::vector<int> *each = nullptr);

} // namespace rendal::project::files
