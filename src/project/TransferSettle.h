#pragma once
// The settling of transfers cut short: what a killed export left on the
// stick, and what a killed import of this user left in the photo root and
// the folder it reads project files into, settled by the marks the run wrote
// (TransferMark.h) before the next run writes anything. The run's own
// clearing (a project that failed, or the run folders of one that arrived)
// is the same step.
#include "project/FolderSave.h"
#include "project/OpenFolder.h"
#include "project/TransferMark.h"

#include <QString>
#include <QStringList>

namespace rendal::transfer {

// A run's folders as a clearing finds them: the folder of project folders
// with the run folder in it, and, where it stands and is the run's, the
// second run folder in the folder of project files.
struct RunFolders {
    const project::OpenFolder &folders;
    const project::OpenFolder &run;
    const project::OpenFolder *files = nullptr;
    const project::OpenFolder *fileRun = nullptr;
};

// Clears what the run the mark `says` describes left. A run whose mark is
// whole and whose project file's copy (or other file, which goes alone) has
// left its run folder placed its project: whatever became of the project
// since (moved, renamed, saved anew), only the mark and the emptied run
// folders go. Otherwise the folder it put in place before its file, the
// copy in the run folder and, last, the project file's copy go, each only
// as far as its entries are still the very ones the run wrote; then the run
// folders, the mark first, where nothing else stays in them. What stays goes
// into `stays`, by its path. Each removal is first put to `seam`; one
// refused stays for the next run.
void clearRun(const RunFolders &at, const MarkSays &says, const project::FileSeam &seam, QStringList *stays);

// What a cut export left on the stick: in "Fotos" (`fotos`) and "Projekte"
// (`projekte`), the run folders whose marks count, settled by clearRun.
// Nothing else is touched; `left` names, relative to `root`, what stays and
// every entry under a transfer's name the program cannot take for a cut
// run's (also an earlier version's), and says, on a volume that keeps no
// owners, that it has to be deleted by hand.
void settleCutExport(const project::OpenFolder &fotos, const project::OpenFolder &projekte, const QString &root,
                     const project::FileSeam &seam, QStringList *left);

// What a cut import of this user left in the photo root and in the folder
// it read project files into (`target`; where it is null, the one each mark
// names: the start), each under its project's lock, so that a running import
// keeps its own. A run whose folder of project files cannot be opened (it
// does not answer, is not there or was renamed) is left whole and named.
// At the start, in each folder of project files a mark or an import's note
// (TransferMark.h) names, the lock file a killed import left is taken over
// and removed, with the empty run folders of this user there, then the
// note; where a transfer holds it, that folder is left alone, and one that
// does not answer, is not found or cannot be opened keeps its note and is named. An
// import (`target` given) takes the notes of cut imports into that very
// folder, but for its own note `ownNote`. An empty folder under a run
// folder's name without a mark is removed, but where another user may
// rename in its folder (project::files::othersMayRename), it is named. Another user's entries
// are his. `left` names, by their paths, what stays and this user's entries
// under a transfer's name the program cannot take for a cut run's (also an
// earlier version's).
void settleCutImports(const project::OpenFolder &photoRoot, const project::OpenFolder *target,
                      const project::FileSeam &seam, QStringList *left, const QString &ownNote = {});

// An import's note (TransferMark.h), for as long as the import runs.
class ImportNote {
public:
    // Makes the note in `photoRoot` naming the folder `target` the import
    // reads project files into, each step first put to `seam`; empty, or why
    // not (a folder put at its name is left as it is and named).
    QString make(const project::OpenFolder &photoRoot, const QString &target, const project::FileSeam &seam);
    // Removes it, once the import let go of its turn on that folder. Where it
    // cannot, or the import was let go, it stays for the next start.
    void remove();
    // Its name in the photo root; empty where none was made.
    QString name() const { return folder_.ok() ? name_ : QString(); }

private:
    project::OpenFolder root_, folder_;
    QString name_;
    project::FileSeam seam_;
};

// What the start says of what its settling of cut imports left (`left`);
// empty where it left nothing.
QString leftAtStartText(const QStringList &left);

} // namespace rendal::transfer
