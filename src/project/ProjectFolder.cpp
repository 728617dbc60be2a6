#include "project/ProjectFolder.h"

#include "platform/Shell.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace rendal::project {
namespace {

// The note in the new folder: the checksum of the project file it belongs to.
const QString NoteName = QStringLiteral(".Speichern.tmp");
// Larger than any project file the open reads.
constexpr qint64 MaxProjectFileBytes = 256LL * 1024 * 1024;

QString sibling(const QString &folder, const char *ending)
{
    const QFileInfo info(folder);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1String(ending);
}

bool present(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool moveEntry(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QByteArray checksum(const QByteArray &content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

// Whether the project file is the one the folder's note names.
bool belongsTo(const QString &folder, const QString &projectFile)
{
    QByteArray note, content;
    return readRegularFile(folder + '/' + NoteName, 1024, &note) &&
           readRegularFile(projectFile, MaxProjectFileBytes, &content) && note.trimmed() == checksum(content);
}

void removeLeftovers(const QString &folder, const std::function<bool(const QString &)> &isLeftover)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &e : entries)
        if (isLeftover(e.fileName()) && !e.isDir())
            QFile::remove(e.absoluteFilePath());
}

// Links (or copies) a folder's regular files and subfolders into `to`,
// leaving out what `skip` names at the top; links are made anew, FIFOs and
// devices are left out.
bool linkTree(const QString &from, const QString &to, const std::function<bool(const QString &)> &skip, QString *reason)
{
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        if (skip && skip(e.fileName()))
            continue;
        const QString target = to + '/' + e.fileName();
        if (e.isSymLink()) {
            char link[4096];
            const ssize_t n = ::readlink(QFile::encodeName(e.absoluteFilePath()).constData(), link, sizeof link);
            if (n > 0 && ::symlink(QByteArray(link, int(n)).constData(), QFile::encodeName(target).constData()) != 0) {
                if (reason)
                    *reason = germanReason(errno);
                return false;
            }
        } else if (e.isDir()) {
            if (!makeFolder(target, reason) || !linkTree(e.absoluteFilePath(), target, {}, reason))
                return false;
        } else if (e.isFile()) {
            if (!linkOrCopy(e.absoluteFilePath(), target, reason))
                return false;
        }
    }
    return true;
}

} // namespace

bool isSaveLeftover(const QString &fileName) { return isLeftoverTemporary(fileName); }

void finishInterruptedSave(const QString &folder, const QString &projectFile)
{
    const QString staging = sibling(folder, ".neu"), old = sibling(folder, ".alt");
    // Cut short before the new folder took the project folder's place.
    if (present(staging)) {
        if (!present(folder) && QFileInfo(old).isDir())
            moveEntry(old, folder);
        deleteDir(staging);
    }
    // Cut short between the folders' switch and the old folder's removal: the
    // project file decides which of the two it names.
    if (QFileInfo(old).isDir() && !QFileInfo(old).isSymLink()) {
        if (QFileInfo(folder).isDir() && belongsTo(folder, projectFile)) {
            deleteDir(old);
        } else {
            if (present(folder) && moveEntry(folder, staging))
                deleteDir(staging);
            moveEntry(old, folder);
        }
    }
    if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink())
        removeLeftovers(folder, isSaveLeftover);
    const QString prefix = QLatin1Char('.') + QFileInfo(projectFile).fileName() + QLatin1Char('.');
    removeLeftovers(QFileInfo(projectFile).absolutePath(), [&prefix](const QString &name) {
        return name.startsWith(prefix) && isLeftoverTemporary(name);
    });
}

StagedFolder::StagedFolder(QString folder, FileSeam seam)
    : folder_(QFileInfo(folder).absoluteFilePath()), seam_(std::move(seam))
{
    staging_ = sibling(folder_, ".neu");
    old_ = sibling(folder_, ".alt");
}

bool StagedFolder::ask(const QString &path, QString *reason) const
{
    if (!seam_)
        return true;
    const QString refused = seam_(path);
    if (!refused.isEmpty() && reason)
        *reason = refused;
    return refused.isEmpty();
}

bool StagedFolder::start(QString *reason)
{
    if (present(folder_) && (!QFileInfo(folder_).isDir())) {
        if (reason)
            *reason = germanReason(ENOTDIR);
        return false;
    }
    if (present(staging_))
        deleteDir(staging_);
    return ask(staging_, reason) && makeFolder(staging_, reason);
}

