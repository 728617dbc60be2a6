#include "project/FolderSave.h"

#include "platform/Shell.h"
#include "project/EarlierSave.h"
#include "project/OwnFiles.h"
#include "project/ProjectFolder.h"
#include "project/SaveJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::project {
using namespace files;
namespace repair {

// The journal names the project file relative to the photo folder, as the
// record does, with what the file was before and will be after the save; the
// first version named both by absolute path alone.
const QByteArray JournalMagic = QByteArrayLiteral("rendal-speichern 2");
const QByteArray FirstJournalMagic = QByteArrayLiteral("rendal-speichern 1");
// Larger than any project file the open reads.
constexpr qint64 MaxProjectFileBytes = 256LL * 1024 * 1024;
constexpr qint64 MaxJournalBytes = 16LL * 1024 * 1024;

qint64 modifiedNs(const struct stat &st) { return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

FileId idOf(const struct stat &st)
{
    return FileId{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), modifiedNs(st)};
}

bool sameFile(const FileId &id, const struct stat &st)
{
    return id.known() && quint64(st.st_dev) == id.device && quint64(st.st_ino) == id.inode;
}

bool unchanged(const FileId &id, const struct stat &st)
{
    return sameFile(id, st) && qint64(st.st_size) == id.size && modifiedNs(st) == id.modifiedNs;
}

// The same entry: one device and inode.
bool sameEntry(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A temporary of the folder's: the prefix, 16 random characters, nothing else.
bool isFolderTemporary(const QString &name)
{
    QString forName;
    return isBareName(name) && isProgramTemporary(name, &forName) && forName.isEmpty();
}

// The temporary of the project file `fileName`, beside it.
bool isProjectTemporary(const QString &name, const QString &fileName)
{
    QString forName;
    return isBareName(name) && isProgramTemporary(name, &forName) && forName == fileName;
}

} // namespace repair

namespace repair {

QByteArray idText(const FileId &id)
{
    return QByteArray::number(id.device) + ' ' + QByteArray::number(id.inode) + ' ' + QByteArray::number(id.size) +
           ' ' + QByteArray::number(id.modifiedNs);
}

bool idFrom(const QList<QByteArray> &parts, qsizetype at, FileId *id)
{
    if (parts.size() < at + 4)
        return false;
    bool ok[4] = {};
    id->device = parts[at].toULongLong(&ok[0]);
    id->inode = parts[at + 1].toULongLong(&ok[1]);
    id->size = parts[at + 2].toLongLong(&ok[2]);
    id->modifiedNs = parts[at + 3].toLongLong(&ok[3]);
    return ok[0] && ok[1] && ok[2] && ok[3];
}

QByteArray journalText(const Journal &j)
{
    QByteArray text = JournalMagic + "\nprojekt " + field(j.projectFile) + ' ' + field(j.projectTemp) + '\n';
    text += j.before.known() ? "alt " + idText(j.before) + '\n' : QByteArray("alt -\n");
    if (!j.checksum.isEmpty())
        text += "neu " + idText(j.after) + ' ' + j.checksum + '\n';
    if (j.madeFolder)
        text += "angelegt\n";
    for (const auto &[temp, name] : j.renames)
        text += "umbenennen " + field(temp) + ' ' + field(name) + '\n';
    for (const auto &[name, id] : j.removals)
        text += "entfernen " + field(name) + ' ' + idText(id) + '\n';
    return text;
}

// The folder's journal: None where there is none, Foreign where what stands
// under its name is not one of the program's journals (`st` says what it is).
JournalFound readJournal(int dirfd, Journal *j, struct stat *st)
{
    const int fd = ::openat(dirfd, QFile::encodeName(JournalName).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return JournalFound::None;
        ::fstatat(dirfd, QFile::encodeName(JournalName).constData(), st, AT_SYMLINK_NOFOLLOW);
        return JournalFound::Foreign;
    }
    QByteArray bytes;
    const bool regular = ::fstat(fd, st) == 0 && S_ISREG(st->st_mode) && st->st_size <= MaxJournalBytes &&
                         readUpTo(fd, st->st_size, &bytes) == 0;
    ::close(fd);
    if (!regular)
        return JournalFound::Foreign;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 2 || (lines[0] != JournalMagic && lines[0] != FirstJournalMagic))
        return JournalFound::Foreign;
    j->version = lines[0] == JournalMagic ? 2 : 1;
    const QList<QByteArray> head = lines[1].split(' ');
    if (j->version == 1) {
        // The first version: absolute paths and the new file's checksum.
        if (head.size() != 4 || head[0] != "projekt")
            return JournalFound::Foreign;
        j->projectFile = fromField(head[1]);
        const QString temp = fromField(head[2]);
        j->projectTemp = folderOf(temp) == folderOf(j->projectFile) ? QFileInfo(temp).fileName() : temp;
        j->checksum = head[3];
    } else {
        if (head.size() != 3 || head[0] != "projekt")
            return JournalFound::Foreign;
        j->projectFile = fromField(head[1]);
        j->projectTemp = fromField(head[2]);
    }
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> parts = lines[i].split(' ');
        FileId id;
        if (lines[i].isEmpty() && i == lines.size() - 1)
            continue;
        if (j->version == 2 && parts.size() == 2 && parts[0] == "alt" && parts[1] == "-" && i == 2)
            continue;
        if (j->version == 2 && parts.size() == 5 && parts[0] == "alt" && i == 2 && idFrom(parts, 1, &id)) {
            j->before = id;
        } else if (j->version == 2 && parts.size() == 6 && parts[0] == "neu" && idFrom(parts, 1, &id)) {
            j->after = id;
            j->checksum = parts[5];
        } else if (j->version == 2 && lines[i] == "angelegt") {
            j->madeFolder = true;
        } else if (parts.size() == 3 && parts[0] == "umbenennen") {
            j->renames.emplace_back(fromField(parts[1]), fromField(parts[2]));
        } else if (j->version == 2 && parts.size() == 6 && parts[0] == "entfernen" && idFrom(parts, 2, &id)) {
            j->removals.emplace_back(fromField(parts[1]), id);
        } else if (j->version == 1 && parts.size() == 2 && parts[0] == "entfernen") {
            // Without what the file was, a removal is not done: a leftover copy costs room only.
        } else {
            j->odd << QStringLiteral("die Zeile \"%1\", die dieses Programm nicht kennt")
                          .arg(shownName(QString::fromUtf8(lines[i].left(200))));
        }
    }
    return JournalFound::Read;
}

