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
#include <linux/magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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

QByteArray identityFields(quint64 device, quint64 inode, qint64 size, qint64 timeNs)
{
    return QByteArray::number(device) + ' ' + QByteArray::number(inode) + ' ' + QByteArray::number(size) + ' ' +
           QByteArray::number(timeNs);
}

bool identityFrom(const QList<QByteArray> &parts, qsizetype at, quint64 *device, quint64 *inode, qint64 *size,
                  qint64 *timeNs)
{
    if (parts.size() < at + 4)
        return false;
    bool ok[4] = {};
    *device = parts[at].toULongLong(&ok[0]);
    *inode = parts[at + 1].toULongLong(&ok[1]);
    *size = parts[at + 2].toLongLong(&ok[2]);
    *timeNs = parts[at + 3].toLongLong(&ok[3]);
    return ok[0] && ok[1] && ok[2] && ok[3];
}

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

namespace {

// The type of the file system the open file `fd` lies on, as the system
// lists its mounts ("fuseblk", "fuse.sshfs"); empty where it does not say.
QByteArray mountType(int fd)
{
    QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(fd));
    QByteArray mount;
    if (info.open(QIODevice::ReadOnly))
        for (const QByteArray &l : info.readAll().split('\n'))
            if (l.startsWith("mnt_id:"))
                mount = l.mid(7).trimmed();
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    if (mount.isEmpty() || !mounts.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &l : mounts.readAll().split('\n')) {
        const qsizetype dash = l.indexOf(" - ");
        if (dash > 0 && l.left(l.indexOf(' ')) == mount)
            return l.mid(dash + 3).split(' ').value(0);
    }
    return {};
}

// The owner a volume shows for a new file of this user's: his own, or,
// where it keeps no owners, the one it was mounted for. Found by a file
// made for it alone, beside the entry in question, and removed at once.
uid_t shownOwner(const OpenFolder &folder)
{
    const QString probe = temporaryName();
    const int fd = folder.open(probe, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    struct stat st {};
    const bool shown = fd >= 0 && ::fstat(fd, &st) == 0;
    if (fd >= 0) {
        ::close(fd);
        folder.remove(probe);
    }
    return shown ? st.st_uid : ::geteuid();
}

} // namespace

// Read from the process's status, since asking the system for the umask
// changes it for every thread at once.
mode_t masked(mode_t mode)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &l : status.readAll().split('\n'))
            if (l.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = l.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode & ~mode_t(mask);
            }
    return mode & ~mode_t(022);
}

namespace {

// The birth time the file system of `parent` gives a file made there now,
// read from a file of no name made for that alone, so that nothing is left
// to remove and nobody else can put another in its place. A share answers
// with its server's clock, which may differ from this machine's; the birth
// time of a folder made there next comes from the same clock. False where
// the file system keeps no birth times or makes no file without a name.
bool bornNow(const OpenFolder &parent, struct statx_timestamp *now)
{
    if (!heldStep(parent.path()).isEmpty())
        return false;
    const int fd = ::openat(parent.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct statx sx {};
    const bool kept = ::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME) != 0;
    ::close(fd);
    if (kept)
        *now = sx.stx_btime;
    return kept;
}

// Whether the folder `made` was born before `floor`. Times equal count as
// not before: a coarse clock gives a folder made right after the file the
// same time. A file system that shows no birth time for it is not asked.
bool bornBefore(const OpenFolder &made, const struct statx_timestamp &floor)
{
    struct statx sx {};
    if (::statx(made.fd(), "", AT_EMPTY_PATH, STATX_BTIME, &sx) != 0 || (sx.stx_mask & STATX_BTIME) == 0)
        return false;
    return sx.stx_btime.tv_sec < floor.tv_sec ||
           (sx.stx_btime.tv_sec == floor.tv_sec && sx.stx_btime.tv_nsec < floor.tv_nsec);
}

// Whether the folder opened at the name of a folder just made in `parent`
// is that folder: empty, this user's (on a volume without owners: the
// owner it shows for every new entry), where the volume keeps rights, with
// the rights `mode` it was made with, and not born before `floor` where it
// is given.
bool provenOwn(const OpenFolder &made, const OpenFolder &parent, mode_t mode, const struct statx_timestamp *floor)
{
    if (!made.ok())
        return false;
    const struct stat &st = made.st();
    // A volume that shows every entry as another user's (a stick mounted for
    // him) shows the new folder so too, and keeps no rights of its own.
    const bool owners = keepsOwners(made);
    if (st.st_uid != ::geteuid() && (owners || st.st_uid != shownOwner(parent)))
        return false;
    if (owners && (st.st_mode & 0777) != mode)
        return false;
    // An empty folder of this user's with those rights, made before (for a
    // user whose umask leaves only his own rights, any empty folder of his),
    // would pass all else.
    if (floor && bornBefore(made, *floor))
        return false;
    QStringList names;
    int err = 0;
    return made.names(&names, &err) && names.isEmpty();
}

} // namespace

