#include "project/ProjectFolder.h"

#include "platform/Shell.h"
#include "project/ProjectFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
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

// Beside the project folder; no user names a file so.
const char *const LockEnding = ".~sperre";
// In the project folder, under names no user gives (the temporaries' prefix).
const QString RecordName = QStringLiteral(".~rendal-projektdatei");
const QString JournalName = QStringLiteral(".~rendal-speichern");
// The first line of each: only a file that begins so is the program's.
const QByteArray RecordMagic = QByteArrayLiteral("rendal-projektdatei 1");
const QByteArray JournalMagic = QByteArrayLiteral("rendal-speichern 1");
// Larger than any project file the open reads.
constexpr qint64 MaxProjectFileBytes = 256LL * 1024 * 1024;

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
    return !name.isEmpty() && !name.contains('/') && name != QLatin1String(".") && name != QLatin1String("..");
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

// A new file of the program's own at `path`, never through whatever stands
// there. It takes the mode and group of `replaces` where that is a file;
// otherwise this user's usual rights plus the group rights of its folder (and
// the folder's group where the user may give it), so that another user of a
// shared folder's group can read and replace it whatever this user's umask.
int createOwnFile(const QString &path, const QString &replaces, int *err)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        *err = errno;
        return -1;
    }
    struct stat old {}, mine {}, folder {};
    if (::lstat(QFile::encodeName(replaces).constData(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
        if (::fstat(fd, &mine) == 0 && mine.st_gid != old.st_gid && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
            // Not a member of that group: the file keeps this user's.
        }
    } else if (::fstat(fd, &mine) == 0 && ::stat(QFile::encodeName(folderOf(path)).constData(), &folder) == 0) {
        ::fchmod(fd, (mine.st_mode & 0777) | (folder.st_mode & 060));
        if (mine.st_gid != folder.st_gid && ::fchown(fd, uid_t(-1), folder.st_gid) != 0) {
            // Not a member of the folder's group: the file keeps this user's.
        }
    }
    return fd;
}

// Writes `bytes` into a new file of the program's own (see createOwnFile) and
// brings it onto the device; 0 or the error number. `st` receives what the
// file is. A file that cannot be written whole does not stay.
int writeSynced(const QString &path, const QString &replaces, const QByteArray &bytes, struct stat *st = nullptr)
{
    int err = 0;
    const int fd = createOwnFile(path, replaces, &err);
    if (fd < 0)
        return err;
    err = writeAll(fd, bytes.constData(), bytes.size());
    if (err == 0 && (::fsync(fd) != 0 || (st && ::fstat(fd, st) != 0)))
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        removeFile(path);
    return err;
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

// --- The record: which project file a project folder belongs to --------------

struct Record {
    QString path;  // relative to the project folder
    quint64 device = 0, inode = 0;
};

QByteArray recordText(const QString &folder, const QString &projectFile, quint64 device, quint64 inode)
{
    return RecordMagic + "\npfad " + field(QDir(folder).relativeFilePath(projectFile)) + "\ngeraet " +
           QByteArray::number(device) + "\ninode " + QByteArray::number(inode) + '\n';
}

// 0 with the record, ENOENT where there is none (or none of the program's),
// else the error number of reading it.
int readRecord(const QString &folder, Record *record)
{
    const QString path = folder + '/' + RecordName;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOTDIR ? ENOENT : errno;
    QByteArray bytes;
    if (!S_ISREG(st.st_mode))
        return ENOENT;
    if (!readRegularFile(path, 64 * 1024, &bytes))
        return errno ? errno : EIO;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 4 || lines[0] != RecordMagic || !lines[1].startsWith("pfad ") ||
        !lines[2].startsWith("geraet ") || !lines[3].startsWith("inode "))
        return ENOENT;
    record->path = fromField(lines[1].mid(5));
    record->device = lines[2].mid(7).toULongLong();
    record->inode = lines[3].mid(6).toULongLong();
    return record->path.isEmpty() ? ENOENT : 0;
}

// --- The journal of a save ------------------------------------------------------

struct Journal {
    QString projectFile, projectTemp;
    QByteArray checksum;  // of the new project file
    std::vector<std::pair<QString, QString>> renames;  // temporary -> name, in the folder
    QStringList removals;
};

QByteArray journalText(const Journal &j)
{
    QByteArray text = JournalMagic + "\nprojekt " + field(j.projectFile) + ' ' + field(j.projectTemp) + ' ' +
                      j.checksum + '\n';
    for (const auto &[temp, name] : j.renames)
        text += "umbenennen " + field(temp) + ' ' + field(name) + '\n';
    for (const QString &name : j.removals)
        text += "entfernen " + field(name) + '\n';
    return text;
}

// Whether the folder holds a journal of the program's, read into `j`.
bool readJournal(const QString &folder, Journal *j)
{
    const QString path = folder + '/' + JournalName;
    QByteArray bytes;
    if (!isPlainFile(path) || !readRegularFile(path, 16 * 1024 * 1024, &bytes))
        return false;
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 2 || lines[0] != JournalMagic)
        return false;
    const QList<QByteArray> head = lines[1].split(' ');
    if (head.size() != 4 || head[0] != "projekt")
        return false;
    j->projectFile = fromField(head[1]);
    j->projectTemp = fromField(head[2]);
    j->checksum = head[3];
    if (!isProgramTemporary(QFileInfo(j->projectTemp).fileName()))
        return false;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> parts = lines[i].split(' ');
        if (parts.size() == 3 && parts[0] == "umbenennen") {
            const QString temp = fromField(parts[1]), name = fromField(parts[2]);
            if (isProgramTemporary(temp) && isBareName(name))
                j->renames.emplace_back(temp, name);
        } else if (parts.size() == 2 && parts[0] == "entfernen" && isBareName(fromField(parts[1]))) {
            j->removals << fromField(parts[1]);
        }
    }
    return true;
}

