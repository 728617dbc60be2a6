/*
 * Ties a photo folder to one project file through a small text record kept in that folder, and
 * words the outcome in German for the user. Writing goes through recordText() and
 * recordProjectFile(); reading goes through readRecord(), whose result photoFolderOwner() turns
 * into an Ownership by comparing paths first and then device and inode. The question and message
 * functions take that Ownership as it is and only choose sentences from it. A second group parses
 * a project file's bytes into the photo and attachment names it holds, so that files in the folder
 * can be told apart. Nothing is cached between calls: each check asks the disk again.
 */
#include "project/ProjectFolder.h"

#include "platform/Shell.h"
#include "project/OwnFiles.h"
#include "project/ProjectFile.h"
#include "state/PhotoCaptions.h"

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
    QString path;   // relative to the project folder
    QString place;  // where the file stood when it was saved; not in the first records
    // Identity of the project file at its last save. It recognises the file after a move, when the
    // path no longer fits. A number that does not convert reads as 0 and does not reject the
    // record.
    quint64 device = 0, inode = 0;
};

// Larger than any record the program writes.
constexpr qint64 MaxRecordBytes = 64 * 1024;

// Whether the photo root's entry `name` leads to the folder `real` (its own
// name, or a link's to it).
bool leadsTo(const QString &root, const QString &name, const struct stat &real)
{
    struct stat st {};
    // The bare name test comes first, so a name with a folder part is never joined to the root.
    // stat() follows links and device and inode are compared, so a link in the photo root and the
    // folder it leads to count as the same.
    return isBareName(name) && ::stat(QFile::encodeName(root + '/' + name).constData(), &st) == 0 &&
           S_ISDIR(st.st_mode) && st.st_dev == real.st_dev && st.st_ino == real.st_ino;
}

// 0 with the record, ENOENT where there is none (or none of the program's),
// ENOTDIR with what stands under its name in `what` where that is no file,
// else the error number of reading it. Whose the entry is goes into `what`
// either way. A save names the folder after its file: the record counts only
// where its file's name leads from the photo root `root` to this folder.
int readRecord(const QString &path, const QString &root, Record *record, Ownership *what)
{
    struct stat st {}, folder {};
    // lstat() looks at the entry itself: a link standing under the record's name fails the regular
    // file test below instead of having its target read. ENOTDIR from the system becomes ENOENT
    // here, because callers take a returned ENOTDIR to mean that something else occupies the name.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOTDIR ? ENOENT : errno;
    // A failure is only remembered here. Without the folder's data the record cannot be matched to
    // its name, so it is turned down with ENOENT further down.
    const bool folderSeen = ::stat(QFile::encodeName(folderOf(path)).constData(), &folder) == 0;
    // Filled before anything is read, so that a caller can name the other user even when the
    // record turns out unreadable or is not a file.
    if (st.st_uid != ::geteuid()) {
        what->holder = ownerInWords(st.st_uid);
        what->onlyItsOwner = folderSeen && !mayReplace(folder, st);
    }
    if (!S_ISREG(st.st_mode)) {
        what->reason = entryKind(st, path);
        return ENOTDIR;
    }
    // One larger than any the program writes is not its own.
    if (st.st_size > MaxRecordBytes)
        return ENOENT;
    // The entry can change between lstat() and open(). O_NOFOLLOW makes a link put there meanwhile
    // fail with ELOOP, which counts as no record, and O_NONBLOCK keeps a named pipe from holding
    // up the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ELOOP ? ENOENT : errno;
    QByteArray bytes;
    // Reading one byte past the limit shows a file that grew after the size test: 65536 bytes are
    // still accepted, 65537 are not.
    const int err = readUpTo(fd, MaxRecordBytes + 1, &bytes);
    ::close(fd);
    if (err != 0)
        return err;
    if (bytes.size() > MaxRecordBytes)
        return ENOENT;
    // A record as written now splits into six parts: the first line, pfad, geraet, inode, ort and
    // an empty one after the last line break. Only the first four are required and their order is
    // fixed, so a record without a place still reads.
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 4 || lines[0] != RecordMagic || !lines[1].startsWith("pfad ") ||
        !lines[2].startsWith("geraet ") || !lines[3].startsWith("inode "))
        return ENOENT;
    // The offsets are the lengths of the prefixes tested above: 5 for "pfad ", 7 for "geraet ", 6
    // for "inode ".
    record->path = fromField(lines[1].mid(5));
    record->device = lines[2].mid(7).toULongLong();
    record->inode = lines[3].mid(6).toULongLong();
    const QString name = QFileInfo(record->path).fileName();
    // For a path "../../Projekte/Haus.vrx" the entry "Haus.vrx" in the photo root must lead to
    // this very folder. A folder copied under another name therefore carries a record that does
    // not count. `record` is already partly filled at this point, so callers must go by the return
    // value.
    if (record->path.isEmpty() || !folderSeen || !leadsTo(root, name, folder))
        return ENOENT;
    // Only a place of the same file name, as a save writes it, is shown.
    for (qsizetype i = 4; i < lines.size(); ++i)
        if (lines[i].startsWith("ort ")) {
            const QString place = fromField(lines[i].mid(4));
            // The cleanPath() comparison turns down a place such as "/a/../b/Haus.vrx". A place
            // that fails is left out and the record still counts; of several that pass, the last
            // one stays.
            if (QDir::isAbsolutePath(place) && QDir::cleanPath(place) == place && QFileInfo(place).fileName() == name)
                record->place = place;
        }
    return 0;
}

