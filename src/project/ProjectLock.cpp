#include "project/ProjectLock.h"

#include "platform/Shell.h"
#include "project/OwnFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// The name in the photo root that `name` leads to through links that stay
// in the photo root ("Y.vrx" -> "Anlage.vrx", also by a path that names the
// photo root again); the last such name where a link leads out of it.
QString nameInRoot(const OpenFolder &root, QString name)
{
    for (int hops = 0; hops < 16; ++hops) {
        struct stat st {};
        if (!root.look(name, &st) || !S_ISLNK(st.st_mode))
            return name;
        char target[4096];
        const ssize_t n = ::readlinkat(root.fd(), QFile::encodeName(name).constData(), target, sizeof target);
        if (n <= 0 || n >= ssize_t(sizeof target))
            return name;
        const QString to = QFile::decodeName(QByteArray(target, n));
        const qsizetype slash = to.lastIndexOf('/');
        const QString last = to.mid(slash + 1);
        if (!isBareName(last))
            return name;
        if (slash >= 0) {
            // Its folder is the photo root where it is the same folder.
            const QString dir = slash == 0 ? QStringLiteral("/") : to.left(slash);
            const int fd = root.open(dir, O_RDONLY | O_DIRECTORY | O_NONBLOCK);
            struct stat there {};
            const bool same = fd >= 0 && ::fstat(fd, &there) == 0 && there.st_dev == root.st().st_dev &&
                              there.st_ino == root.st().st_ino;
            if (fd >= 0)
                ::close(fd);
            if (!same)
                return name;
        }
        name = last;
    }
    return name;
}

} // namespace

ProjectLock::ProjectLock(const OpenFolder &photoRoot, const QString &folderName, std::chrono::milliseconds wait)
    : root_(photoRoot.again()), folder_(nameInRoot(root_, folderName)),
      name_(QStringLiteral(".") + folder_ + QLatin1String(LockEnding)),
      path_(sibling(QFileInfo(photoRoot.pathOf(folder_)).absoluteFilePath(), LockEnding))
{
    take(wait);
}

ProjectLock::ProjectLock(const QString &folder, std::chrono::milliseconds wait)
    : root_(QFileInfo(folder).absolutePath()), folder_(nameInRoot(root_, QFileInfo(folder).fileName())),
      name_(QStringLiteral(".") + folder_ + QLatin1String(LockEnding)),
      path_(sibling(QFileInfo(root_.pathOf(folder_)).absoluteFilePath(), LockEnding))
{
    take(wait);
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
    if (errno == EWOULDBLOCK || errno == EINTR)
        return false;
    ::close(folderFd_);
    folderFd_ = -1;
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
    ::close(fd);
    if (regular && locked != 0 && err != EWOULDBLOCK && err != EINTR) {
        reason_ = germanReason(err);
        return Step::Done;
    }
    return Step::Again;
}

QString ProjectLock::failure() const
{
    const QString text = existingUnopened_ ? QStringLiteral("Datei \"%1\" kann nicht geöffnet werden. %2")
                                           : QStringLiteral("Datei \"%1\" kann nicht erstellt werden. %2");
    return text.arg(QDir::toNativeSeparators(path_), asSentence(reason_));
}

ProjectLock::~ProjectLock()
{
    release();
    if (folderFd_ >= 0)
        ::close(folderFd_);
}

void ProjectLock::release()
{
    if (fd_ < 0)
        return;
    // Removed while still held, so the photo root keeps no trace of it; one
    // waiting on this file then finds the name gone and takes a new one. A
    // file with content is not the program's and stays.
    struct stat st {};
    if (standsUnder(fd_) && ::fstat(fd_, &st) == 0 && st.st_size == 0)
        root_.remove(name_);
    ::close(fd_);
    fd_ = -1;
    if (folderFd_ >= 0)
        ::close(folderFd_);
    folderFd_ = -1;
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

QString projectBusyMessage(const QString &projectFileName)
{
    return QStringLiteral("Das Projekt \"%1\" wird gerade von einem anderen Programm gespeichert oder geöffnet. "
                          "Es wurde nichts geändert.")
        .arg(projectFileName);
}

} // namespace rendal::project