bool StagedFolder::write(const QString &name, const QByteArray &bytes, QString *reason)
{
    const QString path = staging_ + '/' + name;
    if (!ask(path, reason))
        return false;
    // Reaches the device in commit, together with the others.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    int err = fd < 0 ? errno : 0;
    for (qint64 done = 0; err == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(std::min<qint64>(bytes.size() - done, 1 << 20)));
        if (n < 0 && errno != EINTR)
            err = errno;
        else if (n > 0)
            done += n;
    }
    // The device starts on it now, while the save writes the next ones.
    if (fd >= 0 && err == 0)
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (fd >= 0 && ::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        if (reason)
            *reason = germanReason(err);
        return false;
    }
    written_ << path;
    return true;
}

bool StagedFolder::copy(const QString &source, const QString &name, QString *reason)
{
    const QString path = staging_ + '/' + name;
    return ask(path, reason) && copyFileAtomically(source, path, reason);
}

bool StagedFolder::holds(const QString &name) const { return present(staging_ + '/' + name); }

bool StagedFolder::keepTheRest(QString *reason)
{
    if (!QFileInfo(folder_).isDir())
        return true;
    return linkTree(folder_, staging_, [this](const QString &name) { return isSaveLeftover(name) || holds(name); },
                    reason);
}

bool StagedFolder::commit(const QString &projectFile, const QByteArray &content, QString *reason)
{
    // The new files reach the device, all at once (the file system then
    // commits them together, far faster than one after the other), and their
    // names in the new folder too; the kept files are links of data already there.
    if (!write(NoteName, checksum(content), reason))
        return false;
    std::atomic<int> failure{0};
    {
        QThreadPool pool;
        pool.setMaxThreadCount(std::max<qsizetype>(1, std::min<qsizetype>(written_.size(), 16)));
        for (const QString &path : std::as_const(written_))
            pool.start([&failure, path] {
                const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
                if (fd < 0 || ::fsync(fd) != 0)
                    failure = errno ? errno : EIO;
                if (fd >= 0)
                    ::close(fd);
            });
        pool.waitForDone();
    }
    if (failure != 0) {
        if (reason)
            *reason = germanReason(failure);
        return false;
    }
    if (!syncFolder(staging_)) {
        if (reason)
            *reason = germanReason(errno);
        return false;
    }
    if (!ask(projectFile, reason))
        return false;
    const QString temp = writeTemporaryBeside(projectFile, content, reason);
    if (temp.isEmpty())
        return false;
    const auto fail = [&](int err) {
        if (reason)
            *reason = germanReason(err);
        QFile::remove(temp);
        return false;
    };
    const bool hadFolder = present(folder_);
    if (hadFolder) {
        if (!ask(old_, reason)) {
            QFile::remove(temp);
            return false;
        }
        if (!moveEntry(folder_, old_))
            return fail(errno);
    }
    const auto putBack = [&] {
        if (hadFolder)
            moveEntry(old_, folder_);
    };
    if (!ask(folder_, reason)) {
        putBack();
        QFile::remove(temp);
        return false;
    }
    if (!moveEntry(staging_, folder_)) {
        const int err = errno;
        putBack();
        return fail(err);
    }
    syncFolder(QFileInfo(folder_).absolutePath());
    // The commit: from the project file's rename on, the new folder is the project's.
    const QString target = QFileInfo(projectFile).absoluteFilePath();
    QString refused;
    const bool asked = ask(target, &refused);
    if (!asked || !moveEntry(temp, target)) {
        const int err = errno;
        moveEntry(folder_, staging_);
        putBack();
        if (reason)
            *reason = asked ? germanReason(err) : refused;
        QFile::remove(temp);
        return false;
    }
    syncFolder(QFileInfo(target).absolutePath());
    // Asked once more, so that a test can cut the save short after its commit.
    if (hadFolder && ask(old_, &refused))
        deleteDir(old_);
    QFile::remove(folder_ + '/' + NoteName);
    syncFolder(QFileInfo(folder_).absolutePath());
    return true;
}

void StagedFolder::discard() { deleteDir(staging_); }

} // namespace rendal::project
