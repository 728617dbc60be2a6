#pragma once
// Whose the photo folder is that a save writes: another project file's, a
// folder this project may take over after a question, or its own. Internal
// to the save.
#include "platform/HeldRun.h"
#include "project/ProjectFolder.h"
#include "project/SaveInput.h"
#include "project/SaveTarget.h"

namespace rendal::project::saving {

// A folder of another project file that exists, one whose owner cannot be
// told, or one whose record cannot be written is never written: the save
// refuses, whatever the user would answer. A recorded file found nowhere, or
// one that exists but is not the file saved last with the photos, refuses
// too, unless the user let this project take its folder over.
void refuseForeignFolder(const SaveTarget &t, const Ownership &o);

// The photo folder is named by its project file's name alone and records the
// file it belongs to. A folder without a record (an earlier version's, or
// made by hand) that holds anything is taken only after a question, unless
// the save writes the project file opened or saved last; so is a folder whose
// recorded file and its folder are found nowhere (the project moved or
// copied to a new place, or a drive not connected), and one whose recorded
// file exists but is not the one saved last with the photos (unless the open
// asked already). "Nein", also the answer to Return and Escape, saves nothing.
bool checkOwnership(SaveInput &in, HeldRun &run, SaveTarget &t);

} // namespace rendal::project::saving