// The files a journal moves into place and removes, after its project file's
// rename: a temporary already renamed is no more, a file already removed neither.
void finish(const QString &folder, const Journal &j)
{
    for (const auto &[temp, name] : j.renames)
        if (isPlainFile(folder + '/' + temp))
            moveEntry(folder + '/' + temp, folder + '/' + name);
    for (const QString &name : j.removals)
        if (isPlainFile(folder + '/' + name))
            removeFile(folder + '/' + name);
}

void undo(const QString &folder, const Journal &j)
{
    for (const auto &[temp, name] : j.renames)
        if (isPlainFile(folder + '/' + temp))
            removeFile(folder + '/' + temp);
    if (isPlainFile(j.projectTemp))
        removeFile(j.projectTemp);
}

// What a save of an earlier version left: its staging and old folders beside
// the project folder, its note in it, its temporaries beside the project file.
QStringList earlierLeftovers(const QString &folder, const QString &projectFile)
{
    QStringList found;
    for (const char *ending : {".neu", ".alt"})
        if (present(sibling(folder, ending)))
            found << sibling(folder, ending);
    if (present(folder + QStringLiteral("/.Speichern.tmp")))
        found << folder + QStringLiteral("/.Speichern.tmp");
    const QString name = QFileInfo(projectFile).fileName();
    const QRegularExpression earlierTemporary(QStringLiteral("^\\.%1\\.[0-9]+-[0-9]+\\.tmp$")
                                                  .arg(QRegularExpression::escape(name)));
    QStringList names;
    int err = 0;
    if (!name.isEmpty() && namesIn(folderOf(projectFile), &names, &err))
        for (const QString &entry : std::as_const(names))
            if (earlierTemporary.match(entry).hasMatch())
                found << folderOf(projectFile) + '/' + entry;
    return found;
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
    return text.arg(QDir::toNativeSeparators(path_), asSentence(reason_));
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

QString realProjectFolder(const QString &folder)
{
    QString missing;
    const QString end = linkEnd(folder, nullptr, &missing);
    return !end.isEmpty() ? end : !missing.isEmpty() ? missing : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool isProgramsOwn(const QString &fileName)
{
    return fileName == RecordName || fileName == JournalName || isProgramTemporary(fileName);
}

QString projectFileBehind(const QString &path, QString *reason)
{
    QString missing;
    const QString end = linkEnd(path, reason, &missing);
    if (end.isEmpty()) {
        if (reason && !missing.isEmpty())
            *reason += QStringLiteral(" (\"%1\")").arg(QDir::toNativeSeparators(missing));
        return end;
    }
    struct stat st {};
    if (::lstat(QFile::encodeName(end).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return end;
    if (reason)
        *reason = S_ISDIR(st.st_mode) ? germanReason(EISDIR) : QStringLiteral("keine gewöhnliche Datei");
    return QString();
}

Ownership photoFolderOwner(const QString &folderAsNamed, const QString &projectFile)
{
    const QString folder = realProjectFolder(folderAsNamed);
    Ownership o;
    Record record;
    if (const int err = readRecord(folder, &record)) {
        if (err != ENOENT) {
            o.owner = Ownership::Unknown;
            o.recorded = folder + '/' + RecordName;
            o.reason = QStringLiteral("\"%1\" (%2)").arg(QDir::toNativeSeparators(o.recorded), germanReason(err));
        }
        return o;
    }
    o.recorded = QDir::cleanPath(QDir(folder).absoluteFilePath(record.path));
    const QString mine = QDir::cleanPath(QFileInfo(projectFile).absoluteFilePath());
    struct stat me {}, theirs {};
    const bool haveMe = ::stat(QFile::encodeName(mine).constData(), &me) == 0;
    const auto isMe = [&](quint64 device, quint64 inode) {
        return haveMe && quint64(me.st_dev) == device && quint64(me.st_ino) == inode;
    };
    if (o.recorded == mine || isMe(record.device, record.inode)) {
        o.owner = Ownership::This;
        return o;
    }
    if (::stat(QFile::encodeName(o.recorded).constData(), &theirs) == 0) {
        o.owner = isMe(theirs.st_dev, theirs.st_ino) ? Ownership::This : Ownership::Other;
        return o;
    }
    int err = errno;
    const QString itsFolder = folderOf(o.recorded);
    if (err == ENOENT) {
        // Gone only where its folder answers: a share offline is no file moved away.
        DIR *dir = ::opendir(QFile::encodeName(itsFolder).constData());
        if (dir) {
            ::closedir(dir);
            o.owner = Ownership::Gone;
            return o;
        }
        err = errno;
    }
    o.owner = Ownership::Unknown;
    o.reason = QStringLiteral("der Ordner \"%1\" kann nicht gelesen werden (%2)")
                   .arg(QDir::toNativeSeparators(itsFolder), germanReason(err));
    return o;
}

bool recordProjectFile(const QString &folderAsNamed, const QString &projectFile)
{
    const QString folder = realProjectFolder(folderAsNamed);
    struct stat st {};
    if (::stat(QFile::encodeName(projectFile).constData(), &st) != 0)
        return false;
    return writeFileAtomically(folder + '/' + RecordName,
                               recordText(folder, QFileInfo(projectFile).absoluteFilePath(), quint64(st.st_dev),
                                          quint64(st.st_ino)));
}

QString otherProjectsFolderText(const QString &folder, const QString &recorded)
{
    return QStringLiteral("Der Fotoordner \"%1\" gehört zur Projektdatei \"%2\".")
        .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(recorded));
}

QStringList repairInterruptedSave(const QString &folderAsNamed, const QString &projectFileAsNamed)
{
    const QString folder = realProjectFolder(folderAsNamed);
    const QString behind = projectFileBehind(projectFileAsNamed, nullptr);
    const QString projectFile = behind.isEmpty() ? QFileInfo(projectFileAsNamed).absoluteFilePath() : behind;
    Journal j;
    if (readJournal(folder, &j)) {
        // The project file's rename decides: after it the journal is finished, before it undone.
        QByteArray content;
        const bool committed = !present(j.projectTemp) && readRegularFile(j.projectFile, MaxProjectFileBytes, &content) &&
                               checksum(content) == j.checksum;
        if (committed)
            finish(folder, j);
        else
            undo(folder, j);
        removeFile(folder + '/' + JournalName);
        syncFolder(folder);
    }
    // Temporaries of a save cut short before its journal, or of the journal itself.
    QStringList names;
    int err = 0;
    if (namesIn(folder, &names, &err))
        for (const QString &name : std::as_const(names))
            if (isProgramTemporary(name) && isPlainFile(folder + '/' + name))
                removeFile(folder + '/' + name);
    // Beside the project file only its own: another file's may be written right now.
    for (const QString &file : {QFileInfo(projectFileAsNamed).absoluteFilePath(), projectFile}) {
        const QString own = QFileInfo(file).fileName();
        if (namesIn(folderOf(file), &names, &err))
            for (const QString &name : std::as_const(names)) {
                QString forName;
                if (isProgramTemporary(name, &forName) && forName == own && isPlainFile(folderOf(file) + '/' + name))
                    removeFile(folderOf(file) + '/' + name);
            }
    }
    return earlierLeftovers(folder, projectFile);
}

QString earlierLeftoversText(const QStringList &entries)
{
    QStringList shownPaths;
    for (const QString &entry : entries)
        shownPaths << QDir::toNativeSeparators(entry);
    return QStringLiteral("Diese Einträge bei den Dateien des Projekts stammen von einer früheren Version des "
                          "Programms oder wurden von Hand angelegt; sie wurden nicht verändert. Was davon nicht mehr "
                          "gebraucht wird, können Sie entfernen:\n%1")
        .arg(shownPaths.join('\n'));
}

QStringList filesNamedBy(const QByteArray &projectFile)
{
    const ParsedFile parsed = parse(projectFile);
    QStringList photos, names;
    for (int line = 180; line <= 188; ++line)
        if (const auto &raw = parsed.lines.at(size_t(line - 1)))
            photos << *raw;
    if (parsed.hasSections) {
        const Sections sections = decodeSections(parsed.sections);
        if (sections.photos)
            for (const QString &name : sections.photos->names)
                photos << name;
        for (const auto &list : sections.attachments)
            if (list)
                for (const QString &entry : *list)
                    names << bareFileName(entry);
        if (sections.drainagePlan)
            names << bareFileName(*sections.drainagePlan);
    }
    for (const QString &photo : std::as_const(photos))
        if (isBareFileName(photo))
            names << QStringLiteral("Print_") + photo << QStringLiteral("Full_") + photo;
    QStringList named;
    for (const QString &name : std::as_const(names))
        if (isBareFileName(name) && !named.contains(name))
            named << name;
    return named;
}

FolderSave::FolderSave(const QString &folder, const QString &projectFile, FileSeam seam)
    : folder_(realProjectFolder(folder)), projectFile_(QFileInfo(projectFile).absoluteFilePath()), seam_(std::move(seam))
{
}

FolderSave::~FolderSave() { undo(); }

bool FolderSave::ask(const QString &path, QString *reason) const
{
    if (!seam_)
        return true;
    const QString refused = seam_(path);
    if (!refused.isEmpty() && reason)
        *reason = refused;
    return refused.isEmpty();
}

bool FolderSave::start(QString *reason)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder_).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        if (reason)
            *reason = germanReason(ENOTDIR);
        return false;
    }
    if (!ask(folder_, reason) || !makeFolder(folder_, reason))
        return false;
    // A new folder takes the group rights of the photo root, as its files do:
    // in an office's shared photo root the other users may write it too.
    struct stat root {};
    if (::stat(QFile::encodeName(folderOf(folder_)).constData(), &root) == 0 &&
        ::stat(QFile::encodeName(folder_).constData(), &st) == 0)
        ::chmod(QFile::encodeName(folder_).constData(), (st.st_mode & 07777) | (root.st_mode & 070));
    return true;
}

