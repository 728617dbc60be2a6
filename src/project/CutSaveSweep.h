#pragma once
// The sweep of cut saves: what a killed program's save of another project
// left in the photo root before its commit.
#include "project/FolderSave.h"
#include "project/OpenFolder.h"

#include <QString>

namespace rendal::project {

// Settles the saves of other projects in `photoRoot` that a killed program
// of this user left before their commit, each found by its mark, his own, in
// the one listing of the photo root, and known by its journal, his own, in a
// folder of the photo root (never through a link): their temporaries,
// journal and the folder they made (where their journal says so and nothing
// else stands in it) go, the journal last. Their lock file goes as any lock
// file does as its holder lets go (ProjectLock). A project whose lock is
// held, or whose save may have committed, is left for its own open; another
// user's cut save for his. `except` is the project folder the caller is
// about to lock itself. A folder a journal names that does not answer is
// looked at, never waited on: that save stays as it is for a later run, and
// the folder is added to `notAnswering`. A mark whose save left no journal
// of this user's goes under that project's lock; a folder a first save was
// making is settled as such, under the lock of the project's name. Where
// lock files go as their holders let go (ProjectLock), one of this user's
// that a killed program left is taken over and goes too; elsewhere lock
// files are no sign of anything. A folder at a name of a first save's
// folder in making that may not be the program's stays and is named in
// `stays` (settleFolderRuns).
void settleCutSaves(const OpenFolder &photoRoot, const QString &except, const FileSeam &seam = {},
                    QStringList *notAnswering = nullptr, QStringList *stays = nullptr);

} // namespace rendal::project