// --- The repair's file steps ------------------------------------------------------

// A file of an opened folder, as the repair reads it; empty where it is none.
QByteArray readIn(const OpenFolder &folder, const QString &name)
{
    QByteArray bytes;
    folder.read(name, MaxProjectFileBytes, &bytes);
    return bytes;
}

// Whether `uid` may write `folder` by its owner, group and mode: his own
// groups as the system lists them for his name; a uid without an account
// counts with the journal's group alone, which its writer made it with.
bool mayWrite(uid_t uid, gid_t fileGroup, const struct stat &folder)
{
    if (uid == 0)
        return true;
    if (folder.st_uid == uid)
        return (folder.st_mode & S_IWUSR) != 0;
    bool member = false;
    if (const passwd *pw = ::getpwuid(uid)) {
        std::vector<gid_t> groups(64);
        int count = int(groups.size());
        if (::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count) < 0) {
            groups.resize(count);
            ::getgrouplist(pw->pw_name, pw->pw_gid, groups.data(), &count);
        }
        groups.resize(std::max(count, 0));
        member = std::find(groups.begin(), groups.end(), folder.st_gid) != groups.end();
    } else {
        member = fileGroup == folder.st_gid;
    }
    return (folder.st_mode & (member ? S_IWGRP : S_IWOTH)) != 0;
}

// Whether the file `st`, standing at a temporary's name in `folder`, may be
// the program's temporary: a regular file, and where another user may
// rename in the folder, one last changed by a write, as the program leaves
// each of them (its change time is its modification time). A rename or a
// new link since gives it a later change time, which no one can set back:
// one of this user's files a colleague put at a temporary's name stays as
// it is. (So does a temporary copied with its times, as a backup restores
// it; in a folder only this user may change, that one goes.)
bool asTheProgramLeftIt(const OpenFolder &folder, const struct stat &st)
{
    return S_ISREG(st.st_mode) &&
           (!othersMayRename(folder.st()) ||
            (st.st_ctim.tv_sec == st.st_mtim.tv_sec && st.st_ctim.tv_nsec == st.st_mtim.tv_nsec));
}

// Removes the program's temporaries in the folder that `take` picks: what a
// save cut short before its journal left, or the journal's own temporary.
// Whether one was removed.
bool sweep(const OpenFolder &folder, const std::function<bool(const QString &)> &take, Steps &steps)
{
    QStringList names;
    int err = 0;
    if (!folder.ok() || !folder.names(&names, &err))
        return false;
    struct stat st {};
    bool removed = false;
    for (const QString &name : std::as_const(names))
        if (take(name) && folder.look(name, &st) && asTheProgramLeftIt(folder, st) && steps.mayTouch(folder, st) &&
            steps.remove(folder, name))
            removed = true;
    return removed;
}

// The folder's temporaries but those `keep` names; whether one was removed.
bool sweepFolder(const OpenFolder &folder, const QStringList &keep, Steps &steps)
{
    return sweep(folder, [&](const QString &name) { return isFolderTemporary(name) && !keep.contains(name); },
                 steps);
}

// Beside a project file only its own temporaries: another file's may be written right now.
void sweepBeside(const OpenFolder &folder, const QString &fileName, const QString &keep, Steps &steps)
{
    sweep(folder, [&](const QString &name) { return name != keep && isProjectTemporary(name, fileName); }, steps);
}

// What a settled or left journal still holds: its temporaries stay with it.
QStringList temporariesOf(const Journal &j)
{
    QStringList names;
    for (const auto &[temp, name] : j.renames)
        names << temp;
    return names;
}

QString shownList(const QStringList &items) { return items.join(QStringLiteral(", ")); }

// A step of a journal the repair does not take, in words: the file it names,
// what it asks for, and why not.
QString renameNotTaken(const QString &temp, const QString &name, const QString &why)
{
    return QStringLiteral("\"%1\" soll in \"%2\" umbenannt werden (%3)").arg(shownName(temp), shownName(name), why);
}
QString removalNotTaken(const QString &name, const QString &why)
{
    return QStringLiteral("\"%1\" soll entfernt werden (%2)").arg(shownName(name), why);
}
const QString NotATemporary = QStringLiteral("das ist kein Name einer Zwischendatei dieses Programms");
const QString NotInTheFolder = QStringLiteral("das ist kein Name einer Datei im Fotoordner");
const QString NotRemoved = QStringLiteral("sie lässt sich nicht entfernen");

