// A first save's photo folder in making, under a name of the program's own
// beside its place: taken apart again, and settled where a cut left it.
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
} // namespace repair

} // namespace rendal::project