bool FolderSave::writeTemp(const QString &name, const std::function<int(int fd)> &fill, QString *reason)
{
    const QString final = folder_ + '/' + name;
    if (!ask(final, reason))
        return false;
    QString temp;
    int fd = -1, err = 0;
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        temp = temporaryName();
        fd = createOwnFile(folder_ + '/' + temp, final, &err);
        if (fd < 0 && err != EEXIST)
            break;
    }
    if (fd >= 0) {
        err = fill(fd);
        // The device starts on it at once; prepare() waits for all together.
        if (err == 0)
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        if (::close(fd) != 0 && err == 0)
            err = errno;
        if (err != 0)
            removeFile(folder_ + '/' + temp);
    }
    if (err != 0) {
        if (reason)
            *reason = germanReason(err);
        return false;
    }
    renames_.emplace_back(temp, name);
    return true;
}

bool FolderSave::put(const QString &name, const QByteArray &bytes, QString *reason)
{
    return writeTemp(name, [&bytes](int fd) { return writeAll(fd, bytes.constData(), bytes.size()); }, reason);
}

bool FolderSave::copyIn(const QString &source, const QString &name, QString *reason)
{
    // Only a regular file, never waited on: a FIFO would hold the save up.
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (reason)
            *reason = in < 0 ? germanReason(errno) : QStringLiteral("keine gewöhnliche Datei");
        if (in >= 0)
            ::close(in);
        return false;
    }
    const bool ok = writeTemp(name, [in](int out) {
        std::vector<char> buffer(1 << 20);
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 ? errno : 0;
            if (const int err = writeAll(out, buffer.data(), n))
                return err;
        }
    }, reason);
    ::close(in);
    return ok;
}