QString journalShown(const QString &folder) { return QDir::toNativeSeparators(folder + '/' + JournalName); }

// The files a save moves into place and removes after its project file's
// rename, where `finished` (the project file now) names them.
void completeSteps(const OpenFolder &folder, const Journal &j, const QByteArray &finished, Steps &steps,
                   QStringList *odd, QStringList *notInPlace, const struct stat *journal)
{
    QStringList named = filesNamedBy(finished);
    named << RecordName;
    struct stat ts {}, ns {};
    for (const auto &[temp, name] : j.renames) {
        if (!isFolderTemporary(temp) || !isBareName(name) || !named.contains(name)) {
            *odd << renameNotTaken(temp, name,
                                   !isFolderTemporary(temp) ? NotATemporary
                                   : !isBareName(name)      ? NotInTheFolder
                                                            : QStringLiteral("die Projektdatei nennt keine Datei "
                                                                             "dieses Namens"));
            continue;
        }
        if (!folder.look(temp, &ts))
            continue;  // moved into place before the cut
        const bool standing = folder.look(name, &ns);
        QString why;
        if (!S_ISREG(ts.st_mode)) {
            why = QStringLiteral("die Zwischendatei ist keine gewöhnliche Datei");
        } else if (standing && !S_ISREG(ns.st_mode)) {
            why = QStringLiteral("an ihrer Stelle steht %1").arg(entryKind(ns, folder.pathOf(name)));
        } else if (!steps.mayTouch(folder, ts)) {
            why = steps.refusal(folder, ts);
        } else if (standing && !steps.mayTouch(folder, ns)) {
            why = steps.refusal(folder, ns);
        } else if (steps.rename(folder, temp, name, &why)) {
            continue;
        }
        *odd << renameNotTaken(temp, name, why);
        *notInPlace << QStringLiteral("%1 (%2)").arg(name, why);
    }
    for (const auto &[name, id] : j.removals) {
        if (!isBareName(name) || named.contains(name) || isProgramsOwn(name)) {
            *odd << removalNotTaken(name, !isBareName(name)     ? NotInTheFolder
                                          : named.contains(name) ? QStringLiteral("die Projektdatei nennt diese Datei")
                                                                 : QStringLiteral("das ist eine Datei dieses Programms"));
            continue;
        }
        // Only the very copy the save dropped; anything else under its name
        // stays. What a repair removes is its journal writer's own: a copy of
        // another user's the save dropped stays as a leftover, which costs room only.
        if (!folder.look(name, &ns) || !S_ISREG(ns.st_mode) || !unchanged(id, ns) ||
            (journal && ns.st_uid != journal->st_uid))
            continue;
        if (!steps.mayTouch(folder, ns))
            *odd << removalNotTaken(name, steps.refusal(folder, ns));
        else if (!steps.remove(folder, name))
            *odd << removalNotTaken(name, NotRemoved);
    }
}

// What a save wrote into the folder before its project file's rename, removed.
void discardSteps(const OpenFolder &folder, const QString &fileName, const Journal &j, Steps &steps,
                  QStringList *odd)
{
    struct stat st {};
    for (const auto &[temp, name] : j.renames) {
        if (!isFolderTemporary(temp)) {
            *odd << removalNotTaken(temp, NotATemporary);
            continue;
        }
        // Gone, or what stands there now is not the save's.
        if (!folder.look(temp, &st) || (S_ISREG(st.st_mode) && !asTheProgramLeftIt(folder, st)))
            continue;
        if (!S_ISREG(st.st_mode))
            *odd << removalNotTaken(temp, QStringLiteral("das ist keine gewöhnliche Datei"));
        else if (!steps.mayTouch(folder, st))
            *odd << removalNotTaken(temp, steps.refusal(folder, st));
        else if (!steps.remove(folder, temp))
            *odd << removalNotTaken(temp, NotRemoved);
    }
    if (!j.projectTemp.isEmpty() && !isProjectTemporary(j.projectTemp, fileName))
        *odd << QStringLiteral("die Zwischendatei \"%1\" der Projektdatei soll entfernt werden (das ist kein Name "
                               "einer Zwischendatei dieses Programms für die Projektdatei)")
                    .arg(shownName(j.projectTemp));
}

// The project file's temporary of an undone save, removed; whether none of
// the save's stands there now.
bool discardProjectTemporary(const OpenFolder &beside, const Journal &j, Steps &steps)
{
    struct stat st {};
    if (!beside.look(j.projectTemp, &st))
        return errno == ENOENT;
    return !asTheProgramLeftIt(beside, st) || (steps.mayTouch(beside, st) && steps.remove(beside, j.projectTemp));
}

// Writes the journal `text` into `folder`, whole from its first byte: aside
// under a temporary of its own (named in `temp` meanwhile), onto the device,
// then renamed over the journal; `written` receives what it is. Writable by
// this user alone, for the repair trusts no one else's steps. 0 or the error
// number.
int writeJournalFile(const OpenFolder &folder, const QByteArray &text, QString *temp, struct stat *written)
{
    int err = 0;
    const int fd = createTemporaryIn(folder, QString(), temp, &err, Rights::OwnerWritesOnly);
    if (fd >= 0) {
        err = writeAll(fd, text.constData(), text.size());
        if (err == 0 && (::fsync(fd) != 0 || ::fstat(fd, written) != 0))
            err = errno;
        if (::close(fd) != 0 && err == 0)
            err = errno;
        if (err == 0 && !folder.rename(*temp, JournalName))
            err = errno;
        if (err != 0)
            folder.remove(*temp);
        temp->clear();
    }
    if (err == 0 && !folder.sync())
        err = errno;
    return err;
}

