#include "project/ProjectFolder.h"

#include "platform/Shell.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <thread>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::project {
namespace {

// The save's note in its new folder: there from the folder's first moment,
// and at the commit the checksum of the project file it belongs to.
const QString NoteName = QStringLiteral(".Speichern.tmp");
// The note once the project file is committed (otherwise its checksum).
const QByteArray Committed = QByteArrayLiteral("gespeichert");
// Beside the project folder; no user names a file so.
const char *const LockEnding = ".~sperre";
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

bool isRealFolder(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

// Whether a folder is one a save made: a real folder carrying the note.
bool marked(const QString &folder)
{
    const QFileInfo note(folder + '/' + NoteName);
    return isRealFolder(folder) && note.isFile() && !note.isSymLink();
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

// The note of a committed switch whose old folder is still to be removed.
bool committed(const QString &folder)
{
    QByteArray note;
    return readRegularFile(folder + '/' + NoteName, 1024, &note) && note == Committed;
}

// Deletes a folder of the save's with its note last, so that a deletion cut
// short leaves a folder the next repair still knows for the save's.
void removeMarked(const QString &folder)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries)
        if (e.fileName() != NoteName)
            deleteDir(e.absoluteFilePath());
    QFile::remove(folder + '/' + NoteName);
    ::rmdir(QFile::encodeName(folder).constData());
}

void removeLeftovers(const QString &folder, const std::function<bool(const QString &)> &isLeftover)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &e : entries)
        if (isLeftover(e.fileName()) && !e.isDir())
            QFile::remove(e.absoluteFilePath());
}

// Writes a file whole; 0 or the error number. The device starts on it at
// once, and the commit makes it reach it together with the others.
int putFile(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    int err = fd < 0 ? errno : 0;
    for (qint64 done = 0; err == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(std::min<qint64>(bytes.size() - done, 1 << 20)));
        if (n < 0 && errno != EINTR)
            err = errno;
        else if (n > 0)
            done += n;
    }
    if (fd >= 0 && err == 0)
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (fd >= 0 && ::close(fd) != 0 && err == 0)
        err = errno;
    return err;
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

// Whether the open file is still the one standing under `name`: a lock
// holder removes its lock file as it lets go.
bool standsUnder(int fd, const QByteArray &name)
{
    struct stat mine {}, now {};
    return ::fstat(fd, &mine) == 0 && ::lstat(name.constData(), &now) == 0 && mine.st_dev == now.st_dev &&
           mine.st_ino == now.st_ino;
}

// What stands under the lock's name where it is no regular file; empty for one.
QString notALockFile(const struct stat &st, const QByteArray &name)
{
    struct stat target {};
    const char *what = S_ISREG(st.st_mode)    ? nullptr
                       : S_ISDIR(st.st_mode)  ? "ein Ordner"
                       : S_ISLNK(st.st_mode)  ? (::stat(name.constData(), &target) == 0
                                                     ? "eine Verknüpfung"
                                                     : "eine Verknüpfung auf ein fehlendes Ziel")
                       : S_ISFIFO(st.st_mode) ? "eine benannte Pipe (FIFO)"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "ein Gerät"
                       : S_ISSOCK(st.st_mode) ? "ein Socket"
                                              : "ein Eintrag unbekannter Art";
    if (!what)
        return QString();
    return QStringLiteral("An dieser Stelle steht %1 statt einer Sperrdatei; der Eintrag wurde nicht verändert. "
                          "Bitte verschieben oder umbenennen Sie ihn.")
        .arg(QString::fromUtf8(what));
}

} // namespace