bool FolderSave::prepare(const QByteArray &content, QString *reason, QString *where)
{
    const auto fail = [&](const QString &path, int err) {
        if (err && reason)
            *reason = germanReason(err);
        if (where)
            *where = path;
        return false;
    };
    // The project file's temporary first: its device and inode go into the record.
    if (!ask(projectFile_, reason))
        return fail(projectFile_, 0);
    int err = EEXIST;
    struct stat st {};
    for (int attempt = 0; attempt < 10 && err == EEXIST; ++attempt) {
        projectTemp_ = folderOf(projectFile_) + '/' + temporaryName(QFileInfo(projectFile_).fileName());
        err = writeSynced(projectTemp_, projectFile_, content, &st);
    }
    if (err != 0) {
        projectTemp_.clear();
        return fail(folderOf(projectFile_), err);
    }
    checksum_ = checksum(content);
    if (!put(RecordName, recordText(folder_, projectFile_, quint64(st.st_dev), quint64(st.st_ino)), reason))
        return fail(folder_ + '/' + RecordName, 0);

    QStringList temps;
    for (const auto &[temp, name] : renames_)
        temps << folder_ + '/' + temp;
    if (const int failed = syncAll(temps))
        return fail(folder_, failed);

    // The journal, whole from its first byte: written aside, then renamed.
    Journal j{projectFile_, projectTemp_, checksum_, renames_, removals_};
    const QByteArray text = journalText(j);
    journalTemp_ = folder_ + '/' + temporaryName();
    if (!ask(folder_ + '/' + JournalName, reason))
        return fail(folder_ + '/' + JournalName, 0);
    err = writeSynced(journalTemp_, QString(), text);
    if (err == 0 && !moveEntry(journalTemp_, folder_ + '/' + JournalName))
        err = errno;
    if (err != 0)
        return fail(folder_, err);
    journalTemp_.clear();
    if (!syncFolder(folder_))
        return fail(folder_, errno);
    return true;
}