bool markUndone(const OpenFolder &folder, Journal j, const struct stat &journal, Steps &steps)
{
    if (j.checksum.isEmpty())
        return true;
    if (!steps.mayTouch(folder, journal) || !steps.ask(folder.pathOf(JournalName)))
        return false;
    j.checksum.clear();
    j.after = FileId();
    QString temp;
    struct stat written {};
    return writeJournalFile(folder, journalText(j), &temp, &written) == 0;
}

// Whether the project file's temporary named by the journal stands beside
// the file as the save wrote it.
bool saveTemporaryStands(const OpenFolder &beside, const Journal &j, const QString &fileName)
{
    struct stat st {};
    if (!isProjectTemporary(j.projectTemp, fileName) || !beside.look(j.projectTemp, &st) || !S_ISREG(st.st_mode))
        return false;
    if (j.checksum.isEmpty())
        return true;
    // Read only where its size is the one the save wrote: a large file under
    // that name would otherwise be read whole at every open and save.
    return unchanged(j.after, st) ||
           (qint64(st.st_size) == j.after.size && checksum(readIn(beside, j.projectTemp)) == j.checksum);
}

bool removeJournal(const OpenFolder &folder, Steps &steps)
{
    if (!steps.remove(folder, JournalName))
        return false;
    folder.sync();
    return true;
}

void unmakeFolder(const OpenFolder &parent, const QString &name, const OpenFolder &folder, Steps &steps)
{
    QStringList inside;
    int err = 0;
    if (!folder.ok() || !folder.names(&inside, &err))
        return;
    inside.removeAll(JournalName);
    struct stat st {};
    QString at = name;
    bool stands = parent.look(name, &st) && sameEntry(st, folder.st());
    if (inside.isEmpty() && stands && folderOfRun(name).isEmpty()) {
        const QString back = temporaryName(name + FolderRunEnding);
        // Where it cannot go back, it stays a cut save's with its journal.
        if (!steps.ask(parent.pathOf(back)) || !parent.renameWithoutReplacing(name, back))
            return;
        at = back;
        stands = parent.look(back, &st) && sameEntry(st, folder.st());
    }
    if (folder.look(JournalName, &st))
        removeJournal(folder, steps);
    // By its name, as Linux removes no folder through a handle: only an
    // empty one can go, which whoever put it there could remove himself.
    if (inside.isEmpty() && stands && steps.ask(parent.pathOf(at)))
        parent.removeFolder(at);
}

QString folderOfRun(const QString &name)
{
    QString forName;
    if (!isBareName(name) || !isProgramTemporary(name, &forName) || !forName.endsWith(FolderRunEnding))
        return {};
    const QString folderName = forName.chopped(FolderRunEnding.size());
    return isBareName(folderName) ? folderName : QString();
}

void settleFolderRuns(const OpenFolder &parent, const QString &folderName, const FileSeam &seam, QStringList *stays)
{
    QStringList names;
    int err = 0;
    if (!parent.ok() || !parent.names(&names, &err))
        return;
    Steps steps(seam, nullptr);
    for (const QString &name : std::as_const(names)) {
        struct stat st {};
        if (folderOfRun(name) != folderName || !parent.look(name, &st) || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        const OpenFolder run(parent, name);
        QStringList inside;
        if (!run.ok() || !sameEntry(run.st(), st) || !run.names(&inside, &err))
            continue;
        // Only what the making of the folder writes: the journal that says
        // so, and the program's temporaries (the journal's own, or the
        // save's copies where the folder went back to that name to go).
        QStringList temporaries;
        bool journal = false, other = false;
        for (const QString &entry : std::as_const(inside)) {
            struct stat es {};
            Journal j;
            if (!run.look(entry, &es) || !ownSingleFile(es))
                other = true;
            else if (isFolderTemporary(entry))
                temporaries << entry;
            else if (entry == JournalName && readJournal(run.fd(), &j, &es) == JournalFound::Read && j.madeFolder &&
                     ownSingleFile(es))
                journal = true;
            else
                other = true;
        }
        // An empty one goes wherever it stands: only an empty folder can,
        // which whoever put it there could remove himself. Emptied only
        // where its journal says the save made it, or where nobody else may
        // rename in `parent`: elsewhere a colleague may have given one of
        // this user's folders that name.
        if (!inside.isEmpty() && (other || (!journal && othersMayRename(parent.st())))) {
            if (stays)
                *stays << QStringLiteral("Der Ordner \"%1\" trägt den Namen eines Ordners, den das erste Speichern "
                                         "eines Projekts anlegt, stammt aber nicht sicher von diesem Programm; er wurde "
                                         "nicht verändert. Bitte prüfen Sie ihn und löschen Sie ihn von Hand, wenn "
                                         "nichts darin mehr gebraucht wird.")
                              .arg(QDir::toNativeSeparators(parent.pathOf(name)));
            continue;
        }
        // The journal last: a cut before leaves the folder as it was found.
        bool emptied = true;
        for (const QString &entry : std::as_const(temporaries))
            emptied = steps.remove(run, entry) && emptied;
        if (emptied && journal)
            emptied = steps.remove(run, JournalName);
        if (emptied && steps.ask(parent.pathOf(name)))
            parent.removeFolder(name);
    }
}

QStringList earlierLeftovers(const ProjectPlace &place)
{
    const EarlierSave settled = settleEarlierSave(place);
    return settled.done + settled.left;
}

} // namespace repair

