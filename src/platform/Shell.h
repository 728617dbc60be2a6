#pragma once
// Whole-folder copy and delete, with the answers the Windows shell gives, which
// the callers' messages and checks expect.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

#include <sys/stat.h>

namespace rendal {

class Prompt;

// How one tree copy treats what it meets. Without a prompt an existing file is
// never replaced (the copy of it fails); links are copied as links unless skipped.
struct TreeCopyOptions {
    Prompt *askBeforeReplacing = nullptr;   // user-interface thread only
    bool skipLinks = false;                 // links and special files are listed, not copied
    const std::atomic<bool> *cancel = nullptr;  // looked at between files
    std::function<void(qint64 bytes)> copied;   // bytes written since the last call, also inside large files
    std::function<bool(const QString &name)> leaveOut;  // entries inside folders left out silently, by name
    // Asked with each path before it is made (a folder, a file, a link); a
    // non-empty answer fails the copy there, with it as the reason.
    std::function<QString(const QString &path)> before;
};

struct TreeCopyResult {
    bool ok = true;           // everything asked for arrived
    bool cancelled = false;   // stopped after a file by the cancel flag or the user
    QString error;            // the first failure in German: what and why
    QStringList skipped;      // links and special files left out, with their paths
};

// The one tree copy: `from` (a folder or a file) becomes `to` exactly. Files are
// copied in chunks, so memory stays flat and progress moves inside large files.
TreeCopyResult copyTree(const QString &from, const QString &to, const TreeCopyOptions &options);

// Copies what the open file `in` holds from its offset into the open file
// `out`, in chunks (`copied` told of each); 0 or the error number, and in
// `targetFailed` whether it was the target that failed (no room there).
// Each read tells the calling thread's held run that it waits on the source,
// each write that it waits on the target; once the run is let go, the copy
// takes no step after the one in hand (ECANCELED).
int copyFileData(int in, int out, const std::function<void(qint64)> &copied, bool *targetFailed);

// Bytes of the regular files below a folder (or of one file); links not followed.
qint64 treeBytes(const QString &path);

// A system error number as a German reason ("kein Platz mehr auf dem Datenträger").
QString germanReason(int errorNumber);
// A reason as a sentence of its own, after a full stop: its first letter a
// capital ("Wird gerade benutzt"). The reasons themselves stay lower case,
// because most messages put them after a colon or in brackets.
QString asSentence(const QString &reason);

// Writes everything cached for the file system that holds `path` to the device,
// so that a stick pulled afterwards holds it. False with a German reason.
bool flushFileSystem(const QString &path, QString *reason = nullptr);

// Copies fromDir (a folder or a single file) into toDir: an existing toDir
// receives toDir/<last name of fromDir>; a missing toDir is created as the copy
// itself. Before an existing file is replaced the user is asked (Ja, Ja für
// alle, Nein = skip, Abbrechen = stop). True when everything asked for was copied.
bool copyDir(const QString &fromDir, const QString &toDir, Prompt &prompt);

// Deletes a folder with all its content, or a file, without asking and without
// a wastebasket. Refuses an empty or relative path and a filesystem root;
// symbolic links are removed, never followed.
// `reason` receives why it failed, in German.
bool deleteDir(const QString &path, QString *reason = nullptr);

// Creates a folder with missing parents; false with a German reason.
bool makeFolder(const QString &path, QString *reason = nullptr);

// Copies one file, replacing the target; the copy keeps the source's modification time.
// Only a regular file is copied, and only over a regular file; a FIFO, a
// device or a folder on either side is refused without opening it. False with
// a German reason.
bool copyFileReplacing(const QString &from, const QString &to, QString *reason = nullptr);
// Copies one file to a name nothing stands under, not even a link to nothing;
// where something does (also when it came meanwhile), it stays as it is and
// the copy fails. The copy keeps the source's modification time, and only a
// regular file (a link to one counts) is copied. False with a German reason.
bool copyFileToNewName(const QString &from, const QString &to, QString *reason = nullptr);

// Writes a file so that it is either the old one or the whole new one, also
// after a crash or a pulled plug: the bytes go to a temporary file in the same
// folder, reach the device, and the temporary file is renamed over the target,
// whose folder entry then reaches the device too. False with a German reason;
// the target is untouched then.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *reason = nullptr);
// Writes a file the program keeps for itself in a folder others may share (the
// drawing's picture in the template folder): written as writeFileAtomically
// does, but only where nothing stands under the name yet or a plain file of
// this user does; that file keeps its rights (NewFileRights). A link (to
// anything), a folder, a FIFO, a device or another user's file is never
// written through nor replaced: false, with a German reason that says what
// stands there.
bool writeOwnFile(const QString &path, const QByteArray &bytes, QString *reason = nullptr);
// Copies a file the same way (in chunks, so a large file does not fill the
// memory); only a regular file is copied, a FIFO or device is refused at once.
bool copyFileAtomically(const QString &from, const QString &to, QString *reason = nullptr);
// The first half of writeFileAtomically: the bytes in a new temporary file
// beside `path`, on the device. Its path, or empty with a German reason.
QString writeTemporaryBeside(const QString &path, const QByteArray &bytes, QString *reason = nullptr);
// Reads up to `limit` bytes of the open file `fd` (fewer where it ends
// first) into `bytes`; 0 or the error number.
int readUpTo(int fd, qint64 limit, QByteArray *bytes);
// The rights of a new file of the program's own. One rule: a file the
// program keeps for itself in a folder the users of its group share (under
// the photo root: the record, the journal, the photos and copies, the lock
// file) takes that folder's group and its right to read, never a right to
// write for anyone but its owner, whatever file it replaces: what the
// program reads back as its own word nobody else can write, and every
// replacement is a rename in the folder, which needs the folder's rights,
// not the file's. A file the user keeps elsewhere (the project file, the
// settings) keeps the group and group rights of the file it replaces.
// Otherwise a file has the rights of the file it replaces, or this user's
// usual rights where it replaces none, but never set-id bits and never
// others' right to write. Where this user may not give a file the group it
// should have, it keeps this user's group with this user's usual group
// rights.
enum class NewFileRights {
    OwnerWritesOnly,  // its folder's group, which may read it where the folder lets it; only its owner writes it
    KeepsItsRights,   // the replaced file's group and group rights; a new file its folder's group and group rights
};
// A new file of the program's own at `path`, never through whatever stands
// there; the open file, or -1 with the error number in `err`. `replaces` is
// the file it is to replace, if any (a link is not followed).
int createOwnFile(const QString &path, const QString &replaces, int *err,
                  NewFileRights rights = NewFileRights::OwnerWritesOnly);
// Gives a file the program has just made (open as `fd`) its rights by the
// rule above, starting from the rights it was made with: `folder` is what
// the folder it stands in is, `replaced` the file it replaces (or null).
void giveNewFileRights(int fd, const struct stat &folder, const struct stat *replaced, NewFileRights rights);
// The same under a new temporary name of the program's in `folder` (for the
// file `forName`, or none), put into `name`: the one way the program makes a
// temporary.
int createTemporary(const QString &folder, const QString &forName, const QString &replaces, QString *name, int *err,
                    NewFileRights rights = NewFileRights::OwnerWritesOnly);
// The program's temporary file names: ".~rendal-<for>-<16 random [a-z0-9]>.tmp"
// (without "<for>-" where they stand for no one file), a name no user gives.
// Only such a name is ever taken for a leftover of the program's.
QString temporaryName(const QString &forName = QString());
// Whether a file name is exactly such a name; `forName` receives the name it
// stands for (empty for none).
bool isProgramTemporary(const QString &fileName, QString *forName = nullptr);
// A hard link `to` of the file `from`, or a copy where the file system has no
// hard links; `to` must not exist. False with a German reason.
bool linkOrCopy(const QString &from, const QString &to, QString *reason = nullptr);
// Reads a regular file (a link to one counts) whole, refusing one larger than
// maxBytes; a folder, a device or a FIFO is refused without waiting on it.
// False with a German reason ("keine gewöhnliche Datei", "größer als 200 MB").
bool readRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason = nullptr);
// The same in pieces, telling `read` after each how many of how many bytes
// are in; 0 or the error number (EISDIR for a folder, ENODEV for anything
// else that is no regular file, EFBIG for one larger than maxBytes), whose
// German reason readReason gives.
int readRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes,
                    const std::function<void(qint64 done, qint64 total)> &read);
