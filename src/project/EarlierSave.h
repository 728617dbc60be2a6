#pragma once
// A save of an earlier version of the program built the new project folder
// beside the old one and switched the two by renames around the project
// file's rename:
//   ".Name.vrx.neu" made, with the note ".Speichern.tmp" in it (empty, then
//   the new project file's checksum and the names of the copies it wrote);
//   the new project file written aside (".Name.vrx.<n>-<n>.tmp" beside it);
//   project folder -> ".Name.vrx.alt"; ".Name.vrx.neu" -> project folder;
//   the project file renamed into place; ".Name.vrx.alt" deleted (where it
//   could not be, the note says "gespeichert"); the note removed.
// Cut between its folder renames and the project file's, the photo folder
// and the project file disagree: every photo missing, or the new photos
// under the old captions. Such a switch is settled here by renames alone,
// where that version's own files say which folder belongs to the project
// file as it stands; nothing is ever deleted.
#include "project/OpenFolder.h"

#include <QString>
#include <QStringList>

namespace rendal::project {

// What the settling did and what stays, each one German sentence that names
// its entries, so that a message can name each once.
struct EarlierSave {
    QStringList done;  // the renames
    QStringList left;  // each entry left, and whether the project needs anything of it
};

// Under the project's lock, in the place as opened (the real project folder
// and the real project file, links resolved): puts the folder that belongs to the project
// file in the project folder's place, where one does and is elsewhere. That
// is the folder whose note holds the project file's checksum (the switch
// finished), or, where the folder in place is that version's new one and
// not the project file's (or none stands there), ".Name.vrx.alt" when it
// holds every copy the project file names (the switch undone). Whatever
// stands in the way goes to a free ".Name.vrx.beiseite-<n>". Then names what
// that version left, calling removable only what holds nothing the project
// folder lacks.
EarlierSave settleEarlierSave(const ProjectPlace &place);

// One message of the sentences above.
QString earlierSaveText(const QStringList &sentences);

} // namespace rendal::project
