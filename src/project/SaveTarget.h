#pragma once
// The save's choice of its target: the file the user chose or last used, the
// file at the end of its links, and the photo folder it names. Internal to
// the save.
#include "platform/HeldRun.h"
#include "project/SaveInput.h"

#include <QList>
#include <QString>

namespace rendal::project::saving {

// Where a save writes.
struct SaveTarget {
    QString chosen;    // as chosen or last used; a link stays a link
    QString file;      // the file at the end of its links: it names the project
    QString fileName;
    QString folder;    // photo root + that name
    QString realFolder;  // the folder it stands for (a link's target)
    bool dialog = false;
    // The project file the folder recorded, found nowhere, whose folder the
    // user let this project take over.
    QString takenOver;
};

// The places the save reads or writes: besides the project's own, the
// attachments it copies into the project folder from wherever they were chosen.
QList<Place> attachmentPlaces(SaveInput &in);

// Asks for the target file; empty when the user cancelled.
QString askTargetName(AppContext &ctx);

// Where the save writes, `chosen` by the dialog or last used; an empty
// `chosen` where the user would not replace what stands there.
SaveTarget resolveTarget(SaveInput &in, HeldRun &run, const QString &chosen, bool dialog);

} // namespace rendal::project::saving
