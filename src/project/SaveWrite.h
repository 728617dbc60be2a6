#pragma once
// The project file and its folder written under the project's lock, in
// place and journaled (FolderSave.h). Internal to the save.
#include "platform/HeldRun.h"
#include "project/FolderSave.h"
#include "project/ProjectFile.h"
#include "project/SaveCrossing.h"
#include "project/SaveInput.h"
#include "project/SaveTarget.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <map>
#include <optional>
#include <vector>

namespace rendal::project::saving {

struct Copied {
    size_t entry;  // its place among attachmentEntries
    QString path;  // the copy in the project folder
};

// What one save wrote, for its report.
struct Written {
    std::vector<Copied> copied;
    QStringList failed;   // attachments not copied, with the reason
    // Attachments whose name a user's file holds in the folder: the project
    // file does not name them, or the next save would take that file for theirs.
    std::vector<size_t> leftOut;  // places among attachmentEntries
    QStringList earlier;  // what an earlier version left
    QStringList notInPlace;  // the folder's files a step after the commit could not place
    FileFingerprint fingerprint;
    // The project file as the commit makes it, known before the commit: a
    // window that lets the save go while the rename is held, or after it,
    // takes it from here and never from a look at a place that may hang.
    FileFingerprint newFile;
    // Where this program's own save before was let go while its rename was
    // held (ProjectState::undecidedSave): whether its file was found in
    // place, once its journal was settled.
    std::optional<bool> undecidedSaved;
    std::array<FileIdentity, TBilderForm::SlotCount> fullFiles;  // the "Full_" files as they stand after the commit
    std::map<QString, FileIdentity> attachmentFiles;             // the attachments' copies, the same
};

// A failure before the commit: what was written goes, the project file and
// the folder stay as they were.
[[noreturn]] void discardAndRefuse(FolderSave &save, const QString &text);

QString notWrittenText(const QString &folder, const QString &name, const QString &reason);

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
