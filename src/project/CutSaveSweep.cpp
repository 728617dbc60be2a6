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
// let-go before leaves it to name the rest for a later run. A save whose project file's
// folder does not answer stays as it is, for a later run.
void settleCutSave(const OpenFolder &photoRoot, const QString &name, const FileSeam &seam, QStringList *notAnswering,
                   QStringList *stays)
{
    // A folder the cut save was making under another name goes first.
    settleFolderRuns(photoRoot, name, seam, stays);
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
// user's: one look, through the folder's name, which the listing gave as a
// folder (the settling takes no link for one).
bool holdsOwnJournal(const OpenFolder &photoRoot, const QString &name)
{
    // A folder in making is settled as such, never as a project folder of its own name.
    struct stat st {};
    return folderOfRun(name).isEmpty() && photoRoot.look(name + '/' + JournalName, &st) && ownSingleFile(st);
}

} // namespace

void settleCutSaves(const OpenFolder &photoRoot, const QString &except, const FileSeam &seam,
                    QStringList *notAnswering, QStringList *stays)
{
    static const QRegularExpression lockName(QStringLiteral("^\\.(.+)\\.~sperre$"));
    QStringList names, folders;
    int err = 0;
    if (!photoRoot.names(&names, &err, &folders))
        return;
    const QString own = QFileInfo(except).fileName();
    // A cut save is known by its journal, this user's, in a folder of the
    // photo root, never a link's: one look per folder, at every open and save.
    QStringList cut;
    for (const QString &name : std::as_const(folders))
        if (name != own && isBareName(name) && holdsOwnJournal(photoRoot, name))
            cut << name;
    // Where lock files go as their holders let go, one of this user's that
    // stands was left by a killed program: taken over, it goes. Elsewhere
    // every project's stays, and none is a sign of anything.
    QStringList left;
    struct stat rootSt {};
    if (::fstat(photoRoot.fd(), &rootSt) == 0 && !othersMayRename(rootSt))
        for (const QString &name : std::as_const(names)) {
            const QString locked = lockName.match(name).captured(1);
            struct stat st {};
            if (!locked.isEmpty() && locked != own && isBareName(locked) && !cut.contains(locked) &&
                photoRoot.look(name, &st) && ownSingleFile(st))
                left << locked;
        }
    // A folder a save was making under a name of the program's, cut before
    // it took its own: its journal is inside, never at the project's name.
    QStringList making;
    for (const QString &name : std::as_const(folders)) {
        const QString folderName = folderOfRun(name);
        struct stat st {};
        if (!folderName.isEmpty() && folderName != own && !making.contains(folderName) &&
            photoRoot.look(name, &st) && st.st_uid == ::geteuid())
            making << folderName;
    }
    QStringList settled = cut + left + making;
    settled.removeDuplicates();
    for (const QString &folderName : std::as_const(settled)) {
        // Only a real folder standing in the photo root is settled, and only
        // the lock of its own name is taken; a link, and whatever it leads
        // to, is another project's or a user's.
        struct stat st {};
        if (photoRoot.look(folderName, &st) && !S_ISDIR(st.st_mode))
            continue;
        // A lock held means a save is running: leave it.
        ProjectLock lock(photoRoot, folderName, std::chrono::milliseconds(0));
        if (!lock.held() || lock.foreign())
            continue;
        const HeldFolder holding(photoRoot.pathOf(folderName));
        if (cut.contains(folderName))
            settleCutSave(photoRoot, folderName, seam, notAnswering, stays);
        else if (making.contains(folderName))  // no journal at its name: only the folder it was making
            settleFolderRuns(photoRoot, folderName, seam, stays);
    }
}

} // namespace rendal::project
