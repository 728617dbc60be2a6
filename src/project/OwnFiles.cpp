#include "project/OwnFiles.h"

#include "platform/Shell.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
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
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        *err = errno;
        return false;
    }
    names->clear();
    errno = 0;
    while (const dirent *d = ::readdir(dir)) {
        const QString name = QFile::decodeName(d->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            *names << name;
        errno = 0;
    }
    *err = errno;
    ::closedir(dir);
    names->sort();
    return *err == 0;
}

bool removeFile(const QString &path) { return ::unlink(QFile::encodeName(path).constData()) == 0; }

bool moveEntry(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

int createOwnFile(const QString &path, const QString &replaces, int *err, Rights rights)
{
    // Never group-writable for a moment where others must not write it: an
    // open made in that moment would keep the right.
    const mode_t initial = rights == Rights::OwnerWritesOnly ? 0644 : 0666;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, initial);
    if (fd < 0) {
        *err = errno;
        return -1;
    }
    struct stat old {}, mine {}, folder {};
    const mode_t keep = rights == Rights::OwnerWritesOnly ? 07755 : 07777;
    if (::lstat(QFile::encodeName(replaces).constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & keep);
        if (::fstat(fd, &mine) == 0 && mine.st_gid != old.st_gid && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
            // Not a member of that group: the file keeps this user's.
        }
    } else if (::fstat(fd, &mine) == 0 && ::stat(QFile::encodeName(folderOf(path)).constData(), &folder) == 0) {
        ::fchmod(fd, ((mine.st_mode & 0777) | (folder.st_mode & 060)) & keep);
        if (mine.st_gid != folder.st_gid && ::fchown(fd, uid_t(-1), folder.st_gid) != 0) {
            // Not a member of the folder's group: the file keeps this user's.
        }
    }
    return fd;
}

int createTemporary(const QString &folder, const QString &forName, const QString &replaces, QString *name, int *err,
                    Rights rights)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = temporaryName(forName);
        const int fd = createOwnFile(folder + '/' + *name, replaces, err, rights);
        if (fd >= 0 || *err != EEXIST)
            return fd;
    }
    return -1;
}

QString whatStands(const struct stat &st)
{
    return QString::fromUtf8(S_ISREG(st.st_mode)    ? "eine Datei"
                             : S_ISDIR(st.st_mode)  ? "ein Ordner"
                             : S_ISLNK(st.st_mode)  ? "eine Verknüpfung"
                             : S_ISFIFO(st.st_mode) ? "eine benannte Pipe (FIFO)"
                             : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "ein Gerät"
                             : S_ISSOCK(st.st_mode) ? "ein Socket"
                                                    : "ein Eintrag unbekannter Art");
}

// Reaches the device, all files at once: the file system then commits them
// together, far faster than one after the other.
int syncAll(const QStringList &paths)
{
    std::atomic<int> failure{0};
    QThreadPool pool;
    pool.setMaxThreadCount(int(std::max<qsizetype>(1, std::min<qsizetype>(paths.size(), 16))));
    for (const QString &path : paths)
        pool.start([&failure, path] {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0 || ::fsync(fd) != 0)
                failure = errno ? errno : EIO;
            if (fd >= 0)
                ::close(fd);
        });
    pool.waitForDone();
    return failure;
}

} // namespace rendal::project::files
