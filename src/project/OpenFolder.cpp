/*
 * Holds a folder by its descriptor and works on its entries through the *at system calls, so the
 * path serves for reporting and not for finding the folder again. Both opening constructors end in
 * take(), which sets descriptor, stat data and error together; the operations then depend on ok().
 * An operation tells the watcher of tests what it asks, and one that changes something also passes
 * the gate of the held run, which can refuse it with ECANCELED. openProjectPlace() bundles three
 * such folders for the work on one project.
 */
#include "project/OpenFolder.h"

#include "platform/HeldRun.h"
#include "platform/Shell.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace rendal::project {
namespace {

QByteArray encoded(const QString &name) { return QFile::encodeName(name); }

// Set by tests alone, while no other thread asks a folder.
std::atomic<FolderCallWatch *> callWatch{nullptr};

void asked(const QString &folder, FolderCall call)
{
    // Acquire pairs with the release store in watchFolderCalls(), so a thread that sees the
    // pointer also sees the finished function behind it.
    if (FolderCallWatch *watch = callWatch.load(std::memory_order_acquire))
        (*watch)(folder, call);
}

// Every step passes the one gate first: a thread let go while a place did
// not answer takes none, and a held one says where it is.
bool refusedAtGate(const QString &path)
{
    if (heldStep(path).isEmpty())
        return false;
    // A refusal thus reads like a failed system call to callers that pass errno on.
    errno = ECANCELED;
    return true;
}

} // namespace

void watchFolderCalls(FolderCallWatch watch)
{
    static FolderCallWatch current;
    // The pointer is cleared before the function it points to is reassigned, and set again only
    // for a non-empty one.
    callWatch.store(nullptr, std::memory_order_release);
    current = std::move(watch);
    if (current)
        callWatch.store(&current, std::memory_order_release);
}

