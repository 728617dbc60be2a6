// The journal of a save in place: its words as written and read, the
// identities it names files by, and its writing and removal.
#include "project/FolderSave.h"

#include "platform/Shell.h"
#include "project/EarlierSave.h"
#include "project/OwnFiles.h"
#include "project/ProjectFolder.h"
#include "project/SaveJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::project {
using namespace files;
namespace repair {

// The journal names the project file relative to the photo folder, as the
// record does, with what the file was before and will be after the save; the
// first version named both by absolute path alone.
const QByteArray JournalMagic = QByteArrayLiteral("rendal-speichern 2");
const QByteArray FirstJournalMagic = QByteArrayLiteral("rendal-speichern 1");
// Larger than any project file the open reads.
constexpr qint64 MaxProjectFileBytes = 256LL * 1024 * 1024;
constexpr qint64 MaxJournalBytes = 16LL * 1024 * 1024;

qint64 modifiedNs(const struct stat &st) { return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

FileId idOf(const struct stat &st)
{
    return FileId{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), modifiedNs(st)};
}

bool sameFile(const FileId &id, const struct stat &st)
{
    return id.known() && quint64(st.st_dev) == id.device && quint64(st.st_ino) == id.inode;
}

bool unchanged(const FileId &id, const struct stat &st)
{
    return sameFile(id, st) && qint64(st.st_size) == id.size && modifiedNs(st) == id.modifiedNs;
}

// The same entry: one device and inode.
bool sameEntry(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A temporary of the folder's: the prefix, 16 random characters, nothing else.
bool isFolderTemporary(const QString &name)
{
    QString forName;
    return isBareName(name) && isProgramTemporary(name, &forName) && forName.isEmpty();
}

// The temporary of the project file `fileName`, beside it.
bool isProjectTemporary(const QString &name, const QString &fileName)
{
    QString forName;
    return isBareName(name) && isProgramTemporary(name, &forName) && forName == fileName;
}

QByteArray idText(const FileId &id) { return identityFields(id.device, id.inode, id.size, id.modifiedNs); }

bool idFrom(const QList<QByteArray> &parts, qsizetype at, FileId *id)
{
    return identityFrom(parts, at, &id->device, &id->inode, &id->size, &id->modifiedNs);
}

QByteArray journalText(const Journal &j)
{
    QByteArray text = JournalMagic + "\nprojekt " + field(j.projectFile) + ' ' + field(j.projectTemp) + '\n';
    text += j.before.known() ? "alt " + idText(j.before) + '\n' : QByteArray("alt -\n");
    if (!j.checksum.isEmpty())
        text += "neu " + idText(j.after) + ' ' + j.checksum + '\n';
    if (j.madeFolder)
        text += "angelegt\n";
    for (const auto &[temp, name] : j.renames)
        text += "umbenennen " + field(temp) + ' ' + field(name) + '\n';
    for (const auto &[name, id] : j.removals)
        text += "entfernen " + field(name) + ' ' + idText(id) + '\n';
    return text;
}

// The folder's journal: None where there is none, Foreign where what stands
// under its name is not one of the program's journals (`st` says what it is).
JournalFound readJournal(int dirfd, Journal *j, struct stat *st)
{
    const int fd = ::openat(dirfd, QFile::encodeName(JournalName).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return JournalFound::None;
        ::fstatat(dirfd, QFile::encodeName(JournalName).constData(), st, AT_SYMLINK_NOFOLLOW);
        return JournalFound::Foreign;
    }
    QByteArray bytes;
    const bool regular = ::fstat(fd, st) == 0 && S_ISREG(st->st_mode) && st->st_size <= MaxJournalBytes &&
                         readUpTo(fd, st->st_size, &bytes) == 0;
    ::close(fd);
    if (!regular)
        return JournalFound::Foreign;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 2 || (lines[0] != JournalMagic && lines[0] != FirstJournalMagic))
        return JournalFound::Foreign;
    j->version = lines[0] == JournalMagic ? 2 : 1;
    const QList<QByteArray> head = lines[1].split(' ');
    if (j->version == 1) {
        // The first version: absolute paths and the new file's checksum.
        if (head.size() != 4 || head[0] != "projekt")
            return JournalFound::Foreign;
        j->projectFile = fromField(head[1]);
        const QString temp = fromField(head[2]);
        j->projectTemp = folderOf(temp) == folderOf(j->projectFile) ? QFileInfo(temp).fileName() : temp;
        j->checksum = head[3];
    } else {
        if (head.size() != 3 || head[0] != "projekt")
            return JournalFound::Foreign;
        j->projectFile = fromField(head[1]);
        j->projectTemp = fromField(head[2]);
    }
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> parts = lines[i].split(' ');
        FileId id;
        if (lines[i].isEmpty() && i == lines.size() - 1)
            continue;
        if (j->version == 2 && parts.size() == 2 && parts[0] == "alt" && parts[1] == "-" && i == 2)
            continue;
        if (j->version == 2 && parts.size() == 5 && parts[0] == "alt" && i == 2 && idFrom(parts, 1, &id)) {
            j->before = id;
        } else if (j->version == 2 && parts.size() == 6 && parts[0] == "neu" && idFrom(parts, 1, &id)) {
            j->after = id;
            j->checksum = parts[5];
        } else if (j->version == 2 && lines[i] == "angelegt") {
            j->madeFolder = true;
        } else if (parts.size() == 3 && parts[0] == "umbenennen") {
            j->renames.emplace_back(fromField(parts[1]), fromField(parts[2]));
        } else if (j->version == 2 && parts.size() == 6 && parts[0] == "entfernen" && idFrom(parts, 2, &id)) {
            j->removals.emplace_back(fromField(parts[1]), id);
        } else if (j->version == 1 && parts.size() == 2 && parts[0] == "entfernen") {
            // Without what the file was, a removal is not done: a leftover copy costs room only.
        } else {
            j->odd << QStringLiteral("die Zeile \"%1\", die dieses Programm nicht kennt")
                          .arg(shownName(QString::fromUtf8(lines[i].left(200))));
        }
    }
    return JournalFound::Read;
}

