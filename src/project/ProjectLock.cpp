#include "project/ProjectLock.h"

#include "platform/HeldRun.h"
#include "platform/Shell.h"
#include "project/OwnFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace rendal::project {
namespace {

using files::isBareName;
using files::sibling;

// Beside the project folder; no user names a file so.
const char *const LockEnding = ".~sperre";

// What stands under the lock's name where it is no regular file; empty for one.
QString notALockFile(const struct stat &st, const QString &path)
{
    const QString what = files::entryKind(st, path);
    if (what.isEmpty())
        return QString();
    return QStringLiteral("An dieser Stelle steht %1 statt einer Sperrdatei; der Eintrag wurde nicht verändert.")
        .arg(what);
}

// Where another user's entry stands in a photo root with the sticky bit,
// only they (or an administrator) may move or remove it: says whose it is.
// Empty where this user may do it.
QString onlyItsOwner(const struct stat &st, const OpenFolder &photoRoot)
{
    struct stat root {};
    if (::fstat(photoRoot.fd(), &root) != 0 || files::mayReplace(root, st))
        return QString();
    return QStringLiteral("Der Eintrag gehört %1; in diesem Fotoordner können nur dieser Benutzer und ein "
                          "Administrator ihn verschieben oder löschen.")
        .arg(files::ownerInWords(st.st_uid));
}

// The name in the photo root that `name` leads to, followed through links as
// the system follows them, one component after the other: a link "Y.vrx" ->
// "Neu.vrx/", one that names the photo root again, or one that leads out of
// it and back all end at "Neu.vrx", also where that does not stand yet. Where
// the end lies outside the photo root, the last name in the photo root on the
// way ("Y.vrx" -> "Z.vrx" -> elsewhere: "Z.vrx"); `name` itself where the way
// cannot be followed.
QString nameInRoot(const OpenFolder &root, const QString &name)
{
    if (!root.ok() || !isBareName(name))
        return name;
    const auto isRoot = [&root](int fd) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 && st.st_dev == root.st().st_dev && st.st_ino == root.st().st_ino;
    };
    // The folder walked, the components still to walk (a link's text put in
    // front of them), and the last name standing in the photo root.
    int dir = ::fcntl(root.fd(), F_DUPFD_CLOEXEC, 0);
    const auto moveTo = [&dir](int fd) {
        ::close(dir);
        dir = fd;
        return fd >= 0;
    };
    QList<QByteArray> parts{QFile::encodeName(name)};
    QString lastInRoot = name;
    int links = 0;
    const auto onlyFolderMarks = [&parts] {
        return std::all_of(parts.begin(), parts.end(), [](const QByteArray &p) { return p.isEmpty() || p == "."; });
    };
    while (dir >= 0 && !parts.isEmpty()) {
        const QByteArray part = parts.takeFirst();
        if (part.isEmpty() || part == ".")
            continue;
        const bool last = onlyFolderMarks();
        struct stat st {};
        if (part == ".." || ::fstatat(dir, part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (part != ".." && last && errno == ENOENT) {
                // Not there yet: the name it will stand under.
                const QString end = QFile::decodeName(part);
                const bool inRoot = isRoot(dir);
                ::close(dir);
                return inRoot ? end : lastInRoot;
            }
            if (part != ".." || !moveTo(::openat(dir, "..", O_PATH | O_DIRECTORY | O_CLOEXEC)))
                break;
            continue;
        }
        if (last && isRoot(dir))
            lastInRoot = QFile::decodeName(part);
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            const ssize_t n = ::readlinkat(dir, part.constData(), target, sizeof target);
            if (n <= 0 || n >= ssize_t(sizeof target) || ++links > 40)
                break;
            const QByteArray text(target, n);
            if (text.startsWith('/') && !moveTo(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)))
                break;
            parts = text.split('/') + parts;
            continue;
        }
        if (last) {
            const bool inRoot = isRoot(dir);
            ::close(dir);
            return inRoot ? QFile::decodeName(part) : lastInRoot;
        }
        if (!moveTo(::openat(dir, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)))
            break;
    }
    if (dir >= 0)
        ::close(dir);
    return lastInRoot;
}

} // namespace

ProjectLock::ProjectLock(const OpenFolder &photoRoot, const QString &folderName, std::chrono::milliseconds wait,
                         const QList<HeldLockFile> &alsoHeld)
    : root_(photoRoot.again()), folder_(nameInRoot(root_, folderName)),
      name_(QStringLiteral(".") + folder_ + QLatin1String(LockEnding)),
      path_(sibling(QFileInfo(photoRoot.pathOf(folder_)).absoluteFilePath(), LockEnding)), alsoHeld_(alsoHeld),
      wait_(wait)
{
    take(wait);
}