using namespace repair;

RepairOutcome repairInterruptedSave(const ProjectPlace &place, const FileSeam &seam)
{
    RepairOutcome outcome;
    const OpenFolder dir(place.folderParent, place.folderName);
    const OpenFolder &beside = place.beside;
    const QString folder = place.folderPath();
    const QString projectFile = place.filePath();
    const QString &fileName = place.fileName;
    Journal j;
    struct stat journalSt {};
    const JournalFound found = dir.ok() ? readJournal(dir.fd(), &j, &journalSt) : JournalFound::None;
    QStringList keep;
    QString keepBeside;
    if (found == JournalFound::Read) {
        struct stat now {};
        const bool present = beside.look(fileName, &now) && S_ISREG(now.st_mode);
        const QByteArray bytes = present ? readIn(beside, fileName) : QByteArray();
        const bool tempStands = saveTemporaryStands(beside, j, fileName);
        // The project file's rename decides: the new file finishes the save,
        // the old one (or the save's temporary still beside it) undoes it.
        // By what the file is (a freed inode number is soon given again, so
        // with its size and time), or by the new file's bytes.
        const bool isNew = present && !j.checksum.isEmpty() && !tempStands &&
                           (unchanged(j.after, now) || checksum(bytes) == j.checksum);
        // A journal without the new file's checksum was written before the
        // project file's temporary: that save cannot have committed.
        const bool isOld = !isNew && (j.checksum.isEmpty() || tempStands || (present && unchanged(j.before, now)));
        Steps steps(seam, &journalSt);
        QStringList odd = j.odd, notInPlace;
        // In a folder with the sticky bit only the journal's owner, the
        // folder's owner and an administrator may take the save's steps:
        // another user's repair takes none and says whose save it is.
        const bool ownersAlone = !files::mayReplace(dir.st(), journalSt);
        if (isNew && !ownersAlone)
            completeSteps(dir, j, bytes, steps, &odd, &notInPlace, &journalSt);
        else if (isOld && !ownersAlone)
            discardSteps(dir, fileName, j, steps, &odd);
        if (isNew) {
            struct stat temp {};
            for (const auto &[from, name] : j.renames)
                if (dir.look(from, &temp))
                    outcome.pending << name;
        }
        if (ownersAlone && (isNew || isOld)) {
            keep = temporariesOf(j);
            keepBeside = j.projectTemp;
            outcome.unsettled =
                QStringLiteral("Im Fotoordner \"%1\" steht das Protokoll \"%2\" eines abgebrochenen Speicherns %3. "
                               "In diesem Fotoordner kann nur dieser Benutzer (oder ein Administrator) das Speichern "
                               "zu Ende führen oder zurücknehmen; es wurde nichts verändert. Bitte lassen Sie ihn das "
                               "Projekt öffnen; bis dahin kann das Projekt nur mit \"Projekt Speichern unter ...\" "
                               "unter einem anderen Namen gespeichert werden.")
                    .arg(QDir::toNativeSeparators(folder), journalShown(folder), ownerOfInWords(journalSt.st_uid));
        } else if ((isNew || isOld) && odd.isEmpty()) {
            // The journal goes last, after the project file's temporary it
            // names, once it says that the save is undone: a cut or a let-go
            // in between leaves the next repair a save to undo. Where it
            // cannot say so, it goes first, and the temporary without it is
            // the next sweep's.
            if (isOld && tempStands && markUndone(dir, j, journalSt, steps)) {
                discardProjectTemporary(beside, j, steps);
                removeJournal(dir, steps);
            } else {
                removeJournal(dir, steps);
                if (isOld && tempStands)
                    discardProjectTemporary(beside, j, steps);
            }
        } else {
            keep = temporariesOf(j);
            keepBeside = j.projectTemp;
            const QString where = QDir::toNativeSeparators(QDir::cleanPath(QDir(folder).absoluteFilePath(j.projectFile)));
            outcome.unsettled =
                !isNew && !isOld
                    ? QStringLiteral("Im Fotoordner \"%1\" steht das Protokoll \"%2\" eines abgebrochenen Speicherns "
                                     "der Projektdatei \"%3\". Die Projektdatei \"%4\" ist weder die Fassung vor noch "
                                     "die nach diesem Speichern (etwa eine Kopie oder ein anderes Projekt gleichen "
                                     "Namens). Das Protokoll und die darin genannten Zwischendateien wurden nicht "
                                     "verändert; sie werden erledigt, wenn die Projektdatei geöffnet wird, zu der sie "
                                     "gehören.")
                          .arg(QDir::toNativeSeparators(folder), journalShown(folder), where,
                               QDir::toNativeSeparators(projectFile))
                    : QStringLiteral("Im Fotoordner \"%1\" steht das Protokoll \"%2\" eines abgebrochenen Speicherns, "
                                     "das Schritte verlangt, die dieses Programm nicht ausführt: %3. Nur die übrigen "
                                     "Schritte wurden ausgeführt; das Protokoll und die darin genannten "
                                     "Zwischendateien bleiben erhalten.")
                          .arg(QDir::toNativeSeparators(folder), journalShown(folder), odd.join(QStringLiteral("; ")));
            // A journal of a colleague counts with his rights: his cut save, not this user's.
            if (journalSt.st_uid != ::geteuid())
                outcome.unsettled += QStringLiteral(" Das Protokoll gehört %1: das abgebrochene Speichern ist das "
                                                    "dieses Benutzers.")
                                         .arg(ownerInWords(journalSt.st_uid));
            if (!notInPlace.isEmpty())
                outcome.unsettled += QStringLiteral(" Diese Fotos und Anlagen sind nicht an ihrem Platz: %1.")
                                         .arg(shownList(notInPlace));
            outcome.unsettled += QStringLiteral(
                " Bitte prüfen Sie den Fotoordner. Wenn Sie sicher sind, dass nichts davon mehr gebraucht wird, "
                "entfernen Sie das Protokoll; bis dahin kann das Projekt nur mit \"Projekt Speichern unter ...\" "
                "unter einem anderen Namen gespeichert werden.");
        }
    } else if (found == JournalFound::Foreign) {
        // Not the program's: the save names it where it needs the name.
        int err = 0;
        QStringList names;
        if (dir.names(&names, &err))
            for (const QString &name : std::as_const(names))
                if (isFolderTemporary(name))
                    keep << name;
    }
    Steps steps(seam, nullptr);
    sweepFolder(dir, keep, steps);
    sweepBeside(beside, fileName, keepBeside, steps);
    QStringList stays;
    settleFolderRuns(place.folderParent, place.folderName, seam, &stays);
    // The mark of a save of this project goes once no journal stands for it.
    struct stat st {};
    if (place.photoRoot.look(saveMarkName(place.name), &st) &&
        !(found == JournalFound::Read && dir.look(JournalName, &st)))
        unmarkSave(place.photoRoot, place.name, seam);
    outcome.earlier = earlierLeftovers(place) + stays;
    return outcome;
}

