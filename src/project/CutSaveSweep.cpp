#include "project/CutSaveSweep.h"

#include "project/OwnFiles.h"
#include "project/ProjectLock.h"
#include "project/SaveJournal.h"

#include "platform/FolderProbe.h"
#include "platform/HeldRun.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>

#include <sys/stat.h>

namespace rendal::project {
using namespace files;
using namespace repair;
namespace {

// Whether the journal `j` (`st` what it is) is the word of the save that
// made the folder `dir`: a journal only that save wrote, this user's, with
// no other name and writable by him alone. Nothing another user can make
// or link counts, nor a folder's time.
bool madeByTheCutSave(const Journal &j, const struct stat &st, const OpenFolder &dir)
{
    return j.madeFolder && ownSingleFile(st) && dir.st().st_uid == st.st_uid;
}

// Settles the project folder `name` standing in the photo root (never a link,
// never what one leads to) whose save a killed program left, under that
// project's lock, where it certainly did not reach its commit. Only what a
// cut save of this folder leaves goes: the program's temporaries and the
// journal in it, the project file's temporary the journal names beside a
// project file of the folder's own name, and the folder where it is then
// empty and the journal says that the cut save made it: back under a name
// of a folder in making with its journal, then the journal, then the folder.
// The journal goes last, once it says that the save is undone: a cut or a
// let-go before leaves it to name the rest for a later run. A save whose
// project file's folder does not answer stays as it is, for a later run.
void settleCutSave(const OpenFolder &photoRoot, const QString &name, const FileSeam &seam, QStringList *notAnswering)
{
    const OpenFolder dir(photoRoot, name);
    const QString folder = dir.path();
    if (!dir.ok())
        return;
    Journal j;
    struct stat journalSt {};
    // Only this user's own: another user's journal, or a second name of one
    // of his, stands for no save of his.
    if (readJournal(dir.fd(), &j, &journalSt) != JournalFound::Read || !ownSingleFile(journalSt))
        return;
    // Only the journal can say where its project file stands: a file of the
    // folder's own name, and its temporary by the name the save gives it
    // (none where the save was cut before it named one).
    const QString projectFile = QDir::cleanPath(QDir(folder).absoluteFilePath(j.projectFile));
    const QString fileName = QFileInfo(projectFile).fileName();
    if (j.projectFile.contains(QChar(0)) || fileName != name ||
        (!j.projectTemp.isEmpty() && !isProjectTemporary(j.projectTemp, name)))
        return;
    // The project file's folder may lie on a share: one that does not answer keeps the save for a later run.
    if (!lookAt(folderOf(projectFile)).answered) {
        if (notAnswering && !notAnswering->contains(folderOf(projectFile)))
            *notAnswering << folderOf(projectFile);
        return;
    }
    const OpenFolder beside(folderOf(projectFile));
    struct stat st {};
    if (!j.odd.isEmpty() || !beside.ok() || beside.look(fileName, &st))
        return;  // may have committed, or cannot tell: that project's own open settles it
    const bool tempIsTheSaves = saveTemporaryStands(beside, j, fileName);
    if (!j.checksum.isEmpty() && !tempIsTheSaves)
        return;
    Steps steps(seam, &journalSt);
    QStringList odd;
    const bool madeIt = madeByTheCutSave(j, journalSt, dir);
    if (tempIsTheSaves && !markUndone(dir, j, journalSt, steps))
        return;
    discardSteps(dir, fileName, j, steps, &odd);
    if (!odd.isEmpty() || (tempIsTheSaves && !discardProjectTemporary(beside, j, steps)))
        return;
    sweepFolder(dir, {}, steps);
    if (madeIt)
        unmakeFolder(photoRoot, name, dir, steps);
    else
        removeJournal(dir, steps);
}

// Whether the folder `name` of the photo root holds a journal of this
// user's: one look, through the folder's name, which a look just found a
// folder (the settling takes no link for one).
bool holdsOwnJournal(const OpenFolder &photoRoot, const QString &name)
{
    // A folder in making is settled as such, never as a project folder of its own name.
    struct stat st {};
    return folderOfRun(name).isEmpty() && photoRoot.look(name + '/' + JournalName, &st) && ownSingleFile(st);
}

} // namespace

namespace repair {

namespace {
const QString MarkPrefix = QStringLiteral(".~rendal-");
const QString MarkEnding = QStringLiteral("~speichert");
} // namespace

QString saveMarkName(const QString &folderName) { return MarkPrefix + folderName + MarkEnding; }

QString folderOfSaveMark(const QString &name)
{
    if (!name.startsWith(MarkPrefix) || !name.endsWith(MarkEnding))
        return {};
    const QString folderName = name.mid(MarkPrefix.size(), name.size() - MarkPrefix.size() - MarkEnding.size());
    return isBareName(folderName) ? folderName : QString();
}

bool markSave(const OpenFolder &photoRoot, const QString &folderName, const FileSeam &seam, QString *reason)
{
    const QString name = saveMarkName(folderName);
    if (seam) {
        const QString refused = seam(photoRoot.pathOf(name));
        if (!refused.isEmpty()) {
            if (reason)
                *reason = refused;
            return false;
        }
    }
    // One standing already is as good (a cut save's whose journal went
    // before it). Where none can be made, the save goes on: its own
    // project's open or save still finds its journal.
    const bool made = photoRoot.makeFolder(name, 0700);
    if ((made && !photoRoot.sync() && errno == ECANCELED) || (!made && errno == ECANCELED)) {
        if (reason)
            *reason = germanReason(ECANCELED);
        return false;
    }
    return true;
}

void unmarkSave(const OpenFolder &photoRoot, const QString &folderName, const FileSeam &seam)
{
    const QString name = saveMarkName(folderName);
    if (!seam || seam(photoRoot.pathOf(name)).isEmpty())
        photoRoot.removeFolder(name);
}

} // namespace repair

void settleCutSaves(const OpenFolder &photoRoot, const QString &except, const FileSeam &seam,
                    QStringList *notAnswering, QStringList *stays)
{
    static const QRegularExpression lockName(QStringLiteral("^\\.(.+)\\.~sperre$"));
    QStringList names, folders;
    int err = 0;
    if (!photoRoot.names(&names, &err, &folders))
        return;
    const QString own = QFileInfo(except).fileName();
    // A cut save is known by its mark, this user's, in the one listing of
    // the photo root: no project folder is looked into but a marked one.
    // Another user's mark is his sweep's.
    QStringList marked;
    for (const QString &name : std::as_const(folders)) {
        const QString folderName = folderOfSaveMark(name);
        struct stat st {};
        if (!folderName.isEmpty() && folderName != own && photoRoot.look(name, &st) && S_ISDIR(st.st_mode) &&
            st.st_uid == ::geteuid())
            marked << folderName;
    }
    // Where lock files go as their holders let go, one of this user's that
    // stands was left by a killed program: taken over, it goes. Elsewhere
    // every project's stays, and none is a sign of anything.
    QStringList left;
    struct stat rootSt {};
    if (::fstat(photoRoot.fd(), &rootSt) == 0 && !othersMayRename(rootSt))
        for (const QString &name : std::as_const(names)) {
            if (!name.endsWith(QLatin1String(".~sperre")))
                continue;  // the pattern's price is paid for lock files alone
            const QString locked = lockName.match(name).captured(1);
            struct stat st {};
            if (!locked.isEmpty() && locked != own && isBareName(locked) && !marked.contains(locked) &&
                photoRoot.look(name, &st) && ownSingleFile(st))
                left << locked;
        }
    // A folder a save was making under a name of the program's, cut before
    // it took its own: its journal is inside, never at the project's name.
    // It is settled as such, under the lock of the project's name.
    QStringList making;
    for (const QString &name : std::as_const(folders)) {
        if (!name.startsWith(QLatin1String(".~rendal-")))
            continue;
        const QString folderName = folderOfRun(name);
        struct stat st {};
        if (!folderName.isEmpty() && folderName != own && !making.contains(folderName) &&
            photoRoot.look(name, &st) && st.st_uid == ::geteuid())
            making << folderName;
    }
    QStringList settled = marked + left + making;
    settled.removeDuplicates();
    for (const QString &folderName : std::as_const(settled)) {
        // Only a real folder standing in the photo root is settled, and only
        // the lock of its own name is taken; a link, and whatever it leads
        // to, is another project's or a user's: its mark stays for the
        // project's own open or save.
        struct stat st {};
        const bool stands = photoRoot.look(folderName, &st);
        if (stands && !S_ISDIR(st.st_mode))
            continue;
        // A lock held means a save is running: leave it.
        ProjectLock lock(photoRoot, folderName, std::chrono::milliseconds(0));
        if (!lock.held() || lock.foreign())
            continue;
        const HeldFolder holding(photoRoot.pathOf(folderName));
        // A folder the cut save was making under another name goes first.
        if (making.contains(folderName))
            settleFolderRuns(photoRoot, folderName, seam, stays);
        if (!marked.contains(folderName))
            continue;
        if (stands && holdsOwnJournal(photoRoot, folderName)) {
            settleCutSave(photoRoot, folderName, seam, notAnswering);
            if (holdsOwnJournal(photoRoot, folderName))
                continue;  // the journal still names what stays, for a later run
        }
        unmarkSave(photoRoot, folderName, seam);
    }
}

} // namespace rendal::project
