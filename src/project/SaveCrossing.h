#pragma once
// The crossing with another program's save: what this program last read or
// wrote of the project, and the project as it stands where another program
// saved it since, with the question whether this program's state replaces
// it. Internal to the save.
#include "project/FileIdentities.h"
#include "project/FolderSave.h"
#include "project/OpenFolder.h"
#include "project/SaveInput.h"
#include "project/SaveTarget.h"
#include "state/ProjectState.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>

namespace rendal::project::saving {

// What this program last read or wrote of the project: the project file by
// its bytes, each full-size photo copy and each attachment copy as the very
// file it was. The print copies and the folder's record, which every save
// writes anew, do not count.
struct Seen {
    FileFingerprint file;
    QString folder;  // the project folder that holds the copies
    std::array<FileIdentity, TBilderForm::SlotCount> photos;
    std::map<QString, FileIdentity> attachments;
    // What a save let go while its rename was held was to write (ProjectState::undecidedSave).
    FileFingerprint undecided;
};

// Another program's save found where this program expected its own last read or written state.
struct Crossing {
    Seen now;           // the project and its copies as they stand
    QByteArray theirs;  // the project file's bytes as it stands
    // The project file is as this program read or wrote it: only copies in
    // the folder were replaced (by hand, a sync tool, a restore, a repair),
    // which no program's save need have done.
    bool onlyCopies = false;
    // The attachments whose copy this program's entry is itself (ownAttachmentCopies).
    QStringList ownCopies;
};

Seen seenBy(const ProjectState &p);

// The project as it stands now, where another program saved it since
// `expected`: the project file by its bytes, the copies by their files. Only
// the project file this program read or wrote is compared.
std::optional<Crossing> crossedSince(const Seen &expected, const SaveTarget &t, const ProjectPlace &place);

// Asks whether this program's state replaces what another program saved,
// naming the photos and attachments of the other's save that would go.
bool replaceOthersSave(AppContext &ctx, const SaveTarget &t, const Seen &expected, const Crossing &c,
                       const QByteArray &content);

// The copies in the project folder that this program's attachment entries
// are themselves: a save keeps them as they stand.
QStringList ownAttachmentCopies(SaveInput &in, const SaveTarget &t);

} // namespace rendal::project::saving