bool FolderSave::commit(QString *reason)
{
    // The moment that decides: from the project file's rename on, the save is done.
    if (!ask(projectFile_, reason))
        return false;
    if (!moveEntry(projectTemp_, projectFile_)) {
        if (reason)
            *reason = germanReason(errno);
        return false;
    }
    committed_ = true;
    syncFolder(folderOf(projectFile_));
    // A step cut short here is finished by the next repair from the journal.
    for (const auto &[temp, name] : renames_)
        if (!ask(folder_ + '/' + name, nullptr) || !moveEntry(folder_ + '/' + temp, folder_ + '/' + name))
            return true;
    for (const QString &name : std::as_const(removals_)) {
        if (!ask(folder_ + '/' + name, nullptr))
            return true;
        if (isPlainFile(folder_ + '/' + name))
            removeFile(folder_ + '/' + name);
    }
    if (!ask(folder_ + '/' + JournalName, nullptr))
        return true;
    removeFile(folder_ + '/' + JournalName);
    syncFolder(folder_);
    return true;
}

void FolderSave::undo()
{
    if (committed_)
        return;
    for (const auto &[temp, name] : renames_)
        removeFile(folder_ + '/' + temp);
    renames_.clear();
    if (!projectTemp_.isEmpty())
        removeFile(projectTemp_);
    if (!journalTemp_.isEmpty())
        removeFile(journalTemp_);
    if (!checksum_.isEmpty()) {
        Journal j;
        if (readJournal(folder_, &j) && j.projectTemp == projectTemp_)
            removeFile(folder_ + '/' + JournalName);
    }
    projectTemp_.clear();
    syncFolder(folder_);
}

} // namespace rendal::project
