#include "project/ProjectFolder.h"

#include "platform/Shell.h"
#include "project/OwnFiles.h"
#include "project/ProjectFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::project {
using namespace files;
namespace {

// The first line: only a file that begins so is the program's.
const QByteArray RecordMagic = QByteArrayLiteral("rendal-projektdatei 1");

// --- The record: which project file a project folder belongs to --------------

struct Record {
    QString path;  // relative to the project folder
    quint64 device = 0, inode = 0;
};


// Larger than any record the program writes.
constexpr qint64 MaxRecordBytes = 64 * 1024;

// 0 with the record, ENOENT where there is none (or none of the program's),
// ENOTDIR with what stands under its name (and whose it is) in `what` where that is no file,
// else the error number of reading it.
int readRecord(const QString &path, const QString &folderName, Record *record, Ownership *what)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOTDIR ? ENOENT : errno;
    if (!S_ISREG(st.st_mode)) {
        what->reason = entryKind(st, path);
        if (st.st_uid != ::geteuid())
            what->holder = ownerInWords(st.st_uid);
        return ENOTDIR;
    }
    // One larger than any the program writes is not its own.
    if (st.st_size > MaxRecordBytes)
        return ENOENT;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP ? ENOENT : errno;
    QByteArray bytes;
    const int err = readUpTo(fd, MaxRecordBytes + 1, &bytes);
    ::close(fd);
    if (err != 0)
        return err;
    if (bytes.size() > MaxRecordBytes)
        return ENOENT;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 4 || lines[0] != RecordMagic || !lines[1].startsWith("pfad ") ||
        !lines[2].startsWith("geraet ") || !lines[3].startsWith("inode "))
        return ENOENT;
    record->path = fromField(lines[1].mid(5));
    record->device = lines[2].mid(7).toULongLong();
    record->inode = lines[3].mid(6).toULongLong();
    // A save names the folder after its file: a record of another name is none of its.
    return record->path.isEmpty() || QFileInfo(record->path).fileName() != folderName ? ENOENT : 0;
}

} // namespace

QByteArray recordText(const QString &folder, const QString &projectFile, quint64 device, quint64 inode)
{
    return RecordMagic + "\npfad " + field(QDir(folder).relativeFilePath(projectFile)) + "\ngeraet " +
           QByteArray::number(device) + "\ninode " + QByteArray::number(inode) + '\n';
}

QString realProjectFolder(const QString &folder)
{
    QString missing;
    const QString end = linkEnd(folder, nullptr, &missing);
    return !end.isEmpty() ? end : !missing.isEmpty() ? missing : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

ProjectPlace projectPlace(const OpenFolder &photoRoot, const QString &name, const QString &path)
{
    const QString behind = projectFileBehind(path, nullptr);
    const QString file = behind.isEmpty() ? QFileInfo(path).absoluteFilePath() : behind;
    return openProjectPlace(photoRoot, name, file, realProjectFolder(photoRoot.pathOf(name)));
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
    o.record = folder + '/' + RecordName;
    Record record;
    if (const int err = readRecord(o.record, QFileInfo(folderAsNamed).fileName(), &record, &o)) {
        if (err == ENOTDIR) {
            o.owner = Ownership::Blocked;
        } else if (err != ENOENT) {
            o.owner = Ownership::Unknown;
            o.reason = QStringLiteral("seine Datei \"%1\", die festhält, zu welcher Projektdatei er gehört, kann "
                                      "nicht gelesen werden (%2)")
                           .arg(QDir::toNativeSeparators(o.record), germanReason(err));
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
    if (err == ENOENT || err == ENOTDIR) {
        // Gone only where its folder answers: a share offline is no file moved away.
        DIR *dir = ::opendir(QFile::encodeName(itsFolder).constData());
        if (dir) {
            ::closedir(dir);
            o.owner = Ownership::Gone;
            return o;
        }
        err = errno;
        // No folder either: a project taken to a new place, or a drive not connected. Only the user knows.
        if (err == ENOENT || err == ENOTDIR) {
            o.owner = Ownership::Missing;
            return o;
        }
    }
    o.owner = Ownership::Unknown;
    o.reason = QStringLiteral("laut seiner Datei \"%1\" gehört er zur Projektdatei \"%2\", und deren Ordner \"%3\" "
                              "kann nicht gelesen werden (%4)")
                   .arg(QDir::toNativeSeparators(o.record), QDir::toNativeSeparators(o.recorded),
                        QDir::toNativeSeparators(itsFolder), germanReason(err));
    return o;
}

bool recordProjectFile(const QString &folderAsNamed, const QString &projectFile)
{
    const QString folder = realProjectFolder(folderAsNamed);
    struct stat st {};
    if (::stat(QFile::encodeName(projectFile).constData(), &st) != 0)
        return false;
    // Written as a save writes it: a file of the program's own with the folder's group rights.
    const QString record = folder + '/' + RecordName;
    const QByteArray text =
        recordText(folder, QFileInfo(projectFile).absoluteFilePath(), quint64(st.st_dev), quint64(st.st_ino));
    QString temp;
    if (writeSyncedTemporary(folder, record, text, &temp) != 0)
        return false;
    if (!isPlainFile(record) && present(record)) {
        removeFile(temp);
        return false;
    }
    if (!moveEntry(temp, record)) {
        removeFile(temp);
        return false;
    }
    syncFolder(folder);
    return true;
}

QString otherProjectsFolderText(const QString &folder, const QString &recorded)
{
    return QStringLiteral("Der Fotoordner \"%1\" gehört zur Projektdatei \"%2\".")
        .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(recorded));
}


QStringList filesNamedBy(const QByteArray &projectFile)
{
    const ParsedFile parsed = parse(projectFile);
    QStringList photos, names;
    // The value lines of slots 1-9, counted from 0 as the file's lines are.
    for (size_t line = 180; line <= 188; ++line)
        if (const auto &raw = parsed.lines.at(line))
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
    // An empty slot names nothing.
    for (const QString &photo : std::as_const(photos))
        if (!photo.isEmpty() && isBareFileName(photo))
            names << QStringLiteral("Print_") + photo << QStringLiteral("Full_") + photo;
    QStringList named;
    for (const QString &name : std::as_const(names))
        if (!name.isEmpty() && isBareFileName(name) && !named.contains(name))
            named << name;
    return named;
}

} // namespace rendal::project
