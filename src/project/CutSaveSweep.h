#pragma once
// The sweep of cut saves: what a killed program's save of another project
// left in the photo root before its commit.
#include "project/FolderSave.h"
#include "project/OpenFolder.h"

#include <QString>

namespace rendal::project {

// Settles the saves of other projects in `photoRoot` that a killed program
// of this user left before their commit (a lock file he made still stands):
// their temporaries, journal, lock file and the folder they made (where
// their journal says so and nothing else stands in it) go. A project whose
// lock is held, or whose save may have committed, is left for its own open;
// another user's cut save for his. `except` is the project folder the
// caller is about to lock itself. A folder a journal names that does not
// answer is looked at, never waited on: that save stays, and the folder is
// added to `notAnswering`.
void settleCutSaves(const OpenFolder &photoRoot, const QString &except, const FileSeam &seam = {},
                    QStringList *notAnswering = nullptr);

} // namespace rendal::project
