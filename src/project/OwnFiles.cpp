#include "project/OwnFiles.h"

#include "platform/HeldRun.h"
#include "platform/Shell.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <functional>
#include <vector>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::project::files {

QString sibling(const QString &folder, const char *ending)
{
    const QFileInfo info(folder);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1String(ending);
}

bool present(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isPlainFile(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QString folderOf(const QString &path) { return QFileInfo(path).absolutePath(); }

QByteArray checksum(const QByteArray &content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

// A name or path as one field of a line: no blank, no line end in it.
QByteArray field(const QString &text) { return QFile::encodeName(text).toPercentEncoding(); }
QString fromField(const QByteArray &text) { return QFile::decodeName(QByteArray::fromPercentEncoding(text)); }

bool isBareName(const QString &name)
{
    return !name.isEmpty() && !name.contains('/') && !name.contains(QChar(0)) && name != QLatin1String(".") && name != QLatin1String("..");
}

// The names in a folder, or false with the error number.
bool namesIn(const QString &folder, QStringList *names, int *err)
{
    return OpenFolder(folder).names(names, err);
}

bool removeFile(const QString &path)
{
    return heldStep(path).isEmpty() && ::unlink(QFile::encodeName(path).constData()) == 0;
}

bool moveEntry(const QString &from, const QString &to)
{
    return heldStep(to).isEmpty() && ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

int createOwnFileIn(const OpenFolder &folder, const QString &name, const QString &replaces, int *err, Rights rights)
{
    // Never group-writable for a moment where others must not write it, as createOwnFile.
    const mode_t initial = rights == Rights::OwnerWritesOnly ? 0644 : 0666;
    const int fd = folder.open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, initial);
    if (fd < 0) {
        *err = errno;
        return -1;
    }
    // The folder as it is now: the save may have given it its group since it opened it.
    struct stat replaced {}, now {};
    const bool replacing = !replaces.isEmpty() && folder.look(replaces, &replaced);
    if (::fstat(folder.fd(), &now) == 0)
        giveNewFileRights(fd, now, replacing ? &replaced : nullptr, rights);
    return fd;
}

int createTemporaryIn(const OpenFolder &folder, const QString &replaces, QString *name, int *err, Rights rights)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = temporaryName();
        const int fd = createOwnFileIn(folder, *name, replaces, err, rights);
        if (fd >= 0 || *err != EEXIST)
            return fd;
    }
    return -1;
}

bool makeOwnFolder(OpenFolder &parent, const QString &name, OpenFolder *made, QString *reason)
{
    // A link's target folder may still lack the folders above it.
    if (!parent.ok() && parent.error() == ENOENT) {
        if (!makeFolder(parent.path(), reason))
            return false;
        parent = OpenFolder(parent.path());
    }
    if (!parent.makeFolder(name, 0777)) {
        if (reason)
            *reason = germanReason(errno);
        return false;
    }
    // The rights go to the folder made, through a handle of its own: by its
    // path again, a link another user put in its place meanwhile would hand
    // them to the folder it leads to. Only a folder of this user's is the one
    // made; another's is neither changed nor used.
    *made = OpenFolder(parent, name);
    if (made->ok() && made->st().st_uid != ::geteuid()) {
        *made = OpenFolder();
        if (reason)
            *reason = QStringLiteral("an die Stelle des eben angelegten Ordners ist ein anderer Eintrag getreten; "
                                     "er wurde nicht verändert");
        return false;
    }
    if (!made->ok()) {
        if (reason)
            *reason = germanReason(made->error());
        return false;
    }
    // A shared photo root without the setgid bit gives a new folder this
    // user's own group; the folder takes the photo root's, so that the other
    // users of that group may write it too.
    struct stat above {};
    if (S_ISDIR(made->st().st_mode) && ::fstat(parent.fd(), &above) == 0)
        giveFolderRights(*made, above);
    return true;
}

void giveFolderRights(const OpenFolder &made, const struct stat &like)
{
    if (threadLetGo())
        return;
    const struct stat &mine = made.st();
    mode_t mode = (mine.st_mode & 07777) | (like.st_mode & (070 | S_ISGID));
    if (mine.st_gid != like.st_gid && ::fchown(made.fd(), uid_t(-1), like.st_gid) != 0)
        mode = mine.st_mode & 07777;  // not a member: the group rights go with the group
    // After the chown, which may clear the setgid bit the folder inherited.
    ::fchmod(made.fd(), mode);
}

bool ownSingleFile(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 && (st.st_mode & 022) == 0;
}

QString entryKind(const struct stat &st, const QString &path)
{
    struct stat target {};
    const char *what = S_ISREG(st.st_mode)    ? nullptr
                       : S_ISDIR(st.st_mode)  ? "ein Ordner"
                       : S_ISLNK(st.st_mode)  ? (::stat(QFile::encodeName(path).constData(), &target) == 0
                                                     ? "eine Verknüpfung"
                                                     : "eine Verknüpfung auf ein fehlendes Ziel")
                       : S_ISFIFO(st.st_mode) ? "eine benannte Pipe (FIFO)"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "ein Gerät"
                       : S_ISSOCK(st.st_mode) ? "ein Socket"
                                              : "ein Eintrag unbekannter Art";
    return what ? QString::fromUtf8(what) : QString();
}

QString ownerInWords(uid_t uid)
{
    std::vector<char> buffer(16384);
    struct passwd entry {}, *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return QStringLiteral("dem Benutzer \"%1\"").arg(QString::fromLocal8Bit(found->pw_name));
    return QStringLiteral("dem Benutzer mit der Nummer %1").arg(uid);
}

QString ownerOfInWords(uid_t uid)
{
    return ownerInWords(uid).replace(QStringLiteral("dem Benutzer"), QStringLiteral("des Benutzers"));
}

bool mayReplace(const struct stat &folder, const struct stat &entry, uid_t uid)
{
    return !(folder.st_mode & S_ISVTX) || uid == 0 || entry.st_uid == uid || folder.st_uid == uid;
}

bool othersMayRename(const struct stat &folder)
{
    return folder.st_uid != ::geteuid() || ((folder.st_mode & (S_IWGRP | S_IWOTH)) && !(folder.st_mode & S_ISVTX));
}

QString shownName(const QString &name)
{
    QString shown;
    for (const QChar c : name)
        shown += c.unicode() < 0x20 || c.unicode() == 0x7f
                     ? QLatin1Char('%') + QStringLiteral("%1").arg(c.unicode(), 2, 16, QChar('0'))
                     : QString(c);
    return shown;
}

int writeSyncedTemporary(const QString &folder, const QString &replaces, const QByteArray &bytes, QString *temp)
{
    int err = 0;
    QString name;
    const int fd = createTemporary(folder, QString(), replaces, &name, &err);
    if (fd < 0)
        return err;
    *temp = folder + '/' + name;
    err = writeAll(fd, bytes.constData(), bytes.size());
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        removeFile(*temp);
    return err;
}

// Reaches the device, all files at once: the file system then commits them
// together, far faster than one after the other.
namespace {

// Calls `sync` for 0 ... count - 1 on up to 16 threads at once; 0 or the
// error number of one that failed. The threads work for the calling thread's
// held run: they pass its one gate, so that a run let go opens and flushes
// nothing more once a place answers again, and its window sees them flush.
int syncEach(qsizetype count, const std::function<int(qsizetype)> &sync)
{
    std::atomic<int> failure{0};
    HeldRun *const run = HeldRun::current();
    QThreadPool pool;
    pool.setMaxThreadCount(int(std::max<qsizetype>(1, std::min<qsizetype>(count, 16))));
    for (qsizetype i = 0; i < count; ++i)
        pool.start([&failure, &sync, i, run] {
            const HeldRun::Helper helper(run);
            if (const int err = threadLetGo() ? ECANCELED : sync(i))
                failure = err;
        });
    pool.waitForDone();
    return failure;
}

// Flushes the file `path` opened as `fd` (or the error of its open) and
// closes it; a run let go meanwhile flushes nothing.
int syncOpened(int fd, const QString &path)
{
    int err = fd < 0 ? (errno ? errno : EIO) : 0;
    if (err == 0 && !heldStep(path).isEmpty())
        err = ECANCELED;
    if (err == 0 && ::fsync(fd) != 0)
        err = errno ? errno : EIO;
    if (fd >= 0)
        ::close(fd);
    return err;
}

} // namespace

int syncAll(const QStringList &paths)
{
    return syncEach(paths.size(), [&paths](qsizetype i) {
        heldAt(paths[i]);
        const int fd = ::open(QFile::encodeName(paths[i]).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        return syncOpened(fd, paths[i]);
    });
}

int syncAll(const std::vector<std::pair<std::shared_ptr<OpenFolder>, QString>> &entries, std::vector<int> *each)
{
    if (each)
        each->assign(entries.size(), 0);
    return syncEach(qsizetype(entries.size()), [&entries, each](qsizetype i) {
        const auto &[folder, name] = entries[size_t(i)];
        int err = 0;
        if (name.isEmpty()) {
            err = folder->sync() ? 0 : (errno ? errno : EIO);
        } else {
            const QString path = folder->pathOf(name);  // before the open: its errno is read after
            err = syncOpened(folder->open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK), path);
        }
        if (each)
            (*each)[size_t(i)] = err;  // each thread writes its own entries alone
        return err;
    });
}

} // namespace rendal::project::files
