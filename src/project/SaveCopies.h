#pragma once
// The photos' and the attachments' copies a save writes into the project
// folder. Internal to the save.
#include "platform/HeldRun.h"
#include "project/FolderSave.h"
#include "project/SaveInput.h"
#include "project/SaveTarget.h"
#include "project/SaveWrite.h"
#include "state/ProjectState.h"

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace rendal::project::saving {

void writePhotos(SaveInput &in, const SaveTarget &t, FolderSave &save, HeldRun &run);

// An attachment's copy replaces only a file the project file being replaced
// names (`ours`): any other file of its name in the folder is a user's own
// and stays as it is.
void copyAttachments(SaveInput &in, const SaveTarget &t, FolderSave &save, const QStringList &ours, Written &w,
                     HeldRun &run);

} // namespace rendal::project::saving