// A path a record gives, as a message shows it.
QString shownRecorded(const QString &path) { return shownName(QDir::toNativeSeparators(path)); }

} // namespace

// The path is relative to the folder, so it still fits when project and photos move together: for
// the folder "/p/Fotos/Haus.vrx" and the file "/p/Haus.vrx" it is "../../Haus.vrx". The place is
// absolute and serves messages only. readRecord() finds the first four lines by position, so their
// order and prefixes must change in both functions together.
QByteArray recordText(const QString &folder, const QString &projectFile, quint64 device, quint64 inode)
{
    // The place is a line of its own after the first four: earlier programs read those alone.
    return RecordMagic + "\npfad " + field(QDir(folder).relativeFilePath(projectFile)) + "\ngeraet " +
           QByteArray::number(device) + "\ninode " + QByteArray::number(inode) + "\nort " +
           field(QDir::cleanPath(QFileInfo(projectFile).absoluteFilePath())) + '\n';
}

// Takes the end of the links first, then the path linkEnd() hands back in `missing`, and last the
// cleaned absolute path. A link without a target thus still gives a path to which the record's
// name can be added.
QString realProjectFolder(const QString &folder)
{
    QString missing;
    const QString end = linkEnd(folder, nullptr, &missing);
    return !end.isEmpty() ? end : !missing.isEmpty() ? missing : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// The file falls back to the path as given when projectFileBehind() yields nothing, for instance
// because a folder stands there. The place is opened in any case, and judging the file is left to
// others.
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

// An empty result means that the path cannot serve as a project file. `reason` may be null;
// otherwise it then holds the cause, with the missing path added in brackets where linkEnd() gives
// one.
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
    // A failing lstat() is no refusal: a path where nothing stands yet comes back unchanged. Only
    // an entry that is there and is not a regular file is turned down.
    if (::lstat(QFile::encodeName(end).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return end;
    if (reason)
        *reason = S_ISDIR(st.st_mode) ? germanReason(EISDIR) : QStringLiteral("keine gewöhnliche Datei");
    return QString();
}

// The record is read from the real folder, but its name is tested from the parent of the folder as
// named. Where the photo root's entry is a link, the parent of the real folder would be the wrong
// place to look. No record and an unreadable one both give an empty string; photoFolderOwner()
// tells them apart.
QString recordedProjectFile(const QString &folderAsNamed)
{
    const QString folder = realProjectFolder(folderAsNamed);
    Record record;
    Ownership o;
    if (readRecord(folder + '/' + RecordName, folderOf(folderAsNamed), &record, &o) != 0)
        return QString();
    // The base is the real folder, not the name that led to it, because the ".." parts of the
    // stored path were counted from there.
    return QDir::cleanPath(QDir(folder).absoluteFilePath(record.path));
}

// Works in stages, since touching a network share that does not answer can block. The given places
// are probed before any link is followed, the project's photo folder before its record is read,
// and the recorded file last. Moving a step ahead of its probe would bring the wait back. nullopt
// means that no probed place failed to answer.
std::optional<Place> projectPlaceNotAnswering(const QString &photoRoot, const QString &file, const QList<Place> &more)
{
    if (const auto dead = firstNotAnswering(
            QList<Place>{Place::folder(places::PhotoRoot, photoRoot), Place::fileIn(places::ProjectFile, file)} + more))
        return dead;
    if (photoRoot.isEmpty() || file.isEmpty())
        return std::nullopt;
    // Both answered: the project's photo folder, named after the file behind
    // the links, may be a link elsewhere, and its record may name a file elsewhere.
    const QString behind = projectFileBehind(file, nullptr);
    // The name is appended without a separator, so `photoRoot` must end in a slash: "/p/Fotos/"
    // and "Haus.vrx" give "/p/Fotos/Haus.vrx".
    const QString folder = photoRoot + QFileInfo(behind.isEmpty() ? file : behind).fileName();
    if (const auto dead = firstNotAnswering({Place::folder(places::PhotoRoot, folder)}))
        return dead;
    const QString recorded = recordedProjectFile(folder);
    if (recorded.isEmpty())
        return std::nullopt;
    return firstNotAnswering({Place::fileIn(places::ProjectFile, recorded)});
}

// Decides in order: no usable record, this project's by path or identity, a recorded file that
// exists, and then why it cannot be found. With no record, `owner` keeps its initial value and
// `recorded` stays empty. Gone, Missing and Unknown are kept apart because only Gone shows that
// the file has left a folder that can still be read.
Ownership photoFolderOwner(const QString &folderAsNamed, const QString &projectFile)
{
    const QString folder = realProjectFolder(folderAsNamed);
    Ownership o;
    o.record = folder + '/' + RecordName;
    Record record;
    if (const int err = readRecord(o.record, folderOf(folderAsNamed), &record, &o)) {
        // `reason` was already filled by readRecord() with the kind of entry that stands in the
        // way.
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
    o.place = record.place;
    // Both paths are cleaned before they are compared, so "/p/a/../Haus.vrx" equals "/p/Haus.vrx".
    // Links are not resolved by this; the comparison by device and inode covers them.
    const QString mine = QDir::cleanPath(QFileInfo(projectFile).absoluteFilePath());
    struct stat me {}, theirs {};
    const bool haveMe = ::stat(QFile::encodeName(mine).constData(), &me) == 0;
    const auto isMe = [&](quint64 device, quint64 inode) {
        return haveMe && quint64(me.st_dev) == device && quint64(me.st_ino) == inode;
    };
    // Either match is enough. A file replaced by a new one keeps its path but changes its inode; a
    // file moved within its file system keeps its inode but changes its path.
    if (o.recorded == mine || isMe(record.device, record.inode)) {
        o.owner = Ownership::This;
        return o;
    }
    if (::stat(QFile::encodeName(o.recorded).constData(), &theirs) == 0) {
        // Another file that is not the one saved last proves nothing: the
        // genuine file changes its device too (a share seen from another
        // computer, a stick mounted again, a backup restored), and a record
        // may be written by hand.
        o.owner = isMe(theirs.st_dev, theirs.st_ino) ? Ownership::This
                  : quint64(theirs.st_dev) == record.device && quint64(theirs.st_ino) == record.inode
                      ? Ownership::Other
                      : Ownership::Unconfirmed;
        return o;
    }
    // Taken at once, because later calls may overwrite errno.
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
        // From here the folder's error decides, not the file's. A folder that may be entered but
        // not listed gives ENOENT for the file and EACCES here, and so ends as Unknown instead of
        // Gone.
        err = errno;
        // No folder either: a project taken to a new place, or a drive not connected. Only the user knows.
        if (err == ENOENT || err == ENOTDIR) {
            o.owner = Ownership::Missing;
            return o;
        }
    }
    o.owner = Ownership::Unknown;
    struct stat chosen {};
    // The folder named by the record may belong to another user even when the record does not.
    // othersRecordText() falls back to this owner when `holder` is empty.
    if (::stat(QFile::encodeName(itsFolder).constData(), &chosen) == 0 && chosen.st_uid != ::geteuid())
        o.chosenBy = ownerInWords(chosen.st_uid);
    o.reason = QStringLiteral("laut seiner Datei \"%1\" gehört er zur Projektdatei \"%2\", und deren Ordner \"%3\" "
                              "kann nicht gelesen werden (%4)")
                   .arg(QDir::toNativeSeparators(o.record), shownRecorded(o.recorded), shownRecorded(itsFolder),
                        germanReason(err));
    return o;
}

// Call it once the project file is in its final place: its device and inode are taken here, and a
// later replacement would leave the record with the old identity. The text goes into a temporary
// first and is then moved over the record, so a failure before the move leaves the earlier record
// as it was.
bool recordProjectFile(const QString &folderAsNamed, const QString &projectFile)
{
    const QString folder = realProjectFolder(folderAsNamed);
    struct stat st {};
    if (::stat(QFile::encodeName(projectFile).constData(), &st) != 0)
        return false;
    // Written as a save writes it: a file of the program's own that only its owner may write.
    const QString record = folder + '/' + RecordName;
    const QByteArray text =
        recordText(folder, QFileInfo(projectFile).absoluteFilePath(), quint64(st.st_dev), quint64(st.st_ino));
    QString temp;
    if (writeSyncedTemporary(folder, record, text, &temp) != 0)
        return false;
    // A folder or other special entry under the record's name is left alone and the call fails;
    // photoFolderOwner() reports such an entry as Blocked. Both failures from here on remove the
    // temporary, so that none collects in the photo folder.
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

QString otherProjectsFolderText(const QString &folder, const Ownership &o)
{
    const QString text =
        QStringLiteral("Der Fotoordner \"%1\" gehört laut seiner Datei \"%2\" zur Projektdatei \"%3\".")
            .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(o.record), shownRecorded(o.recorded));
    // In a folder without the sticky bit a colleague's save of a project of
    // the same name writes such a record too, and so may anyone of the group.
    if (o.holder.isEmpty())
        return text;
    return text + QStringLiteral(" Diese Datei hat ein anderer Benutzer geschrieben: Sie gehört %1.").arg(o.holder);
}

// Deleting the record is offered only where another user owns it. The user's own record is
// believed, and another file name is then the one way out.
QString otherProjectsWayOut(const Ownership &o, KeptBy by)
{
    // Begins in lower case because it continues a sentence, after "Bitte " or after "sonst ".
    const QString otherName = by == KeptBy::Open
                                  ? QStringLiteral("speichern Sie dieses Projekt mit \"Projekt Speichern unter ...\" "
                                                   "unter einem anderen Dateinamen.")
                              : by == KeptBy::Export
                                  ? QStringLiteral("wählen Sie mit \"Projekt Speichern unter ...\" einen anderen "
                                                   "Dateinamen; dann kann es übertragen werden.")
                                  : QStringLiteral("wählen Sie mit \"Projekt Speichern unter ...\" einen anderen "
                                                   "Dateinamen.");
    if (o.holder.isEmpty())
        return QStringLiteral("Bitte ") + otherName;
    // Where only the owner can remove the record, telling the user to delete it would lead
    // nowhere, so the sentence sends them to the owner or an administrator.
    const QString remove =
        o.onlyItsOwner ? QStringLiteral("lassen Sie die Datei \"%1\" von ihrem Besitzer oder einem Administrator "
                                        "löschen (in diesem Fotoordner können nur sie das)")
                             .arg(QDir::toNativeSeparators(o.record))
                       : QStringLiteral("löschen Sie die Datei \"%1\"").arg(QDir::toNativeSeparators(o.record));
    return QStringLiteral("Gehören die Fotos zu diesem Projekt, %1 und %2; sonst ")
               .arg(remove, by == KeptBy::Open     ? QStringLiteral("öffnen Sie das Projekt danach erneut")
                            : by == KeptBy::Export ? QStringLiteral("übertragen Sie es danach erneut")
                                                   : QStringLiteral("speichern Sie danach erneut (wurden seine Fotos "
                                                                    "beim Öffnen nicht geladen, öffnen Sie es zuvor "
                                                                    "erneut)")) +
           otherName;
}

// Needs `holder` or `chosenBy` to be filled, else the sentence names nobody. The record's owner
// goes first; the folder's owner is named only where the record is the user's own.
QString othersRecordText(const Ownership &o, KeptBy by)
{
    const QString cause =
        !o.holder.isEmpty()
            ? QStringLiteral("Die Datei \"%1\" gehört %2%3; sie kann die Ursache sein.")
                  .arg(QDir::toNativeSeparators(o.record), o.holder,
                       o.recorded.isEmpty() ? QString()
                                            : QStringLiteral(", der beim Speichern diesen Ordner gewählt hat"))
            : QStringLiteral("Der Ordner gehört %1; die Datei \"%2\" kann die Ursache sein.")
                  .arg(o.chosenBy, QDir::toNativeSeparators(o.record));
    return cause + QStringLiteral(" Gehören die Fotos zu diesem Projekt, %1; dann kann das Projekt %2 werden. "
                                  "Sonst wählen Sie mit \"Projekt Speichern unter ...\" einen anderen Dateinamen.")
                       .arg(o.onlyItsOwner ? QStringLiteral("lassen Sie die Datei von ihrem Besitzer oder einem "
                                                            "Administrator löschen (in diesem Fotoordner können nur "
                                                            "sie das)")
                                           : QStringLiteral("löschen Sie die Datei"),
                            by == KeptBy::Export ? QStringLiteral("übertragen") : QStringLiteral("gespeichert"));
}

// For a project whose photo slots are empty only because the open left them out. A save would take
// those empty slots for the project's real state.
QString withheldPhotosText(const QString &folder)
{
    return QStringLiteral("Das Projekt wurde nicht gespeichert. Die Fotos und Anlagen seines Fotoordners \"%1\" wurden "
                          "beim Öffnen nicht geladen; ein Speichern würde sie jetzt aus dem Fotoordner entfernen. "
                          "Öffnen Sie das Projekt erneut, damit sie geladen werden; sonst wählen Sie mit \"Projekt "
                          "Speichern unter ...\" einen anderen Dateinamen.")
        .arg(QDir::toNativeSeparators(folder));
}

namespace {

// The recorded file as the question and the answers name it: a file that
// exists by its path; one found nowhere by the place the record keeps, or as
// the one saved last with the photos.
QString recordedInWords(const Ownership &o, const char *article)
{
    // The article comes from the caller because its case depends on the sentence: "Die" as
    // subject, "der" after "bleibt ... zugeordnet". For Missing the resolved path is not shown,
    // since it is worked out from where the folder stands now and may never have existed; the
    // stored place is what the user can recognise.
    if (o.owner == Ownership::Missing && o.place.isEmpty())
        return QStringLiteral("%1 Projektdatei, mit der die Fotos zuletzt gespeichert wurden").arg(QLatin1String(article));
    return QStringLiteral("%1 Projektdatei \"%2\"")
        .arg(QLatin1String(article), shownRecorded(o.owner == Ownership::Missing ? o.place : o.recorded));
}

// Whether the file the photos were saved with last still stands, readable,
// where the record says it stood (the project was copied, not moved): then
// it is not out of reach, and no message says it may be.
bool placeStands(const Ownership &o)
{
    struct stat there {};
    // The disk is asked only for Missing with a known place. A file that exists but cannot be read
    // does not count as standing, because the text built on this says that it can be read.
    return o.owner == Ownership::Missing && !o.place.isEmpty() &&
           ::stat(QFile::encodeName(o.place).constData(), &there) == 0 && S_ISREG(there.st_mode) &&
           ::access(QFile::encodeName(o.place).constData(), R_OK) == 0;
}

} // namespace

// Meant for Missing and Unconfirmed: any other owner would get the wording of the last branch.
// `keeps` says whether "Ja" leaves the folder's photos in place or replaces them with the
// project's. `opening` matters in the last branch alone, where it goes before `keeps`.
QString folderQuestion(const QString &folder, const Ownership &o, const QString &file, bool keeps, bool opening)
{
    const QString shownFolder = QDir::toNativeSeparators(folder), record = QDir::toNativeSeparators(o.record);
    const QString mine = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(file).absoluteFilePath()));
    QString text;
    // Must come before the test for Missing, which is true in this case as well and would claim
    // that the file cannot be found.
    if (placeStands(o)) {
        text = QStringLiteral("Die Fotos im Fotoordner \"%1\" wurden laut seiner Datei \"%2\" zuletzt mit der "
                              "Projektdatei \"%3\" gespeichert. Diese Datei besteht und kann gelesen werden.")
                   .arg(shownFolder, record, shownRecorded(o.place)) +
               (keeps ? QStringLiteral("\n\"Ja\": Die Fotos bleiben bei der Projektdatei \"%1\", und der Fotoordner "
                                       "gehört von nun an zu ihr.")
                            .arg(mine)
                      : QStringLiteral("\n\"Ja\": Der Fotoordner gehört von nun an zur Projektdatei \"%1\", und "
                                       "seine Fotos werden durch die Fotos dieses Projekts ersetzt.")
                            .arg(mine)) +
               QStringLiteral("\n\"Nein\": Der Fotoordner bleibt der Projektdatei \"%1\" zugeordnet; es wird nichts "
                              "gespeichert.")
                   .arg(shownRecorded(o.place));
    } else if (o.owner == Ownership::Missing) {
        text = (o.place.isEmpty()
                    ? QStringLiteral("Die Fotos im Fotoordner \"%1\" wurden laut seiner Datei \"%2\" zuletzt mit "
                                     "einer Projektdatei an einem anderen Ort gespeichert; sie wird von hier aus nicht "
                                     "gefunden.")
                          .arg(shownFolder, record)
                    : QStringLiteral("Die Fotos im Fotoordner \"%1\" wurden laut seiner Datei \"%2\" zuletzt mit "
                                     "der Projektdatei \"%3\" gespeichert; sie wird von hier aus nicht gefunden.")
                          .arg(shownFolder, record, shownRecorded(o.place))) +
               (keeps ? QStringLiteral("\n\"Ja\": Das Projekt wurde an einen neuen Ort verschoben oder kopiert, und "
                                       "seine Fotos sind hier; sie bleiben bei der Projektdatei \"%1\", und der "
                                       "Fotoordner gehört von nun an zu ihr.")
                            .arg(mine)
                      : QStringLiteral("\n\"Ja\": Der Fotoordner gehört von nun an zur Projektdatei \"%1\", und "
                                       "seine Fotos werden durch die Fotos dieses Projekts ersetzt.")
                            .arg(mine)) +
               QStringLiteral("\n\"Nein\": %1 ist nur nicht erreichbar (ein Laufwerk oder eine Netzfreigabe ist "
                              "nicht verbunden); es wird nichts gespeichert.")
                   .arg(recordedInWords(o, "Die"));
    } else {
        // "%2" stands twice and the record's path fills both. All values go into one arg() call,
        // so a path that itself contains "%1" is not filled in again, as it would be with chained
        // calls.
        text = QStringLiteral("Der Fotoordner \"%1\" gehört laut seiner Datei \"%2\" zur Projektdatei \"%3\". Diese "
                              "Projektdatei besteht, ist aber nicht die Datei, die zuletzt mit diesen Fotos gespeichert "
                              "wurde: Sie wurde ersetzt oder aus einer Sicherung zurückgeholt, ihr Laufwerk ist jetzt "
                              "anders eingebunden, oder die Datei \"%2\" wurde von Hand geändert.")
                   .arg(shownFolder, record, shownRecorded(o.recorded)) +
               (opening ? QStringLiteral("\n\"Ja\": Die Fotos gehören zu diesem Projekt und werden geladen; mit dem "
                                         "nächsten Speichern gehört der Fotoordner zur Projektdatei \"%1\".")
                              .arg(mine)
                : keeps ? QStringLiteral("\n\"Ja\": Die Fotos gehören zu diesem Projekt; sie bleiben bei der "
                                         "Projektdatei \"%1\", und der Fotoordner gehört von nun an zu ihr.")
                              .arg(mine)
                        : QStringLiteral("\n\"Ja\": Der Fotoordner gehört von nun an zur Projektdatei \"%1\", und "
                                         "seine Fotos werden durch die Fotos dieses Projekts ersetzt.")
                              .arg(mine)) +
               QStringLiteral("\n\"Nein\": Der Fotoordner bleibt der Projektdatei \"%1\" zugeordnet; %2.")
                   .arg(shownRecorded(o.recorded),
                        opening ? QStringLiteral("seine Fotos und Anlagen werden nicht geladen")
                                : QStringLiteral("es wird nichts gespeichert"));
    }
    return text + (keeps ? QStringLiteral("\nSollen die Fotos bei diesem Projekt bleiben?")
                         : QStringLiteral("\nSoll der Fotoordner zu dieser Projektdatei gehören?"));
}