bool keepsOwners(const OpenFolder &folder)
{
    struct statfs fs {};
    if (!folder.ok() || ::fstatfs(folder.fd(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case MSDOS_SUPER_MAGIC:
    case 0x2011BAB0UL:  // exFAT
    case 0x5346544EUL:  // NTFS, the kernel's older driver
    case 0x7366746EUL:  // NTFS, the kernel's newer driver
        return false;
    case FUSE_SUPER_MAGIC: {
        // The user-space drivers of a stick's file systems mount a block
        // device ("fuseblk"), or name the file system they serve.
        static const QByteArrayList ownerless = {"fuseblk",   "fuse.exfat", "fuse.ntfs-3g", "fuse.ntfs",
                                                 "fuse.lowntfs-3g", "fuse.vfat", "fuse.fat",  "fuse.fusefat"};
        return !ownerless.contains(mountType(folder.fd()));
    }
    default:
        return true;
    }
}

Made makeProvenFolder(const OpenFolder &parent, const QString &name, mode_t mode, const std::function<void()> &madeNow,
                      OpenFolder *made, int *err)
{
    // A time the same file system gives just before the folder is made.
    struct statx_timestamp floor {};
    const bool timed = bornNow(parent, &floor);
    if (!parent.makeFolder(name, mode)) {
        *err = errno;
        return Made::NotMade;
    }
    if (madeNow)
        madeNow();
    if (threadLetGo())
        return Made::LetGo;
    // Only the folder made is used, and nothing is written into it nor
    // changed on it before it is proven the one made: whatever took its name
    // is neither changed nor entered.
    OpenFolder opened(parent, name);
    if (!provenOwn(opened, parent, mode, timed ? &floor : nullptr)) {
        struct stat st {};
        return parent.look(name, &st) ? Made::Taken : Made::Gone;
    }
    *made = std::move(opened);
    return Made::Proven;
}

QString standingAt(const OpenFolder &folder, const QString &name, bool owner)
{
    struct stat st {};
    if (!folder.look(name, &st))
        return QStringLiteral("ein Eintrag");
    const QString kind = S_ISREG(st.st_mode) ? QStringLiteral("eine Datei") : entryKind(st, folder.pathOf(name));
    return st.st_uid == ::geteuid() && !owner ? kind : kind + ' ' + ownerOfInWords(st.st_uid);
}

bool makeOwnFolder(OpenFolder &parent, const QString &name, const std::function<void()> &madeNow, OpenFolder *made,
                   QString *reason)
{
    // A link's target folder may still lack the folders above it.
    if (!parent.ok() && parent.error() == ENOENT) {
        if (!makeFolder(parent.path(), reason))
            return false;
        parent = OpenFolder(parent.path());
    }
    // Made for this user alone: until it is proven the folder made, whoever
    // may rename in `parent` may have put another in its place, and no
    // right goes to that one.
    int err = 0;
    const QString path = QDir::toNativeSeparators(parent.pathOf(name));
    QString why;
    const Made result = makeProvenFolder(parent, name, masked(0700), madeNow, made, &err);
    switch (result) {
    case Made::NotMade:
        why = germanReason(err);
        break;
    case Made::LetGo:
        why = germanReason(ECANCELED);
        break;
    case Made::Taken:
        why = QStringLiteral("Der leere Ordner \"%1\", den das Speichern eben angelegt hatte, wurde von jemand "
                             "anderem weggenommen; an seiner Stelle steht nun %2. In diesen Eintrag wurde nichts "
                             "geschrieben, und seine Rechte wurden nicht verändert.")
                  .arg(path, standingAt(parent, name, true));
        break;
    case Made::Gone:
        why = QStringLiteral("Der leere Ordner \"%1\", den das Speichern eben angelegt hatte, wurde von jemand "
                             "anderem weggenommen; an seiner Stelle steht nichts mehr.")
                  .arg(path);
        break;
    case Made::Proven:
        break;
    }
    if (result != Made::Proven) {
        if (reason)
            *reason = why;
        return false;
    }
    // A shared photo root without the setgid bit gives a new folder this
    // user's own group; the folder takes the photo root's, so that the other
    // users of that group may write it too.
    struct stat above {};
    if (::fstat(parent.fd(), &above) == 0)
        giveFolderRights(*made, above);
    return true;
}

void giveFolderRights(const OpenFolder &made, const struct stat &like)
{
    if (threadLetGo())
        return;
    // What a folder made with 0777 gets under this user's umask; it was
    // made for him alone until it was proven his.
    const mode_t usual = masked(0777);
    mode_t mode = usual | (like.st_mode & (070 | S_ISGID));
    if (made.st().st_gid != like.st_gid && ::fchown(made.fd(), uid_t(-1), like.st_gid) != 0)
        mode = usual;  // not a member: the group rights go with the group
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
