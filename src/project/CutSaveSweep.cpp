#include "project/CutSaveSweep.h"

#include "project/OwnFiles.h"
#include "project/ProjectLock.h"
#include "project/SaveJournal.h"

#include "platform/FolderProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>

#include <sys/stat.h>

namespace rendal::project {
using namespace files;
using namespace repair;
namespace {

// Removes the folder `name` of `parent` a cut save made, where nothing stands in it.
void removeIfEmpty(const OpenFolder &parent, const QString &name, const OpenFolder &folder, Steps &steps)
{
    QStringList names;
    int err = 0;
    if (folder.names(&names, &err) && names.isEmpty() && steps.mayTouch(parent, folder.st()) &&
        steps.ask(parent.pathOf(name)))
        parent.removeFolder(name);
}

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
// empty and the journal says that the cut save made it. False where the
// save stays for a later run that can reach the project file's folder.
bool settleCutSave(const OpenFolder &photoRoot, const QString &name, const FileSeam &seam, QStringList *notAnswering)
{
    // A folder the cut save was making under another name goes first.
    settleFolderRuns(photoRoot, name, seam);
    const OpenFolder dir(photoRoot, name);
    const QString folder = dir.path();
    if (!dir.ok())
        return true;
    Journal j;
    struct stat journalSt {};
    const JournalFound found = readJournal(dir.fd(), &j, &journalSt);
    if (found == JournalFound::Foreign)
        return true;
    if (found == JournalFound::None) {
        // Cut before its journal: the folder stood before that save.
        Steps steps(seam, nullptr);
        sweepFolder(dir, {}, steps);
        return true;
    }
    // Only the journal can say where its project file stands: a file of the
    // folder's own name, and its temporary by the name the save gives it
    // (none where the save was cut before it named one).
    const QString projectFile = QDir::cleanPath(QDir(folder).absoluteFilePath(j.projectFile));
    const QString fileName = QFileInfo(projectFile).fileName();
    if (j.projectFile.contains(QChar(0)) || fileName != name ||
        (!j.projectTemp.isEmpty() && !isProjectTemporary(j.projectTemp, name)))
        return true;
    // The project file's folder may lie on a share: one that does not answer keeps the save for a later run.
    if (!lookAt(folderOf(projectFile)).answered) {
        if (notAnswering && !notAnswering->contains(folderOf(projectFile)))
            *notAnswering << folderOf(projectFile);
        return false;
    }
    const OpenFolder beside(folderOf(projectFile));
    struct stat st {};
    if (!j.odd.isEmpty() || !beside.ok() || beside.look(fileName, &st))
        return true;  // may have committed, or cannot tell: that project's own open settles it
    if (!j.checksum.isEmpty() && !saveTemporaryStands(beside, j, fileName))
        return true;
    Steps steps(seam, &journalSt);
    QStringList odd;
    const bool tempIsTheSaves = saveTemporaryStands(beside, j, fileName);
    const bool madeIt = madeByTheCutSave(j, journalSt, dir);
    discardSteps(dir, fileName, j, steps, &odd);
    if (!odd.isEmpty())
        return true;
    removeJournal(dir, steps);
    if (tempIsTheSaves)
        discardProjectTemporary(beside, j, steps);
    sweepFolder(dir, {}, steps);
    if (madeIt)
        removeIfEmpty(photoRoot, name, dir, steps);
    return true;
}

} // namespace

void settleCutSaves(const OpenFolder &photoRoot, const QString &except, const FileSeam &seam,
                    QStringList *notAnswering)
{
    static const QRegularExpression lockName(QStringLiteral("^\\.(.+)\\.~sperre$"));
    QStringList names;
    int err = 0;
    if (!photoRoot.names(&names, &err))
        return;
    const QString own = QFileInfo(except).fileName();
    for (const QString &name : std::as_const(names)) {
        const QRegularExpressionMatch m = lockName.match(name);
        if (!m.hasMatch() || m.captured(1) == own || !isBareName(m.captured(1)))
            continue;
        const QString folderName = m.captured(1);
        // Only a real folder standing in the photo root is settled; a link,
        // and whatever it leads to, is another project's or a user's.
        struct stat st {};
        if (photoRoot.look(folderName, &st) && !S_ISDIR(st.st_mode))
            continue;
        // Only this user's own cut saves: another user's lock file, or a
        // second name of one of his, stands for no save of his. Another user
        // can plant an empty file there, or link one of this user's.
        struct stat lockSt {};
        if (!photoRoot.look(name, &lockSt) || !ownSingleFile(lockSt))
            continue;
        // A lock held means a save is running: leave it.
        ProjectLock lock(photoRoot, folderName, std::chrono::milliseconds(0));
        if (!lock.held() || lock.foreign() || !lock.file(&lockSt) || !ownSingleFile(lockSt))
            continue;
        // Its lock file stays where the save stays for a later start: that start finds the save by it.
        if (!settleCutSave(photoRoot, folderName, seam, notAnswering))
            lock.keepFile();
    }
}

} // namespace rendal::project