// For an open the wording depends on `by` alone; for a save or an export it depends on why the
// folder could not be claimed. Only KeptBy::Open leaves out that the project was not saved, as
// nothing was to be saved then.
QString folderKeptText(const QString &folder, const Ownership &o, KeptBy by)
{
    const QString kept = QStringLiteral("Der Fotoordner \"%1\" bleibt laut seiner Datei \"%2\" %3 zugeordnet.")
                             .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(o.record),
                                  recordedInWords(o, "der"));
    const QString otherName =
        QStringLiteral("wählen Sie mit \"Projekt Speichern unter ...\" einen anderen Dateinamen.");
    switch (by) {
    case KeptBy::Open:
        return kept + QStringLiteral(" Seine Fotos und Anlagen wurden nicht geladen; ihre Plätze bleiben leer. Gehören "
                                     "die Fotos zu diesem Projekt, öffnen Sie es erneut und antworten Sie \"Ja\"; sonst "
                                     "speichern Sie es mit \"Projekt Speichern unter ...\" unter einem anderen "
                                     "Dateinamen.");
    case KeptBy::OpensAnswer:
        return QStringLiteral("Das Projekt wurde nicht gespeichert. ") + kept +
               QStringLiteral(" Seine Fotos wurden beim Öffnen nicht geladen. Gehören sie zu diesem Projekt, öffnen Sie "
                              "es erneut und antworten Sie \"Ja\"; sonst ") +
               otherName;
    case KeptBy::Save:
    case KeptBy::Export:
        break;
    }
    // Asks the disk anew, so the advice follows what stands there now, even if that changed since
    // the question was put. As in folderQuestion(), it has to precede the test for Missing.
    if (placeStands(o))
        return QStringLiteral("Das Projekt wurde nicht gespeichert. ") + kept +
               QStringLiteral(" Gehören die Fotos zu diesem Projekt, speichern Sie erneut und antworten Sie \"Ja\". "
                              "Sonst ") +
               otherName;
    if (o.owner == Ownership::Missing)
        return QStringLiteral("Das Projekt wurde nicht gespeichert. ") + kept +
               QStringLiteral(" Ist diese nur nicht erreichbar, speichern Sie erneut, sobald sie es ist; wurde das "
                              "Projekt verschoben oder kopiert, speichern Sie erneut und antworten Sie \"Ja\". Sonst ") +
               otherName;
    return QStringLiteral("Das Projekt wurde nicht gespeichert. ") + kept + QStringLiteral(" Bitte ") + otherName;
}