ProjectLock::ProjectLock(const QString &folder, std::chrono::milliseconds wait)
    : path_(sibling(QFileInfo(folder).absoluteFilePath(), LockEnding))
{
    const QByteArray name = QFile::encodeName(path_);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        int fd = -1;
        Step step = openEntry(name, &fd);
        if (step == Step::Lock)
            step = lockOpened(name, fd);
        if (step == Step::Done)
            return;
        // Another holder took or removed the file meanwhile: tried again within the wait.
        if (std::chrono::steady_clock::now() >= deadline) {
            state_ = State::Busy;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ProjectLock::Step ProjectLock::openEntry(const QByteArray &name, int *fd)
{
    // Never opened without O_NONBLOCK: a FIFO put in the file's place between
    // the look and the open would wait for a writer for good.
    constexpr int Flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    struct stat st {};
    const auto stop = [this](int err) {
        reason_ = germanReason(err);
        return Step::Done;
    };
    if (::lstat(name.constData(), &st) != 0) {
        if (errno != ENOENT)
            return stop(errno);
        *fd = ::open(name.constData(), Flags | O_CREAT | O_EXCL, 0644);
        if (*fd >= 0) {
            // It holds nothing: every user who may read the photo root may
            // lock it, whatever this user's umask kept back.
            ::fchmod(*fd, 0644);
            return Step::Lock;
        }
        return errno == EEXIST || errno == EINTR ? Step::Again : stop(errno);
    }
    reason_ = notALockFile(st, name);
    if (!reason_.isEmpty()) {
        foreign_ = true;
        return Step::Done;
    }
    // Read-only is enough for flock, and opens a lock file another user made.
    *fd = ::open(name.constData(), Flags);
    if (*fd >= 0)
        return Step::Lock;
    const int err = errno;
    if (err == ENOENT || err == ELOOP || err == EINTR)
        return Step::Again;
    existingUnopened_ = true;
    reason_ = germanReason(err);
    if (err == EACCES || err == EPERM) {
        reason_ += QStringLiteral(". Die Datei kann gelöscht werden, wenn kein Programm das Projekt geöffnet hat.");
        foreign_ = true;
    }
    return Step::Done;
}

ProjectLock::Step ProjectLock::lockOpened(const QByteArray &name, int fd)
{
    // The file opened is still a regular one, and still the one under the
    // name: the holder before removes it as it lets go.
    struct stat opened {};
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    const int locked = regular ? ::flock(fd, LOCK_EX | LOCK_NB) : -1;
    const int err = errno;
    if (locked == 0 && standsUnder(fd, name)) {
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
    return text.arg(QDir::toNativeSeparators(path_), reason_);
}

ProjectLock::~ProjectLock() { release(); }

void ProjectLock::release()
{
    if (fd_ < 0)
        return;
    // Removed while still held, so the photo root keeps no trace of it; one
    // waiting on this file then finds the name gone and takes a new one. A
    // file with content is not the program's and stays.
    const QByteArray name = QFile::encodeName(path_);
    struct stat st {};
    if (standsUnder(fd_, name) && ::fstat(fd_, &st) == 0 && st.st_size == 0)
        ::unlink(name.constData());
    ::close(fd_);
    fd_ = -1;
    state_ = State::Unavailable;
}

QString lockNotice(const ProjectLock &lock)
{
    if (!lock.foreign())
        return QString();
    const QString file = QDir::toNativeSeparators(lock.path());
    if (lock.held())
        return QStringLiteral("Die Sperrdatei \"%1\" des Projekts stammt nicht von diesem Programm. %2")
            .arg(file, lock.reason());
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

QString realProjectFolder(const QString &folder)
{
    QString path = QFileInfo(folder).absoluteFilePath();
    for (int depth = 0; depth < 16; ++depth) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            break;
        const QString target = info.symLinkTarget();
        if (target.isEmpty())
            break;
        path = QDir::cleanPath(target);
    }
    return path;
}

bool isSaveLeftover(const QString &fileName) { return fileName == NoteName || isLeftoverTemporary(fileName); }

QStringList inTheSavesWay(const QString &folder)
{
    const QString real = realProjectFolder(folder);
    QStringList found;
    for (const char *ending : {".neu", ".alt"})
        if (present(sibling(real, ending)))
            found << sibling(real, ending);
    return found;
}

Leftovers finishInterruptedSave(const QString &projectFolder, const QString &projectFile)
{
    Leftovers left;
    const QString folder = realProjectFolder(projectFolder);
    const QString staging = sibling(folder, ".neu"), old = sibling(folder, ".alt");
    // The save's new folder, cut short before it took the project folder's
    // place; an empty one was cut before its note (rmdir takes only an empty folder).
    if (marked(staging))
        removeMarked(staging);
    else if (isRealFolder(staging))
        ::rmdir(QFile::encodeName(staging).constData());
    // An old folder beside the project folder: cut short between the folders'
    // switch and the old folder's removal, the project file decides which of
    // the two it names. Unless the switch's note says so, the project folder
    // is never given up for it.
    if (isRealFolder(old)) {
        if (!present(folder)) {
            moveEntry(old, folder);
        } else if (marked(folder)) {
            if (committed(folder) || belongsTo(folder, projectFile)) {
                QString why;
                if (!deleteDir(old, &why) && present(old)) {
                    left.oldFolder = old;
                    left.oldFolderReason = why;
                }
            } else if (!present(staging) && moveEntry(folder, staging)) {
                moveEntry(old, folder);
                removeMarked(staging);
            }
        }
    }
    if (isRealFolder(folder)) {
        // A note stays while an old folder beside it may still need it.
        removeLeftovers(folder, [&old](const QString &name) {
            return isLeftoverTemporary(name) || (name == NoteName && !isRealFolder(old));
        });
    }
    const QString prefix = QLatin1Char('.') + QFileInfo(projectFile).fileName() + QLatin1Char('.');
    removeLeftovers(QFileInfo(projectFile).absolutePath(), [&prefix](const QString &name) {
        return name.startsWith(prefix) && isLeftoverTemporary(name);
    });
    left.notTheSaves = inTheSavesWay(folder);
    left.notTheSaves.removeAll(left.oldFolder);
    return left;
}

QString oldFolderLeftText(const QString &oldFolder, const QString &reason)
{
    return QStringLiteral("Der alte Projektordner \"%1\" des Speicherns kann nicht gelöscht werden. %2. Er wird "
                          "nicht mehr gebraucht; bitte entfernen Sie ihn von Hand.")
        .arg(QDir::toNativeSeparators(oldFolder), reason);
}

StagedFolder::StagedFolder(QString folder, FileSeam seam)
    : folder_(realProjectFolder(folder)), seam_(std::move(seam))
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
    const auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    hadFolder_ = present(folder_);
    if (hadFolder_ && !QFileInfo(folder_).isDir())
        return fail(germanReason(ENOTDIR));
    // What stands under the save's names now is not the save's (the repair
    // went first): it is neither written over nor deleted.
    if (present(staging_) || present(old_))
        return fail(germanReason(EEXIST));
    if (!ask(staging_, reason) || !makeFolder(QFileInfo(staging_).absolutePath(), reason))
        return false;
    if (::mkdir(QFile::encodeName(staging_).constData(), 0777) != 0)
        return fail(germanReason(errno));
    // The save's mark from the first moment on: only a folder carrying it is
    // ever taken for a save's leftover.
    if (const int err = putFile(staging_ + '/' + NoteName, QByteArray())) {
        ::rmdir(QFile::encodeName(staging_).constData());
        return fail(germanReason(err));
    }
    return true;
}

bool StagedFolder::write(const QString &name, const QByteArray &bytes, QString *reason)
{
    const QString path = staging_ + '/' + name;
    if (!ask(path, reason))
        return false;
    if (const int err = putFile(path, bytes)) {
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

bool StagedFolder::oldFolderGone(QString *reason) const
{
    if (!hadFolder_ || QFileInfo(folder_).isDir())
        return false;
    if (reason)
        *reason = QStringLiteral("der Projektordner ist während des Speicherns verschwunden");
    return true;
}

bool StagedFolder::keepTheRest(QString *reason)
{
    if (oldFolderGone(reason))
        return false;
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
    // Another folder's files are never switched in for a folder gone meanwhile.
    if (oldFolderGone(reason)) {
        QFile::remove(temp);
        return false;
    }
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
    // Asked once more, so that a test can cut the save short after its commit
    // or have the old folder's removal fail.
    if (hadFolder && (!ask(old_, &oldLeft_) || (!deleteDir(old_, &oldLeft_) && present(old_)))) {
        // The note stays and says that the switch is committed: the next
        // repair removes the old folder whatever becomes of the project file.
        writeFileAtomically(folder_ + '/' + NoteName, Committed);
    } else {
        oldLeft_.clear();
        QFile::remove(folder_ + '/' + NoteName);
    }
    syncFolder(QFileInfo(folder_).absolutePath());
    return true;
}

void StagedFolder::discard()
{
    if (marked(staging_))
        removeMarked(staging_);
}

} // namespace rendal::project
