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


QStringList filesNamedBy(const QByteArray &projectFile)
{
    const ParsedFile parsed = parse(projectFile);
    QStringList photos, names;
    // The value lines @Fotodatei1 .. @Fotodatei9.
    for (size_t index = 180; index <= 188; ++index)
        if (const auto &raw = parsed.lines.at(index))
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