QString earlierLeftoversText(const QStringList &entries)
{
    return earlierSaveText(entries);
}

FolderSave::FolderSave(const ProjectPlace &place, FileSeam seam)
    : folder_(place.folderPath()), projectFile_(place.filePath()), folderName_(place.folderName),
      fileName_(place.fileName), parent_(place.folderParent.again()), beside_(place.beside.again()),
      seam_(std::move(seam)), root_(place.photoRoot.again()), rootName_(place.name)
{
}

FolderSave::~FolderSave() { discard(); }

void FolderSave::unmark()
{
    if (marked_)
        unmarkSave(root_, rootName_, seam_);
    marked_ = false;
}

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
    if (parent_.look(folderName_, &st)) {
        if (S_ISDIR(st.st_mode)) {
            dir_ = OpenFolder(parent_, folderName_);
            if (dir_.ok())
                return true;
        }
        if (reason)
            *reason = germanReason(S_ISDIR(st.st_mode) ? dir_.error() : ENOTDIR);
        return false;
    }
    // A new folder takes the group and group rights of the photo root: in an
    // office's shared photo root the other users may save into it too. It is
    // made under a name of the program's own beside its place, says there in
    // its journal, which only this save writes, that this save made it, and
    // only then takes its name. So no cut leaves the folder at its name
    // without that word (the sweep of a cut save removes an empty folder on
    // it alone), and what a cut leaves under the other name is the program's
    // own, which the next open, save or start of the project removes.
    const QString run = temporaryName(folderName_ + FolderRunEnding);
    const QString runPath = parent_.pathOf(run);
    // The instant a colleague who may rename in the photo root could put
    // another folder at the new name: the seam is asked here too.
    QString refused;
    bool goOn = true;
    if (!ask(runPath, reason) ||
        !makeOwnFolder(parent_, run, [&] { goOn = ask(runPath, &refused); }, &dir_, reason))
        return false;
    Journal j;
    j.projectFile = QDir(folder_).relativeFilePath(projectFile_);
    j.madeFolder = true;
    QString where;
    if (goOn && writeJournal(journalText(j), reason, &where) && placeFolder(run, reason)) {
        madeFolder_ = true;
        return true;
    }
    if (!goOn && reason)
        *reason = refused;
    // Where it did not take its name, nothing of it stays; where someone
    // moved it, only its journal goes.
    struct stat at {};
    Steps steps(seam_, &journalFile_);
    unmakeFolder(parent_, parent_.look(folderName_, &at) && sameEntry(at, dir_.st()) ? folderName_ : run, dir_,
                 steps);
    journaled_ = false;
    dir_ = OpenFolder();
    return false;
}

namespace {

// Where the folder `made` stands now in `parent`, found in one listing by
// what it is; empty where it stands in none of its entries.
QString whereNow(const OpenFolder &parent, const struct stat &made)
{
    QStringList names;
    int err = 0;
    struct stat st {};
    if (parent.names(&names, &err))
        for (const QString &name : std::as_const(names))
            if (parent.look(name, &st) && sameEntry(st, made))
                return parent.pathOf(name);
    return {};
}

} // namespace