// A file of an opened folder, as the repair reads it; empty where it is none.
QByteArray readIn(const OpenFolder &folder, const QString &name)
{
    QByteArray bytes;
    folder.read(name, MaxProjectFileBytes, &bytes);
    return bytes;
}

// Writes the journal `text` into `folder`, whole from its first byte: aside
// under a temporary of its own (named in `temp` meanwhile), onto the device,
// then renamed over the journal; `written` receives what it is. Writable by
// this user alone, for the repair trusts no one else's steps. 0 or the error
// number.
int writeJournalFile(const OpenFolder &folder, const QByteArray &text, QString *temp, struct stat *written)
{
    int err = 0;
    const int fd = createTemporaryIn(folder, QString(), temp, &err, Rights::OwnerWritesOnly);
    if (fd >= 0) {
        err = writeAll(fd, text.constData(), text.size());
        if (err == 0 && (::fsync(fd) != 0 || ::fstat(fd, written) != 0))
            err = errno;
        if (::close(fd) != 0 && err == 0)
            err = errno;
        if (err == 0 && !folder.rename(*temp, JournalName))
            err = errno;
        if (err != 0)
            folder.remove(*temp);
        temp->clear();
    }
    if (err == 0 && !folder.sync())
        err = errno;
    return err;
}

bool markUndone(const OpenFolder &folder, Journal j, const struct stat &journal, Steps &steps)
{
    if (j.checksum.isEmpty())
        return true;
    if (!steps.mayTouch(folder, journal) || !steps.ask(folder.pathOf(JournalName)))
        return false;
    j.checksum.clear();
    j.after = FileId();
    QString temp;
    struct stat written {};
    return writeJournalFile(folder, journalText(j), &temp, &written) == 0;
}

// Whether the project file's temporary named by the journal stands beside
// the file as the save wrote it.
bool saveTemporaryStands(const OpenFolder &beside, const Journal &j, const QString &fileName)
{
    struct stat st {};
    if (!isProjectTemporary(j.projectTemp, fileName) || !beside.look(j.projectTemp, &st) || !S_ISREG(st.st_mode))
        return false;
    if (j.checksum.isEmpty())
        return true;
    // Read only where its size is the one the save wrote: a large file under
    // that name would otherwise be read whole at every open and save.
    return unchanged(j.after, st) ||
           (qint64(st.st_size) == j.after.size && checksum(readIn(beside, j.projectTemp)) == j.checksum);
}

bool removeJournal(const OpenFolder &folder, Steps &steps)
{
    if (!steps.remove(folder, JournalName))
        return false;
    folder.sync();
    return true;
}

} // namespace repair

} // namespace rendal::project