// Works on parse() alone, without the tests of check(), so names in damaged or foreign files
// arrive here unfiltered; the bare name tests below do that work. Array index 0 is slot 1: value
// lines fill indexes 0 to 8, the photo section 9 to 19.
NamedCopies copiesNamedBy(const QByteArray &projectFile)
{
    NamedCopies named;
    const ParsedFile parsed = parse(projectFile);
    // Slots 1-9: their file names and captions stand in the value lines,
    // counted from 0 as the file's lines are.
    for (size_t slot = 0; slot < 9; ++slot) {
        named.photos.at(slot) = parsed.lines.at(180 + slot).value_or(QString());
        named.captions.at(slot) = parsed.lines.at(242 + slot).value_or(QString());
    }
    if (parsed.hasSections) {
        const Sections sections = decodeSections(parsed.sections);
        if (sections.photos)
            for (size_t i = 0; i < size_t(PhotoSlotsInSections); ++i) {
                // Entry 0 of the section is slot 10 and goes to index 9; entry 10 is slot 20 and
                // goes to index 19. Without the section these slots stay empty.
                named.photos.at(9 + i) = sections.photos->names.at(i);
                named.captions.at(9 + i) = sections.photos->captions.at(i);
            }
        QStringList entries;
        for (const auto &list : sections.attachments)
            if (list)
                entries << *list;
        if (sections.drainagePlan)
            entries << *sections.drainagePlan;
        for (const QString &entry : std::as_const(entries)) {
            // An attachment entry is cut down to its last part, so "Plaene/lage.pdf" and
            // "lage.pdf" name the same copy and are listed once.
            const QString name = bareFileName(entry);
            if (!name.isEmpty() && isBareFileName(name) && !named.attachments.contains(name))
                named.attachments << name;
        }
    }
    // A photo name with a folder part is emptied, not shortened as attachments are. The entry
    // itself stays, because the index is the slot number.
    for (QString &photo : named.photos)
        if (!isBareFileName(photo))
            photo.clear();
    return named;
}

