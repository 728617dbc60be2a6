// The repair of a save cut short, from its journal: the steps it takes or
// names, the sweep of temporaries no journal names.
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

// --- The repair's file steps ------------------------------------------------------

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

} // namespace rendal::project
