#pragma once
// The project file and its folder written under the project's lock, in
// place and journaled (FolderSave.h). Internal to the save.
#include "platform/HeldRun.h"
#include "project/ProjectFile.h"
#include "project/SaveCopies.h"
#include "project/SaveCrossing.h"
#include "project/SaveInput.h"
#include "project/SaveTarget.h"

#include <array>
#include <atomic>
#include <optional>

namespace rendal::project::saving {

// What the save's window shows while the save waits for another program that
// holds the project; a save let go then wrote nothing.
inline const QString WaitingForLock = QStringLiteral("Ein anderes Programm speichert oder öffnet das Projekt gerade; "
                                                     "das Speichern wartet, bis es fertig ist ...");

// The project file and folder written under the project's lock. Returns the
// project as it stands now where another program saved it since `expected`;
// then nothing is written. `phase` follows the commit (FolderSave::commit).
std::optional<Crossing> writeProject(SaveInput &in, const SaveTarget &t, const Seen &expected,
                                     const std::array<QString, ValueLineCount> &lines, HeldRun &run, Written &w,
                                     std::atomic<CommitPhase> &phase);

} // namespace rendal::project::saving