OpenFolder::OpenFolder(const QString &path) : path_(path)
{
    heldAt(path);
    // Without O_NOFOLLOW, unlike the constructor below: a link at the end of the path is followed
    // here.
    take(::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

OpenFolder::OpenFolder(const OpenFolder &parent, const QString &name) : path_(parent.pathOf(name))
{
    if (!parent.ok()) {
        // The parent's own reason is passed down, so ENOENT further up stays recognisable; EBADF
        // stands in for a parent that was never opened and has no error.
        error_ = parent.error_ ? parent.error_ : EBADF;
        return;
    }
    heldAt(path_);
    asked(parent.path_, FolderCall::Open);
    take(::openat(parent.fd_, encoded(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The stat data is taken once, here. Later changes to the folder's group or rights don't show in
// st(); who needs them asks fstat again.
void OpenFolder::take(int fd)
{
    fd_ = fd;
    if (fd_ >= 0 && ::fstat(fd_, &st_) != 0) {
        // Saved before the close, which may overwrite errno.
        error_ = errno;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    error_ = fd_ >= 0 ? 0 : errno;
}

OpenFolder::~OpenFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

OpenFolder::OpenFolder(OpenFolder &&other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), error_(other.error_), st_(other.st_)
{
    // Ownership has moved; otherwise both destructors would close the same descriptor.
    other.fd_ = -1;
}

OpenFolder &OpenFolder::operator=(OpenFolder &&other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        error_ = other.error_;
        st_ = other.st_;
        other.fd_ = -1;
    }
    return *this;
}

OpenFolder OpenFolder::again() const
{
    OpenFolder copy;
    copy.path_ = path_;
    copy.st_ = st_;
    copy.error_ = error_;
    if (fd_ >= 0) {
        // The duplicate closes independently but shares the file offset with the original, which
        // is why names() opens a stream of its own.
        copy.fd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        if (copy.fd_ < 0)
            copy.error_ = errno;
    }
    return copy;
}

bool OpenFolder::look(const QString &name, struct stat *out) const
{
    asked(path_, FolderCall::Look);
    return ok() && ::fstatat(fd_, encoded(name).constData(), out, AT_SYMLINK_NOFOLLOW) == 0;
}

int OpenFolder::open(const QString &name, int flags, mode_t mode) const
{
    if (!ok()) {
        errno = error_ ? error_ : EBADF;
        return -1;
    }
    asked(path_, (flags & (O_CREAT | O_TRUNC)) ? FolderCall::Change : FolderCall::Open);
    // O_RDONLY is 0 and can't be tested for, so reading is the absence of the other flags.
    // O_WRONLY | O_CREAT counts as Change and passes the gate; O_WRONLY alone counts as Open yet
    // still passes it.
    if (!(flags & (O_CREAT | O_TRUNC | O_WRONLY | O_RDWR)))
        heldAt(pathOf(name));
    else if (refusedAtGate(pathOf(name)))
        return -1;
    // O_NOFOLLOW is not added: a caller that must not go through a link passes it.
    return ::openat(fd_, encoded(name).constData(), flags | O_CLOEXEC, mode);
}

bool OpenFolder::rename(const QString &from, const QString &name) const { return rename(from, *this, name); }

bool OpenFolder::rename(const QString &from, const OpenFolder &to, const QString &name) const
{
    if (!ok() || !to.ok()) {
        errno = EBADF;
        return false;
    }
    // Only the source folder is reported, even when the entry goes into another one.
    asked(path_, FolderCall::Change);
    if (refusedAtGate(to.pathOf(name)))
        return false;
    return ::renameat(fd_, encoded(from).constData(), to.fd_, encoded(name).constData()) == 0;
}

bool OpenFolder::renameWithoutReplacing(const QString &from, const QString &name) const
{
    return renameWithoutReplacing(from, *this, name);
}

bool OpenFolder::renameWithoutReplacing(const QString &from, const OpenFolder &to, const QString &name) const
{
    if (!ok() || !to.ok()) {
        errno = EBADF;
        return false;
    }
    asked(path_, FolderCall::Change);
    if (refusedAtGate(to.pathOf(name)))
        return false;
    const QByteArray a = encoded(from), b = encoded(name);
    if (::renameat2(fd_, a.constData(), to.fd_, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // These two mean that the flag or the call is not supported. Any other error, EEXIST included,
    // is the final answer.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot rename so: the callers hold the project's lock, looked at first.
    struct stat st {};
    if (to.look(name, &st)) {
        errno = EEXIST;
        return false;
    }
    // Asked again, since the thread may have been let go during the first attempt or the look.
    if (refusedAtGate(to.pathOf(name)))
        return false;
    return ::renameat(fd_, a.constData(), to.fd_, b.constData()) == 0;
}

bool OpenFolder::remove(const QString &name) const
{
    asked(path_, FolderCall::Change);
    return ok() && !refusedAtGate(pathOf(name)) && ::unlinkat(fd_, encoded(name).constData(), 0) == 0;
}

bool OpenFolder::removeFolder(const QString &name) const
{
    asked(path_, FolderCall::Change);
    return ok() && !refusedAtGate(pathOf(name)) && ::unlinkat(fd_, encoded(name).constData(), AT_REMOVEDIR) == 0;
}

bool OpenFolder::makeFolder(const QString &name, mode_t mode) const
{
    if (!ok()) {
        errno = error_ ? error_ : EBADF;
        return false;
    }
    asked(path_, FolderCall::Change);
    if (refusedAtGate(pathOf(name)))
        return false;
    return ::mkdirat(fd_, encoded(name).constData(), mode) == 0;
}

bool OpenFolder::read(const QString &name, qint64 limit, QByteArray *bytes) const
{
    bytes->clear();
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the kind is then checked on
    // the descriptor itself.
    const int fd = open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    // The limit is inclusive: with 100, a file of 100 bytes is read and one of 101 refused.
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit &&
                    readUpTo(fd, st.st_size, bytes) == 0;
    ::close(fd);
    if (!ok)
        bytes->clear();
    return ok;
}

bool OpenFolder::names(QStringList *names, int *err, QStringList *folders) const
{
    names->clear();
    if (folders)
        folders->clear();
    asked(path_, FolderCall::List);
    // A directory stream of its own: readdir moves the offset of the descriptor it reads.
    const int fd = ok() ? ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    // On success the stream owns the descriptor and closedir() closes it; only after a failure is
    // it closed by hand.
    DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        *err = ok() ? errno : (error_ ? error_ : EBADF);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    errno = 0;
    while (const dirent *d = ::readdir(dir)) {
        const QString name = QFile::decodeName(d->d_name);
        if (name != QLatin1String(".") && name != QLatin1String("..")) {
            *names << name;
            struct stat st {};
            if (folders && (d->d_type == DT_DIR || (d->d_type == DT_UNKNOWN && look(name, &st) && S_ISDIR(st.st_mode))))
                *folders << name;
        }
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so whatever the loop body left there must go.
        errno = 0;
    }
    *err = errno;
    ::closedir(dir);
    names->sort();
    if (folders)
        folders->sort();
    // After an error midway the lists keep the names read so far.
    return *err == 0;
}

bool OpenFolder::sync() const
{
    asked(path_, FolderCall::Change);
    // Flushing a file does not cover its name; a rename or a new entry lasts through a crash only
    // once the folder is flushed too.
    return ok() && !refusedAtGate(path_) && ::fsync(fd_) == 0;
}

ProjectPlace openProjectPlace(const OpenFolder &photoRoot, const QString &name, const QString &projectFile,
                              const QString &realFolder)
{
    ProjectPlace place;
    const QFileInfo file(projectFile), folder(realFolder);
    place.photoRoot = photoRoot.again();
    place.name = name;
    // May fail to open where the parent does not exist yet. No failure is reported here; ok() and
    // error() of each folder tell.
    place.folderParent = OpenFolder(folder.absolutePath());
    place.folderName = folder.fileName();
    place.beside = OpenFolder(file.absolutePath());
    place.fileName = file.fileName();
    return place;
}

} // namespace rendal::project
