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
