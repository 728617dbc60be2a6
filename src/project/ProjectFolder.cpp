#include "project/ProjectFolder.h"

#include "platform/Shell.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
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

// The save's note: its first line empty from the folder's first moment, the
// checksum of the project file at the commit, or Committed; then the names
// of the files the save wrote itself, one a line. Anything else under the
// note's name is a user's file.
struct Note {
    QByteArray state;
    QStringList own;
};

bool readNote(const QString &folder, Note *note)
{
    const QFileInfo info(folder + '/' + NoteName);
    QByteArray bytes;
    if (!info.isFile() || info.isSymLink() || !readRegularFile(info.filePath(), 1024 * 1024, &bytes))
        return false;
    if (bytes.isEmpty())
        return true;
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    const QByteArray state = lines.takeFirst();
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (state != Committed && !hex.match(QString::fromLatin1(state)).hasMatch())
        return false;
    QStringList own;
    for (const QByteArray &line : std::as_const(lines)) {
        const QString name = QFile::decodeName(line);
        if (name.isEmpty() || name.contains('/') || name == QLatin1String(".") || name == QLatin1String(".."))
            return false;
        own << name;
    }
    if (note)
        *note = {state, own};
    return true;
}

QByteArray noteText(const QByteArray &state, const QStringList &own)
{
    QByteArray text = state + '\n';
    for (const QString &name : own)
        text += QFile::encodeName(name) + '\n';
    return text;
}

// Whether a folder is one a save made: a real folder carrying its note.
bool marked(const QString &folder) { return isRealFolder(folder) && readNote(folder, nullptr); }

bool moveEntry(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QByteArray checksum(const QByteArray &content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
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

// Gives this user every right on a folder the program is about to delete and
// on the folders in it, as far as they are this user's: a read-only subfolder
// would keep its files from being removed.
void openUp(const QString &folder)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(folder);
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    if ((st.st_mode & S_IRWXU) != S_IRWXU)
        ::chmod(name.constData(), (st.st_mode & 07777) | S_IRWXU);
    QStringList names;
    int err = 0;
    if (namesIn(folder, &names, &err))
        for (const QString &entry : std::as_const(names))
            openUp(folder + '/' + entry);
}

bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        const QByteArray chunk = fa.read(1 << 20);
        if (chunk.isEmpty() || chunk != fb.read(chunk.size()))
            return false;
    }
    return true;
}

// A link's own text, as it stands (not resolved); empty where it cannot be read.
QByteArray linkText(const QString &path)
{
    std::vector<char> text(4096);
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), text.data(), text.size());
    return n > 0 && size_t(n) < text.size() ? QByteArray(text.data(), int(n)) : QByteArray();
}

bool isCarried(mode_t mode) { return S_ISREG(mode) || S_ISDIR(mode) || S_ISLNK(mode); }

// The first entry of the old folder `from` that is carried over by a save
// and that `to` lacks (the same file, the same bytes, the same link, a folder
// with the same entries), or that cannot be compared; empty where there is
// none. `skip` names what is left out at the top.
QString lacking(const QString &from, const QString &to, const std::function<bool(const QString &)> &skip)
{
    QStringList names;
    int err = 0;
    if (!namesIn(from, &names, &err))
        return from;
    for (const QString &name : std::as_const(names)) {
        if (skip && skip(name))
            continue;
        const QString was = from + '/' + name, is = to + '/' + name;
        struct stat a {}, b {};
        if (::lstat(QFile::encodeName(was).constData(), &a) != 0)
            return was;
        if (!isCarried(a.st_mode))
            continue;
        if (::lstat(QFile::encodeName(is).constData(), &b) != 0 || (a.st_mode & S_IFMT) != (b.st_mode & S_IFMT))
            return was;
        if (S_ISDIR(a.st_mode)) {
            const QString inside = lacking(was, is, {});
            if (!inside.isEmpty())
                return inside;
        } else if (S_ISLNK(a.st_mode)) {
            const QByteArray text = linkText(was);
            if (text.isEmpty() || text != linkText(is))
                return was;
        } else if ((a.st_dev != b.st_dev || a.st_ino != b.st_ino) && !sameBytes(was, is)) {
            return was;
        }
    }
    return QString();
}

// Whether the project file is the one the folder's note names.
bool belongsTo(const Note &note, const QString &projectFile)
{
    QByteArray content;
    return readRegularFile(projectFile, MaxProjectFileBytes, &content) && note.state == checksum(content);
}

// Deletes a folder of the save's with its note last, so that a deletion cut
// short leaves a folder the next repair still knows for the save's.
void removeMarked(const QString &folder)
{
    openUp(folder);
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries)
        if (e.fileName() != NoteName)
            deleteDir(e.absoluteFilePath());
    QFile::remove(folder + '/' + NoteName);
    ::rmdir(QFile::encodeName(folder).constData());
}