QString readReason(int err, qint64 maxBytes);
// The end of a chain of links: `path` itself (absolute, cleaned) where it is
// no link or where nothing stands there, else the entry the last link names,
// each relative link taken against its own folder. Empty with a German
// reason for a link to nothing ("Verknüpfung auf ein fehlendes Ziel", the
// missing end in `missing`), a loop or a chain too long, and an entry that
// cannot be looked at.
QString linkEnd(const QString &path, QString *reason = nullptr, QString *missing = nullptr);
// Where a write that replaces `path` lands: `path` itself where nothing stands
// there yet or where it is a regular file, or the regular file a link leads to
// (the link stays). Empty with a German reason for anything else, a FIFO, a
// device, a folder or a link to one or to nothing: such an entry is neither
// written through nor replaced, and nothing opens it. `mode` receives the
// permissions of the file found, -1 where there is none yet.
QString regularFileTarget(const QString &path, QString *reason = nullptr, int *mode = nullptr);
// Writes a file as writeFileAtomically does, through a link to a regular file
// and keeping the file's rights (NewFileRights); refuses where
// regularFileTarget does and where the file may not be written (read-only).
bool replaceRegularFile(const QString &path, const QByteArray &bytes, QString *reason = nullptr);
// Writes `size` bytes to an open file whole (a write cut short goes on); 0 or
// the error number.
int writeAll(int fd, const char *data, qint64 size);
// Makes a rename or a new entry in a folder reach the device.
bool syncFolder(const QString &folder);


} // namespace rendal
