#pragma once
// The transfer stick's copies, apart from the dialogs: an export writes projects
// with their project folders into a transfer folder, an import reads them into
// the photo root and a chosen folder. Both run off the user-interface thread and
// never ask anything; what went wrong comes back as German lines.
#include "project/FolderSave.h"
#include "project/TransferTurn.h"
#include "state/ProjectState.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>

namespace rendal {

inline const QString TransferFolderName = QStringLiteral("RendalTransfer");

// What a running transfer tells its progress window; called from the worker thread.
struct TransferProgress {
    std::function<void(const QString &project)> project;  // the project in hand
    std::function<void(qint64 done, qint64 total)> bytes;
    const std::atomic<bool> *cancel = nullptr;            // looked at between files
};

struct ExportResult {
    int count = 0;                // projects whose folder and file both arrived
    QStringList notTransferred;   // "Name: Grund"
    QStringList leftAlone;        // "Eintrag: Grund": what the settling of a cut export did not take for its own
    bool cancelled = false;
};

// Copies each project file (full paths, in order) to transferRoot/Projekte and its
// folder photoRoot + file name to transferRoot/Fotos; both subfolders exist.
// Runs in the stick's turn, `turn` where the caller holds it already; where
// none can be had, nothing is transferred and each project says why.
// A project whose folder its record gives to another project file, or
// whose record cannot tell, is listed with what the user may do.
// A file chosen twice is taken once; another file of a taken name is listed.
// Each project is copied under its lock, after a save of it cut short was
// finished or undone; one that another program holds longer than `lockWait`
// is listed, and so is one whose cut save stays unsettled, with the repair's
// words. Folder and file are copied into run folders of the export's own and
// put in place from there at the end, the project file last, so that a cut
// export never leaves a project a reader takes for whole (TransferRun.h);
// what a cut export left is settled first, by the marks in its run folders
// (TransferSettle.h). Nothing else standing on the stick is replaced, merged
// into or removed. Flushes the stick once before it puts the projects in
// place and before it returns. Every file step is first put to `seam`.
ExportResult exportProjects(const QStringList &projectFiles, const QString &photoRoot, const QString &transferRoot,
                            const TransferProgress &progress,
                            std::chrono::milliseconds lockWait = DefaultLockWait,
                            const project::FileSeam &seam = {}, const TransferTurn *turn = nullptr);

struct ImportResult {
    int read = 0;               // projects and other entries that arrived
    QStringList renamed;        // "Alt als Neu"
    QStringList notRead;        // "Name: Grund"
    QStringList leftAlone;      // "Eintrag: Grund": what the settling of a cut import did not take for its own
    bool cancelled = false;
};

// Reads transferRoot/Projekte/*.vrx into targetFolder and their folders from
// transferRoot/Fotos into photoRoot, then the other files of Fotos into the
// photo root. A project file without its folder on the stick, or a folder
// without its file (a cut export), is listed, not read. Nothing is replaced:
// a name taken in either place gives file and folder together the first name
// free in both ("Muster (2).vrx"). Each folder is made as a save of a new
// project makes it, with the photo root's group and group rights, its files
// as the save writes them, and the project file as a save's new one. All are
// copied into run folders of the import's own, what was written reaches the
// device once, then each is put in place, the project file last
// (TransferRun.h); what a cut import of this user left in the photo root and
// in targetFolder is settled first, by its marks (TransferSettle.h). Runs
// in the import's turn on the stick, the photo root and targetFolder; where
// none can be had, nothing is read. A project whose folder cannot say which
// file it belongs to (its record not written) is not read. Every file step is
// first put to `seam`.
ImportResult importTransfer(const QString &transferRoot, const QString &photoRoot, const QString &targetFolder,
                            const TransferProgress &progress, const project::FileSeam &seam = {});

// Whether a name can stand on a FAT or exFAT stick.
bool nameFitsStick(const QString &name);

} // namespace rendal