// An old folder whose every carried-over entry stands in the project folder
// too: removed. Otherwise (or where it cannot be removed) false with the
// entry it holds or the reason.
bool removeOldFolder(const QString &old, const QString &folder, const QStringList &own, QString *lacks,
                     QString *reason)
{
    *lacks = lacking(old, folder, [&own](const QString &name) { return own.contains(name) || isSaveLeftover(name); });
    if (!lacks->isEmpty())
        return false;
    openUp(old);
    return deleteDir(old, reason) || !present(old);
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

// What the save carries from the old folder into the new one.
struct Carry {
    QString entry, reason;       // what it cannot carry over, and why
    QStringList leftOut;         // FIFOs, devices, sockets
    std::vector<std::pair<QString, mode_t>> modes;  // of the folders made, innermost first

    bool refuse(const QString &path, const QString &why)
    {
        entry = path;
        reason = why;
        return false;
    }
};

// Links (or copies) a folder's regular files, links and subfolders into `to`,
// leaving out what `skip` names at the top; links are made anew, FIFOs,
// devices and sockets are left out. Every folder is read with its errors:
// an entry it cannot read or carry over stops it.
bool linkTree(const QString &from, const QString &to, const std::function<bool(const QString &)> &skip, Carry &c)
{
    QStringList names;
    int err = 0;
    if (!namesIn(from, &names, &err))
        return c.refuse(from, germanReason(err));
    for (const QString &name : std::as_const(names)) {
        if (skip && skip(name))
            continue;
        const QString source = from + '/' + name, target = to + '/' + name;
        const QByteArray sourceName = QFile::encodeName(source), targetName = QFile::encodeName(target);
        struct stat st {};
        if (::lstat(sourceName.constData(), &st) != 0)
            return c.refuse(source, germanReason(errno));
        if (S_ISLNK(st.st_mode)) {
            std::vector<char> link(size_t(std::max<off_t>(st.st_size, 255)) + 1);
            const ssize_t n = ::readlink(sourceName.constData(), link.data(), link.size());
            if (n < 0 || size_t(n) >= link.size())
                return c.refuse(source, germanReason(n < 0 ? errno : ENAMETOOLONG));
            if (::symlink(QByteArray(link.data(), int(n)).constData(), targetName.constData()) != 0)
                return c.refuse(source, germanReason(errno));
        } else if (S_ISDIR(st.st_mode)) {
            if (::mkdir(targetName.constData(), 0700) != 0)
                return c.refuse(source, germanReason(errno));
            if (!linkTree(source, target, {}, c))
                return false;
            c.modes.emplace_back(target, st.st_mode & 07777);
        } else if (S_ISREG(st.st_mode)) {
            QString why;
            if (!linkOrCopy(source, target, &why))
                return c.refuse(source, why);
        } else {
            c.leftOut << source;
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

Leftovers finishInterruptedSave(const QString &projectFolder, const QString &projectFileAsNamed)
{
    Leftovers left;
    const QString folder = realProjectFolder(projectFolder);
    const QString behind = projectFileBehind(projectFileAsNamed, nullptr);
    const QString projectFile = behind.isEmpty() ? projectFileAsNamed : behind;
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
    // is never given up for it, and the old folder goes only where the
    // project folder holds everything the save carried over from it.
    Note note;
    if (isRealFolder(old)) {
        if (!present(folder)) {
            moveEntry(old, folder);
        } else if (isRealFolder(folder) && readNote(folder, &note)) {
            if (note.state == Committed || belongsTo(note, projectFile)) {
                QString why;
                if (!removeOldFolder(old, folder, note.own, &left.oldFolderLacks, &why)) {
                    left.oldFolder = old;
                    left.oldFolderReason = why;
                    if (note.state != Committed)
                        writeFileAtomically(folder + '/' + NoteName, noteText(Committed, note.own));
                }
            } else if (!present(staging) && moveEntry(folder, staging)) {
                moveEntry(old, folder);
                removeMarked(staging);
            }
        }
    }
    if (isRealFolder(folder)) {
        // A note stays while an old folder beside it may still need it.
        const bool savesNote = readNote(folder, nullptr);
        removeLeftovers(folder, [&](const QString &name) {
            return isLeftoverTemporary(name) || (name == NoteName && savesNote && !isRealFolder(old));
        });
        if (!savesNote && present(folder + '/' + NoteName))
            left.notTheSaves << folder + '/' + NoteName;
    }
    // The temporary files of the project file stand beside the file a link points to.
    for (const QString &file : {projectFileAsNamed, projectFile}) {
        const QString prefix = QLatin1Char('.') + QFileInfo(file).fileName() + QLatin1Char('.');
        removeLeftovers(QFileInfo(file).absolutePath(), [&prefix](const QString &name) {
            return name.startsWith(prefix) && isLeftoverTemporary(name);
        });
    }
    left.notTheSaves << inTheSavesWay(folder);
    left.notTheSaves.removeAll(left.oldFolder);
    return left;
}

QString oldFolderLeftText(const QString &oldFolder, const QString &reason, const QString &lacks)
{
    if (!lacks.isEmpty())
        return QStringLiteral("Der alte Projektordner \"%1\" des Speicherns wurde nicht gelöscht: er enthält "
                              "Einträge, die im Projektordner fehlen oder sich nicht vergleichen lassen, etwa "
                              "\"%2\". Bitte übernehmen Sie, was Sie davon brauchen, in den Projektordner und "
                              "entfernen Sie ihn dann von Hand.")
            .arg(QDir::toNativeSeparators(oldFolder), QDir::toNativeSeparators(lacks));
    return QStringLiteral("Der alte Projektordner \"%1\" des Speicherns kann nicht gelöscht werden. %2. Er wird "
                          "nicht mehr gebraucht; bitte entfernen Sie ihn von Hand.")
        .arg(QDir::toNativeSeparators(oldFolder), reason);
}

QString notCarriedOverText(const QString &entry, const QString &reason)
{
    return QStringLiteral("Der Eintrag \"%1\" des Projektordners kann nicht in den neuen Projektordner übernommen "
                          "werden: %2. Das Projekt wurde nicht gespeichert; Projektdatei und Projektordner sind "
                          "unverändert.")
        .arg(QDir::toNativeSeparators(entry), reason);
}

QString projectFileBehind(const QString &path, QString *reason)
{
    const auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return QString();
    };
    QString file = QFileInfo(path).absoluteFilePath();
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(file);
        if (::lstat(name.constData(), &st) != 0) {
            if (errno == ENOENT && depth > 0)
                return fail(QStringLiteral("Die Verknüpfung zeigt auf \"%1\", das nicht vorhanden ist")
                                .arg(QDir::toNativeSeparators(file)));
            return errno == ENOENT ? file : fail(germanReason(errno));
        }
        if (S_ISREG(st.st_mode))
            return file;
        if (S_ISDIR(st.st_mode))
            return fail(germanReason(EISDIR));
        if (!S_ISLNK(st.st_mode))
            return fail(QStringLiteral("keine gewöhnliche Datei"));
        const QString target = QFileInfo(file).symLinkTarget();
        if (target.isEmpty())
            return fail(germanReason(EINVAL));
        file = QDir::cleanPath(target);
    }
    return fail(QStringLiteral("die Verknüpfungen führen im Kreis"));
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
    if (name != NoteName)
        own_ << name;
    return true;
}

bool StagedFolder::copy(const QString &source, const QString &name, QString *reason)
{
    const QString path = staging_ + '/' + name;
    if (!ask(path, reason) || !copyFileAtomically(source, path, reason))
        return false;
    own_ << name;
    return true;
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

bool StagedFolder::keepTheRest(QString *reason, QString *entry)
{
    if (oldFolderGone(reason))
        return false;
    if (!QFileInfo(folder_).isDir())
        return true;
    Carry carry;
    if (!linkTree(folder_, staging_, [this](const QString &name) { return isSaveLeftover(name) || holds(name); },
                  carry)) {
        if (reason)
            *reason = carry.reason;
        if (entry)
            *entry = carry.entry;
        return false;
    }
    leftOut_ = carry.leftOut;
    // The folders made get the modes of those they replace, not this user's
    // umask: a folder kept from others stays so. Innermost first, so that a
    // read-only folder does not keep its subfolders from theirs.
    struct stat st {};
    if (::stat(QFile::encodeName(folder_).constData(), &st) == 0)
        carry.modes.emplace_back(staging_, (st.st_mode & 07777) | S_IRWXU);
    for (const auto &[path, mode] : carry.modes)
        ::chmod(QFile::encodeName(path).constData(), mode);
    return true;
}

bool StagedFolder::commit(const QString &projectFile, const QByteArray &content, QString *reason)
{
    // The new files reach the device, all at once (the file system then
    // commits them together, far faster than one after the other), and their
    // names in the new folder too; the kept files are links of data already there.
    if (!write(NoteName, noteText(checksum(content), own_), reason))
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
    if (hadFolder && (!ask(old_, &oldLeft_) || !removeOldFolder(old_, folder_, own_, &oldLacks_, &oldLeft_))) {
        // The note stays and says that the switch is committed: the next
        // repair removes the old folder, once the project folder holds
        // everything of it, whatever becomes of the project file.
        writeFileAtomically(folder_ + '/' + NoteName, noteText(Committed, own_));
    } else {
        oldLeft_.clear();
        QFile::remove(folder_ + '/' + NoteName);
    }
    syncFolder(QFileInfo(folder_).absolutePath());
    return true;
}

QString StagedFolder::oldFolderNotice() const
{
    if (oldLeft_.isEmpty() && oldLacks_.isEmpty())
        return QString();
    return oldFolderLeftText(old_, oldLeft_, oldLacks_);
}

void StagedFolder::discard()
{
    if (marked(staging_))
        removeMarked(staging_);
}

} // namespace rendal::project