// Gives names as they stand in the photo folder: a photo "haus.jpg" yields "Print_haus.jpg" and
// "Full_haus.jpg", an attachment its plain name. A photo used in two slots is listed once. The
// record and the journal are not among them; isProgramsOwn() recognises those.
QStringList filesNamedBy(const QByteArray &projectFile)
{
    const NamedCopies copies = copiesNamedBy(projectFile);
    QStringList named = copies.attachments;
    // An empty slot names nothing.
    for (const QString &photo : copies.photos)
        if (!photo.isEmpty())
            for (const QString &name : {QStringLiteral("Print_") + photo, QStringLiteral("Full_") + photo})
                if (!named.contains(name))
                    named << name;
    return named;
}

// Tests the program's own two files first, then the photo prefixes, then attachments. Whatever
// matches none is described as an attachment the project no longer has, so a stray file gets a
// description too.
QString copyInWords(const QString &name, const NamedCopies &named)
{
    const QString file = shownName(name);
    if (name == RecordName)
        return QStringLiteral("die Datei, die festhält, zu welcher Projektdatei der Fotoordner gehört (%1)").arg(file);
    if (name == JournalName)
        return QStringLiteral("das Protokoll des Speicherns (%1)").arg(file);
    for (const QString &prefix : {QStringLiteral("Print_"), QStringLiteral("Full_")}) {
        if (!name.startsWith(prefix))
            continue;
        // Index 9 is worded as photo 10. Where two slots hold the same name, the first one and its
        // caption are used. Empty slots are skipped, as the bare prefix would otherwise match a
        // file called just "Print_".
        for (size_t slot = 0; slot < named.photos.size(); ++slot)
            if (!named.photos.at(slot).isEmpty() && prefix + named.photos.at(slot) == name)
                return QStringLiteral("%1 (%2)").arg(photoInWords(int(slot) + 1, named.captions.at(slot)), file);
        return QStringLiteral("ein Foto, das das Projekt nicht mehr enthält (%1)").arg(file);
    }
    if (named.attachments.contains(name))
        return QStringLiteral("Anlage \"%1\"").arg(file);
    return QStringLiteral("eine Anlage, die das Projekt nicht mehr enthält (%1)").arg(file);
}

} // namespace rendal::project