ProjectLock::ProjectLock(const QString &folder, std::chrono::milliseconds wait, const QList<HeldLockFile> &alsoHeld)
    : root_(QFileInfo(folder).absolutePath()), folder_(nameInRoot(root_, QFileInfo(folder).fileName())),
      name_(QStringLiteral(".") + folder_ + QLatin1String(LockEnding)),
      path_(sibling(QFileInfo(root_.pathOf(folder_)).absoluteFilePath(), LockEnding)), alsoHeld_(alsoHeld),
      wait_(wait)
{
    take(wait);
}

std::optional<HeldLockFile> ProjectLock::heldFile() const
{
    struct stat st {};
    if (!held() || !file(&st))
        return std::nullopt;
    return HeldLockFile{path_, st.st_dev, st.st_ino};
}

bool ProjectLock::lockFolder()
{
    // The folder the name leads to, wherever it stands: two links to one
    // folder elsewhere take this one lock. Where it does not stand yet, or the
    // file system keeps no lock on a folder, the lock file alone keeps turns.
    if (folderFd_ < 0) {
        folderFd_ = root_.open(folder_, O_RDONLY | O_DIRECTORY | O_NONBLOCK);
        if (folderFd_ < 0)
            return true;
    }
    if (::flock(folderFd_, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (errno == EWOULDBLOCK || errno == EINTR) {
        ::fstat(folderFd_, &blockedOn_);
        return false;
    }
    ::close(folderFd_);
    folderFd_ = -1;
    return true;
}

bool ProjectLock::holdFolder(const OpenFolder &folder)
{
    if (!held() || !folder.ok())
        return held();
    const auto isIt = [&folder](int fd) {
        struct stat st {};
        return fd >= 0 && ::fstat(fd, &st) == 0 && st.st_dev == folder.st().st_dev && st.st_ino == folder.st().st_ino;
    };
    if (isIt(folderFd_) || isIt(reachedFd_))
        return true;
    // An open of its own: a lock shared with the save's handle would go with it.
    const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + wait_;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            break;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::fstat(fd, &blockedOn_);
            ::close(fd);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (reachedFd_ >= 0)
        ::close(reachedFd_);
    reachedFd_ = fd;
    return true;
}

bool ProjectLock::standsUnder(int fd) const
{
    struct stat mine {}, now {};
    return ::fstat(fd, &mine) == 0 && root_.look(name_, &now) && mine.st_dev == now.st_dev &&
           mine.st_ino == now.st_ino;
}

void ProjectLock::take(std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        int fd = -1;
        Step step = openEntry(&fd);
        if (step == Step::Lock)
            step = lockOpened(fd);
        // The lock file first, then the folder: every holder takes them in this order.
        if (step == Step::Done && (state_ != State::Held || lockFolder()))
            return;
        if (state_ == State::Held) {
            // The folder is another name's: its lock file is let go while waiting.
            release();
            foreign_ = false;
            reason_.clear();
        }
        // Another holder took or removed the file meanwhile: tried again within the wait.
        if (std::chrono::steady_clock::now() >= deadline) {
            state_ = State::Busy;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ProjectLock::Step ProjectLock::openEntry(int *fd)
{
    // Never opened without O_NONBLOCK: a FIFO put in the file's place between
    // the look and the open would wait for a writer for good.
    constexpr int Flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    struct stat st {};
    const auto stop = [this](int err) {
        reason_ = germanReason(err);
        return Step::Done;
    };
    if (!root_.ok())
        return stop(root_.error());
    if (!root_.look(name_, &st)) {
        if (errno != ENOENT)
            return stop(errno);
        *fd = root_.open(name_, Flags | O_CREAT | O_EXCL, 0644);
        if (*fd >= 0) {
            // It takes the photo root's group as every file there. It holds
            // nothing: every user who may read the photo root may lock it,
            // whatever this user's umask or the root's group rights keep
            // back, and no other user writes it.
            giveNewFileRights(*fd, root_.st(), nullptr, NewFileRights::OwnerWritesOnly);
            ::fchmod(*fd, 0644);
            return Step::Lock;
        }
        return errno == EEXIST || errno == EINTR ? Step::Again : stop(errno);
    }
    reason_ = notALockFile(st, path_);
    if (!reason_.isEmpty()) {
        const QString owner = onlyItsOwner(st, root_);
        reason_ += ' ' + (owner.isEmpty() ? QStringLiteral("Bitte verschieben oder umbenennen Sie ihn.") : owner);
        foreign_ = true;
        return Step::Done;
    }
    // Read-only is enough for flock, and opens a lock file another user made.
    *fd = root_.open(name_, Flags);
    if (*fd >= 0)
        return Step::Lock;
    const int err = errno;
    if (err == ENOENT || err == ELOOP || err == EINTR)
        return Step::Again;
    existingUnopened_ = true;
    reason_ = germanReason(err);
    if (err == EACCES || err == EPERM) {
        const QString owner = onlyItsOwner(st, root_);
        reason_ += owner.isEmpty()
                       ? QStringLiteral(". Die Datei kann gelöscht werden, wenn kein Programm das Projekt geöffnet hat.")
                       : QStringLiteral(". ") + owner +
                             QStringLiteral(" Er kann gelöscht werden, wenn kein Programm das Projekt geöffnet hat.");
        foreign_ = true;
    }
    return Step::Done;
}

ProjectLock::Step ProjectLock::lockOpened(int fd)
{
    // The file opened is still a regular one, and still the one under the
    // name: the holder before removes it as it lets go.
    struct stat opened {};
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    // A file this action holds already under another name: its own flock
    // would keep this one waiting for good.
    for (const HeldLockFile &other : std::as_const(alsoHeld_))
        if (regular && other.device == opened.st_dev && other.inode == opened.st_ino) {
            ::close(fd);
            linkedTo_ = other.path;
            reason_ = QStringLiteral("eine Datei %1 ist unter beiden Namen verlinkt")
                          .arg(files::ownerOfInWords(opened.st_uid));
            return Step::Done;
        }
    const int locked = regular ? ::flock(fd, LOCK_EX | LOCK_NB) : -1;
    const int err = errno;
    if (locked == 0 && standsUnder(fd)) {
        fd_ = fd;
        state_ = State::Held;
        if (opened.st_size > 0) {
            foreign_ = true;
            reason_ = QStringLiteral("An dieser Stelle steht eine Datei mit Inhalt; sie dient als Sperre, "
                                     "wird aber weder verändert noch gelöscht.");
        }
        return Step::Done;
    }
    if (regular && locked != 0 && err == EWOULDBLOCK)
        blockedOn_ = opened;
    ::close(fd);
    if (regular && locked != 0 && err != EWOULDBLOCK && err != EINTR) {
        reason_ = germanReason(err);
        return Step::Done;
    }
    return Step::Again;
}

QString ProjectLock::failure() const
{
    if (linked())
        return QStringLiteral("Die Sperrdatei \"%1\" ist dieselbe Datei wie die Sperrdatei \"%2\", die derselbe "
                              "Vorgang schon hält: %3. So lässt sich die eine nicht neben der anderen sperren; die "
                              "Datei wurde nicht verändert. Bitte entfernen Sie einen der beiden Namen (oder lassen Sie "
                              "ihn entfernen), wenn kein Programm Projekte überträgt, speichert oder öffnet.")
            .arg(QDir::toNativeSeparators(path_), QDir::toNativeSeparators(linkedTo_), reason_);
    const QString text = existingUnopened_ ? QStringLiteral("Datei \"%1\" kann nicht geöffnet werden. %2")
                                           : QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2");
    return text.arg(QDir::toNativeSeparators(path_), asSentence(reason_));
}

ProjectLock::~ProjectLock()
{
    release();
    for (const int folder : {folderFd_, reachedFd_})
        if (folder >= 0)
            ::close(folder);
}

void ProjectLock::release()
{
    if (fd_ < 0)
        return;
    // Removed while still held, so the photo root keeps no trace of it; one
    // waiting on this file then finds the name gone and takes a new one. A
    // file with content is not the program's and stays. A holder let go
    // while its place did not answer removes nothing more: the next holder
    // takes the file over and removes it. Where another user may rename in
    // the folder, the file stays as well: the look at the name and the
    // removal by it are two steps, and what stands under the name at the
    // second may be a file of this user's that he swapped in.
    struct stat st {}, folder {};
    if (!threadLetGo() && ::fstat(root_.fd(), &folder) == 0 && !files::othersMayRename(folder) &&
        standsUnder(fd_) && ::fstat(fd_, &st) == 0 && st.st_size == 0)
        root_.remove(name_);
    ::close(fd_);
    fd_ = -1;
    for (int *folder : {&folderFd_, &reachedFd_}) {
        if (*folder >= 0)
            ::close(*folder);
        *folder = -1;
    }
    state_ = State::Unavailable;
}

QString lockNotice(const ProjectLock &lock)
{
    if (!lock.foreign())
        return QString();
    const QString file = QDir::toNativeSeparators(lock.path());
    if (lock.held())
        return QStringLiteral("Die Sperrdatei \"%1\" des Projekts stammt nicht von diesem Programm. %2")
            .arg(file, asSentence(lock.reason()));
    return QStringLiteral("Das Projekt wurde geöffnet, ohne es gegen gleichzeitiges Speichern in einem anderen "
                          "Programm zu sperren: ") +
           lock.failure();
}

namespace {

// The process holding a lock on the file `st` by /proc/locks (its first
// holder, not one waiting); 0 where none shows.
pid_t lockHolder(const struct stat &st)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (st.st_ino == 0 || !locks.open(QIODevice::ReadOnly))
        return 0;
    // "1: FLOCK  ADVISORY  WRITE 4711 08:02:123456 0 EOF"; a waiter has "->" after the number.
    const QByteArray device = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':' +
                              QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':' +
                              QByteArray::number(quint64(st.st_ino));
    const QByteArray inode = ':' + QByteArray::number(quint64(st.st_ino));
    pid_t byInode = 0;
    int inodeMatches = 0;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 6 || f.at(1) == "->")
            continue;
        const pid_t pid = pid_t(f.at(4).toInt());
        if (f.at(5) == device)
            return pid;
        // A file system whose files show another device than its own (an overlay) still shows the inode.
        if (f.at(5).endsWith(inode)) {
            byInode = pid;
            ++inodeMatches;
        }
    }
    return inodeMatches == 1 ? byInode : 0;
}

// A line "Key:\tvalue ..." of /proc/<pid>/status.
QByteArray statusField(const QByteArray &status, const QByteArray &key)
{
    for (const QByteArray &line : status.split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed();
    return QByteArray();
}

} // namespace

QString ProjectLock::holder() const { return lockHolderInWords(blockedOn_); }

QString lockHolderInWords(const struct stat &locked)
{
    const pid_t pid = lockHolder(locked);
    if (pid <= 0 || pid == ::getpid())
        return QString();
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray status = file.read(64 * 1024);
    const QString name = files::shownName(QString::fromUtf8(statusField(status, "Name")));
    const QList<QByteArray> uids = statusField(status, "Uid").simplified().split(' ');
    bool known = false;
    const uid_t uid = uid_t(uids.value(1).toUInt(&known));
    QString text = QStringLiteral("das Programm \"%1\" (Prozess %2)").arg(name).arg(pid);
    if (known)
        text += ' ' + files::ownerOfInWords(uid);
    return text;
}

QString projectBusyMessage(const QString &projectFileName, const ProjectLock &lock)
{
    const QString holder = lock.holder();
    if (holder.isEmpty())
        return projectBusyMessage(projectFileName);
    return QStringLiteral("Das Projekt \"%1\" wird gerade von einem anderen Programm gespeichert oder geöffnet: Die "
                          "Sperre hält %2. Es wurde nichts geändert.")
        .arg(projectFileName, holder);
}

QString projectBusyMessage(const QString &projectFileName)
{
    return QStringLiteral("Das Projekt \"%1\" wird gerade von einem anderen Programm gespeichert oder geöffnet. "
                          "Es wurde nichts geändert.")
        .arg(projectFileName);
}

QString projectStillHeldText(const QString &folder, const Place &waitsOn)
{
    // Every place's word is a masculine noun ("Der Ordner der Projektdatei").
    QString place = QStringLiteral("ein Ordner");
    if (!waitsOn.path.isEmpty()) {
        place = waitsOn.what;
        if (!place.isEmpty())
            place[0] = place[0].toLower();
        place += QStringLiteral(" \"%1\"").arg(QDir::toNativeSeparators(
                     QDir::cleanPath(waitsOn.shown.isEmpty() ? waitsOn.path : waitsOn.shown)));
    }
    return QStringLiteral("Ein abgebrochenes Speichern, Öffnen oder Bereinigen dieses Programms hält das Projekt "
                          "\"%1\" noch: es wartet darauf, dass %2 wieder antwortet, und schreibt danach nichts "
                          "mehr. Bis dahin bleibt das Projekt gesperrt. Es wurde nichts geändert. Bitte versuchen Sie "
                          "es erneut, wenn er wieder antwortet, oder speichern Sie das Projekt mit \"Projekt "
                          "Speichern unter ...\" unter einem anderen Namen.")
        .arg(QFileInfo(folder).fileName(), place);
}

QString projectStillHeldBy(const QString &folder)
{
    if (const auto waitsOn = HeldRun::holderOf(folder))
        return projectStillHeldText(folder, *waitsOn);
    return {};
}

} // namespace rendal::project