bool FolderSave::placeFolder(const QString &run, QString *reason)
{
    if (!ask(folder_, reason))
        return false;
    if (!parent_.renameWithoutReplacing(run, folderName_)) {
        if (reason)
            *reason = germanReason(errno);
        return false;
    }
    // The instant after the rename, where a colleague who may rename in the
    // photo root could put another entry at the name: asked here too.
    QString refused;
    const bool goOn = ask(folder_, &refused);
    // The save writes into the folder it made, at its name; never into
    // another entry put there meanwhile, nor changes its rights.
    OpenFolder placed(parent_, folderName_);
    if (!placed.ok() || !sameEntry(placed.st(), dir_.st())) {
        if (reason) {
            const QString now = whereNow(parent_, dir_.st());
            *reason = QStringLiteral("Der Eintrag, der nun \"%1\" heißt, ist nicht der Ordner, den das Speichern "
                                     "angelegt hat: jemand anderes hat ihn an dessen Stelle gesetzt. In ihn wurde nichts "
                                     "geschrieben, und seine Rechte wurden nicht verändert. %2")
                          .arg(QDir::toNativeSeparators(folder_),
                               now.isEmpty() ? QStringLiteral("Der angelegte Ordner steht nicht mehr im Ordner \"%1\".")
                                                   .arg(QDir::toNativeSeparators(parent_.path()))
                                             : QStringLiteral("Der angelegte Ordner steht nun unter \"%1\".")
                                                   .arg(QDir::toNativeSeparators(now)));
        }
        return false;
    }
    dir_ = std::move(placed);
    if (!goOn) {
        if (reason)
            *reason = refused;
        return false;
    }
    parent_.sync();
    return true;
}

