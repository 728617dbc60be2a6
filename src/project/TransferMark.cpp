#include "project/TransferMark.h"

#include "platform/Shell.h"
#include "project/OwnFiles.h"

#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::transfer {
namespace {

using project::OpenFolder;
using project::files::field;
using project::files::fromField;

// The first line: only a file that begins so is a mark.
const QByteArray Magic = QByteArrayLiteral("rendal-transfer 1");
const QByteArray End = QByteArrayLiteral("ende");
// Far more than the listing of any project folder.
constexpr qint64 MaxMarkBytes = 16 << 20;

// A file nobody but this user wrote or could write, with no second name
// through which another could have put it here.
bool onlyThisUsers(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 && (st.st_mode & 022) == 0;
}

// Calls `fn` with each entry of `dir` (`prefix` its path in the marked
// folder), its path there and what it is; the mark `mark` at the top is left
// out. False where the folder cannot be listed.
template <class Fn>
bool forEachEntry(const OpenFolder &dir, const QString &prefix, const QString &mark, Fn fn)
{
    QStringList names;
    int err = 0;
    if (!dir.names(&names, &err))
        return false;
    for (const QString &name : std::as_const(names)) {
        struct stat st {};
        if ((prefix.isEmpty() && name == mark) || !dir.look(name, &st))
            continue;
        fn(name, prefix + name, st);
    }
    return true;
}

// Every entry below `dir` (`prefix` its path in the marked folder), the
// mark `mark` at the top left out, as the mark's lines; the paths of the
// entries into `paths`.
void listBelow(const OpenFolder &dir, const QString &prefix, const QString &mark, QByteArray *lines,
               QStringList *paths)
{
    forEachEntry(dir, prefix, mark, [&](const QString &name, const QString &path, const struct stat &st) {
        if (S_ISDIR(st.st_mode)) {
            *lines += "ordner " + field(path) + '\n';
            *paths << dir.pathOf(name);
            listBelow(OpenFolder(dir, name), path + '/', mark, lines, paths);
        } else if (S_ISREG(st.st_mode)) {
            *lines += "datei " + QByteArray::number(qint64(st.st_size)) + ' ' + field(path) + '\n';
            *paths << dir.pathOf(name);
        }
    });
}

// Removes below `dir` what the run wrote (see clearMarked); what stays goes
// into `stays` as `shown` + its path. Each folder is entered by its handle,
// never through a link put in its place.
void clearBelow(const OpenFolder &dir, const QString &prefix, const QString &shown, const QString &mark,
                const MarkSays &says, bool placed, QStringList *stays)
{
    forEachEntry(dir, prefix, mark, [&](const QString &name, const QString &path, const struct stat &st) {
        if (S_ISDIR(st.st_mode)) {
            const bool runs = placed ? says.folders.contains(path) : st.st_uid == ::geteuid();
            if (!runs) {
                *stays << shown + path;
                return;
            }
            clearBelow(OpenFolder(dir, name), path + '/', shown, mark, says, placed, stays);
            // A folder that still holds something is named by what it holds.
            if (!dir.removeFolder(name) && errno != ENOTEMPTY && errno != EEXIST)
                *stays << shown + path;
            return;
        }
        const bool runs = S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
                          (!placed || says.files.value(path, -1) == qint64(st.st_size));
        if (!runs || !dir.remove(name))
            *stays << shown + path;
    });
}

} // namespace

Mark::~Mark()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool Mark::begin(const OpenFolder &parent, const QString &folderName, const QString &name)
{
    if (!parent.makeFolder(folderName, 0755))
        return false;
    folder_ = OpenFolder(parent, folderName);
    if (!folder_.ok()) {
        errno = folder_.error();
        return false;
    }
    name_ = name;
    fd_ = folder_.open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        return false;
    // Written by this user alone, whatever the umask or the folder's rights.
    ::fchmod(fd_, 0600);
    written_ << folder_.path() << folder_.pathOf(name);
    const QByteArray head = Magic + "\ntemporaer " + field(name) + '\n';
    if (const int err = writeAll(fd_, head.constData(), head.size())) {
        errno = err;
        return false;
    }
    return true;
}

bool Mark::finish()
{
    QByteArray lines;
    listBelow(folder_, QString(), name_, &lines, &written_);
    lines += End + '\n';
    int err = writeAll(fd_, lines.constData(), lines.size());
    if (::close(fd_) != 0 && err == 0)
        err = errno;
    fd_ = -1;
    errno = err;
    return err == 0;
}

bool readMark(const OpenFolder &folder, const QString &name, MarkSays *says)
{
    *says = MarkSays();
    struct stat st {}, opened {};
    if (!folder.look(name, &st) || !onlyThisUsers(st) || st.st_size > MaxMarkBytes)
        return false;
    const int fd = folder.open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    QByteArray bytes;
    const bool same = ::fstat(fd, &opened) == 0 && onlyThisUsers(opened) && opened.st_dev == st.st_dev &&
                      opened.st_ino == st.st_ino;
    const int err = same ? readUpTo(fd, MaxMarkBytes, &bytes) : EIO;
    ::close(fd);
    const QList<QByteArray> lines = bytes.split('\n');
    if (err != 0 || lines.size() < 2 || lines[0] != Magic || lines[1] != "temporaer " + field(name))
        return false;
    for (qsizetype i = 2; i < lines.size() && !says->complete; ++i) {
        const QList<QByteArray> parts = lines[i].split(' ');
        if (lines[i] == End)
            says->complete = true;
        else if (parts.size() == 3 && parts[0] == "datei")
            says->files.insert(fromField(parts[2]), parts[1].toLongLong());
        else if (parts.size() == 2 && parts[0] == "ordner")
            says->folders.insert(fromField(parts[1]));
    }
    // A listing cut short says nothing about what the run copied.
    if (!says->complete) {
        says->files.clear();
        says->folders.clear();
    }
    return true;
}

void clearMarked(const OpenFolder &parent, const QString &folderName, const QString &name, const MarkSays &says,
                 bool placed, QStringList *stays)
{
    const OpenFolder folder(parent, folderName);
    if (!folder.ok())
        return;
    clearBelow(folder, QString(), folderName + '/', name, says, placed, stays);
    if (!folder.remove(name))
        *stays << folderName + '/' + name;
    parent.removeFolder(folderName);
}

} // namespace rendal::transfer
