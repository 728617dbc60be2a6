#include "project/CutSaveSweep.h"

#include "project/OwnFiles.h"
#include "project/ProjectLock.h"
#include "project/SaveJournal.h"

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

// Settles the project folder `name` standing in the photo root (never a link,
// never what one leads to) whose save a killed program left, under that
// project's lock, where it certainly did not reach its commit. Only what a
// cut save of this folder leaves goes: the program's temporaries and the
// journal in it, the project file's temporary the journal names beside a
// project file of the folder's own name, and the folder where it is then
// empty; the folder only where such leftovers were found in it, or where
// it was made while the lock file `lock` stood, by its maker (a save cut
// right after it made the folder).
void settleCutSave(const OpenFolder &photoRoot, const QString &name, const struct stat &lock, const FileSeam &seam)
{
    const OpenFolder dir(photoRoot, name);
    const QString folder = dir.path();
    if (!dir.ok())
        return;
    Journal j;
    struct stat journalSt {};
    const JournalFound found = readJournal(dir.fd(), &j, &journalSt);
    if (found == JournalFound::Foreign)
        return;
    if (found == JournalFound::None) {
        Steps steps(seam, nullptr);
        const struct stat &made = dir.st();
        const bool madeUnderLock = made.st_uid == lock.st_uid &&
                                   (made.st_ctim.tv_sec > lock.st_mtim.tv_sec ||
                                    (made.st_ctim.tv_sec == lock.st_mtim.tv_sec &&
                                     made.st_ctim.tv_nsec >= lock.st_mtim.tv_nsec));
        if (sweepFolder(dir, {}, steps) || madeUnderLock)
            removeIfEmpty(photoRoot, name, dir, steps);
        return;
    }
    // Only the journal can say where its project file stands: a file of the
    // folder's own name, and its temporary by the name the save gives it.
    const QString projectFile = QDir::cleanPath(QDir(folder).absoluteFilePath(j.projectFile));
    const QString fileName = QFileInfo(projectFile).fileName();
    if (j.projectFile.contains(QChar(0)) || fileName != name || !isProjectTemporary(j.projectTemp, name))
        return;
    const OpenFolder beside(folderOf(projectFile));
    struct stat st {};
    if (!j.odd.isEmpty() || !beside.ok() || beside.look(fileName, &st))
        return;  // may have committed, or cannot tell: that project's own open settles it
    if (!j.checksum.isEmpty() && !saveTemporaryStands(beside, j, fileName))
        return;
    Steps steps(seam, &journalSt);
    QStringList odd;
    const bool tempIsTheSaves = saveTemporaryStands(beside, j, fileName);
    discardSteps(dir, fileName, j, steps, &odd);
    if (!odd.isEmpty())
        return;
    removeJournal(dir, steps);
    if (tempIsTheSaves)
        discardProjectTemporary(beside, j, steps);
    sweepFolder(dir, {}, steps);
    removeIfEmpty(photoRoot, name, dir, steps);
}

} // namespace

void settleCutSaves(const OpenFolder &photoRoot, const QString &except, const FileSeam &seam)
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
        // A lock held means a save is running: leave it.
        ProjectLock lock(photoRoot, folderName, std::chrono::milliseconds(0));
        struct stat lockSt {};
        if (!lock.held() || lock.foreign() || !lock.file(&lockSt))
            continue;
        settleCutSave(photoRoot, folderName, lockSt, seam);
    }
}

} // namespace rendal::project