bool FolderSave::writeTemp(const QString &name, const std::function<int(int fd)> &fill, QString *reason)
{
    const QString final = folder_ + '/' + name;
    if (!ask(final, reason))
        return false;
    QString temp;
    int err = 0;
    const int fd = createTemporaryIn(dir_, name, &temp, &err);
    if (fd >= 0) {
        err = fill(fd);
        // The device starts on it at once; prepare() waits for all together.
        if (err == 0)
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        if (::close(fd) != 0 && err == 0)
            err = errno;
        if (err != 0)
            dir_.remove(temp);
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

bool FolderSave::writeJournal(const QByteArray &text, QString *reason, QString *where)
{
    if (!ask(dir_.pathOf(JournalName), reason)) {
        *where = dir_.pathOf(JournalName);
        return false;
    }
    // The mark stands before any journal does: the sweep of cut saves finds the save by it.
    if (!marked_ && root_.ok() && !rootName_.isEmpty()) {
        if (!markSave(root_, rootName_, seam_, reason)) {
            *where = root_.pathOf(saveMarkName(rootName_));
            return false;
        }
        marked_ = true;
    }
    const int err = writeJournalFile(dir_, text, &journalTemp_, &journalFile_);
    if (err != 0) {
        if (reason)
            *reason = germanReason(err);
        *where = folder_;
        return false;
    }
    journaled_ = true;
    return true;
}

bool FolderSave::prepare(const QByteArray &content, QString *reason, QString *where)
{
    QString ignored;
    if (!where)
        where = &ignored;
    const auto fail = [&](const QString &path, int err) {
        if (err && reason)
            *reason = germanReason(err);
        *where = path;
        return false;
    };
    // Where a step of this save needs what another user owns in a folder
    // with the sticky bit, only that user, the folder's owner and an
    // administrator may change it: the save then writes nothing.
    const uid_t me = ::geteuid();
    struct stat st {};
    const auto blocked = [&](const QString &path, const QString &what) {
        if (reason)
            *reason = QStringLiteral("Der Name ist belegt: An dieser Stelle steht %1; der Eintrag wurde nicht "
                                     "verändert. %2")
                          .arg(what, !mayReplace(dir_.st(), st, me)
                                         ? QStringLiteral("Der Eintrag gehört %1; in diesem Fotoordner können nur "
                                                          "dieser Benutzer, der Besitzer des Ordners und ein "
                                                          "Administrator ihn verschieben oder löschen.")
                                               .arg(ownerInWords(st.st_uid))
                                         : QStringLiteral("Bitte verschieben oder umbenennen Sie ihn."));
        *where = path;
        return false;
    };
    // Nothing stands in the way of a rename after the commit, nor under the journal's name.
    QStringList targets{JournalName, RecordName};
    for (const auto &[temp, name] : renames_)
        targets << name;
    for (const QString &name : std::as_const(targets))
        if (dir_.look(name, &st) && (!S_ISREG(st.st_mode) || (name == JournalName && !journaled_)))
            return blocked(folder_ + '/' + name, S_ISREG(st.st_mode) ? QStringLiteral("eine Datei") : entryKind(st, folder_ + '/' + name));
    // Every file the save replaces or removes in the folder, and the project file, it may change.
    std::map<uid_t, QStringList> others;
    for (const QString &name : targets + removals_)
        if (dir_.look(name, &st) && S_ISREG(st.st_mode) && !mayReplace(dir_.st(), st, me) &&
            !others[st.st_uid].contains(name))
            others[st.st_uid] << name;
    if (!others.empty()) {
        const NamedCopies named = copiesNamedBy(content);
        QStringList owned;
        for (const auto &[uid, names] : others) {
            QStringList items;
            for (const QString &name : names)
                items << copyInWords(name, named);
            owned << QStringLiteral("%1 (%2 %3)")
                         .arg(items.join(QStringLiteral(", ")),
                              names.size() == 1 ? QStringLiteral("gehört") : QStringLiteral("gehören"),
                              ownerInWords(uid));
        }
        if (reason)
            *reason = QStringLiteral("Das Speichern müsste Dateien eines anderen Benutzers ersetzen oder löschen: %1. "
                                     "Der Fotoordner gehört %2; in ihm können nur der Besitzer einer Datei, der "
                                     "Besitzer des Ordners und ein Administrator Dateien ersetzen oder löschen. Es "
                                     "wurde nichts verändert. Bitte lassen Sie das Projekt vom Besitzer des Ordners "
                                     "speichern, oder wählen Sie mit \"Projekt Speichern unter ...\" einen anderen "
                                     "Dateinamen.")
                          .arg(owned.join(QStringLiteral("; ")), ownerInWords(dir_.st().st_uid));
        *where = folder_;
        return false;
    }
    if (beside_.look(fileName_, &st) && !mayReplace(beside_.st(), st, me)) {
        if (reason)
            *reason = QStringLiteral("Das Speichern müsste die Projektdatei eines anderen Benutzers ersetzen: Sie "
                                     "gehört %1, der Ordner %2; in ihm können nur der Besitzer einer Datei, der "
                                     "Besitzer des Ordners und ein Administrator Dateien ersetzen oder löschen. Es "
                                     "wurde nichts verändert. Bitte lassen Sie das Projekt von einem dieser Benutzer "
                                     "speichern, oder wählen Sie mit \"Projekt Speichern unter ...\" einen anderen "
                                     "Dateinamen.")
                          .arg(ownerInWords(st.st_uid), ownerInWords(beside_.st().st_uid));
        *where = folderOf(projectFile_);
        return false;
    }
    // Each copy the save drops, as the very file it is now.
    Journal j;
    j.madeFolder = madeFolder_;
    for (const QString &name : std::as_const(removals_))
        if (dir_.look(name, &st) && S_ISREG(st.st_mode))
            j.removals.emplace_back(name, idOf(st));
    j.projectFile = QDir(folder_).relativeFilePath(projectFile_);
    if (beside_.look(fileName_, &st) && S_ISREG(st.st_mode))
        j.before = idOf(st);

    // The project file's temporary is named in the journal before it is
    // made, so that a cut save always tells what it left beside its project file.
    if (!ask(projectFile_, reason))
        return fail(projectFile_, 0);
    int err = EEXIST, fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0 && err == EEXIST; ++attempt) {
        j.projectTemp = temporaryName(fileName_);
        if (!writeJournal(journalText(j), reason, where))
            return false;
        projectTemp_ = j.projectTemp;
        fd = createOwnFileIn(beside_, projectTemp_, fileName_, &err, Rights::KeepsItsRights);
    }
    if (fd < 0) {
        projectTemp_.clear();
        return fail(folderOf(projectFile_), err);
    }
    err = writeAll(fd, content.constData(), content.size());
    if (err == 0 && (::fsync(fd) != 0 || ::fstat(fd, &st) != 0))
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        return fail(folderOf(projectFile_), err);

    j.after = idOf(st);
    j.checksum = checksum(content);
    if (!put(RecordName, recordText(folder_, projectFile_, quint64(st.st_dev), quint64(st.st_ino)), reason))
        return fail(folder_ + '/' + RecordName, 0);

    QStringList temps;
    for (const auto &[temp, name] : renames_)
        temps << folder_ + '/' + temp;
    if (const int failed = syncAll(temps))
        return fail(folder_, failed);
    j.renames = renames_;
    if (!writeJournal(journalText(j), reason, where))
        return false;
    journal_ = std::make_unique<Journal>(std::move(j));
    content_ = content;
    return true;
}

FileId FolderSave::newFile() const { return journal_ ? journal_->after : FileId(); }

bool FolderSave::commit(QString *reason, std::atomic<CommitPhase> *phase)
{
    // The moment that decides: from the project file's rename on, the save is done.
    if (!ask(projectFile_, reason))
        return false;
    // Said before the gate is passed: a window that lets the save go first
    // closes the gate, then reads the phase, so a save it finds Before can
    // no longer rename.
    if (phase)
        phase->store(CommitPhase::Renaming);
    if (!beside_.rename(projectTemp_, fileName_)) {
        const int err = errno;
        if (phase)
            phase->store(CommitPhase::Before);
        if (reason)
            *reason = germanReason(err);
        return false;
    }
    committed_ = true;
    if (phase)
        phase->store(CommitPhase::Committed);
    beside_.sync();
    // A step that fails here stays for the next repair, which finishes it from the journal.
    Steps steps(seam_, &journalFile_);
    QStringList odd;
    completeSteps(dir_, *journal_, content_, steps, &odd, &notInPlace_, nullptr);
    if (odd.isEmpty() && removeJournal(dir_, steps))
        unmark();
    return true;
}

void FolderSave::discard()
{
    if (committed_)
        return;
    for (const auto &[temp, name] : renames_)
        dir_.remove(temp);
    renames_.clear();
    if (!journalTemp_.isEmpty())
        dir_.remove(journalTemp_);
    Steps steps(seam_, &journalFile_);
    // A journal that names the new file says first that the save is undone:
    // without the project file's temporary, a cut would leave a save that
    // cannot be told from one that committed.
    if (madeFolder_ && journaled_ && journal_)
        markUndone(dir_, *journal_, journalFile_, steps);
    if (!projectTemp_.isEmpty())
        beside_.remove(projectTemp_);
    projectTemp_.clear();
    // The journal is this save's: the lock kept every other save out. A
    // folder this save made goes with it, where nothing else came into it.
    bool journalGone = !journaled_;
    struct stat st {};
    if (madeFolder_) {
        unmakeFolder(parent_, folderName_, dir_, steps);
        journalGone = !dir_.look(JournalName, &st);
    } else if (journaled_) {
        journalGone = dir_.remove(JournalName);
    }
    journaled_ = false;
    madeFolder_ = false;
    dir_.sync();
    if (journalGone)
        unmark();
}

} // namespace rendal::project
