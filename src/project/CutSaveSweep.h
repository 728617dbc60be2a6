#pragma once
// The sweep of cut saves: what a killed program's save of another project
// left in the photo root before its commit.
#include "project/FolderSave.h"
#include "project/OpenFolder.h"

#include <QString>

namespace rendal::project {

// Settles the saves of other projects in `photoRoot` that a killed program
// left before their commit (a lock file of theirs still stands): their
// temporaries, journal, lock file and the folder they made go where nothing
// else stands in it. A project whose lock is held, or whose save may have
// committed, is left for its own open. `except` is the project folder the
// caller is about to lock itself.
void settleCutSaves(const OpenFolder &photoRoot, const QString &except, const FileSeam &seam = {});

} // namespace rendal::project
