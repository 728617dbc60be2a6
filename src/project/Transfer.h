#pragma once
// The transfer stick's copies, apart from the dialogs: an export writes projects
// with their project folders into a transfer folder, an import reads them into
// the photo root and a chosen folder. Both run off the user-interface thread and
// never ask anything; what went wrong comes back as German lines.
#include "project/FolderSave.h"
#include "state/ProjectState.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace rendal {

namespace project {
class ProjectLock;
}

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

// One transfer at a time per stick (its transfer folder) and per folder an
// import reads project files into: held while it lives, after waiting up to
// `wait` for another program's. Its lock file stands beside the folder
// (".RendalTransfer.~sperre"). Where none can be made (a read-only stick) the
// turn is not busy: the project locks still keep each project apart.
class TransferTurn {
public:
    TransferTurn(const QString &folder, std::chrono::milliseconds wait);
    ~TransferTurn();
    TransferTurn(const TransferTurn &) = delete;
    TransferTurn &operator=(const TransferTurn &) = delete;
    bool busy() const;

private:
    std::unique_ptr<project::ProjectLock> lock_;
};

// Copies each project file (full paths, in order) to transferRoot/Projekte and its
// folder photoRoot + file name to transferRoot/Fotos; both subfolders exist.
// Runs in the stick's turn, `turn` where the caller holds it already.
// A project whose folder its record gives to another project file, or
// whose record cannot tell, is listed with what the user may do.
// A file chosen twice is taken once; another file of a taken name is listed.
// Each project is copied under its lock, after a save of it cut short was
// finished or undone; one that another program holds longer than `lockWait`
// is listed, and so is one whose cut save stays unsettled, with the repair's
// words. Folder and file are copied under temporaries of the program's own
// and put in place at the end, the project file last, so that a cut export
// never leaves a project a reader takes for whole; what a cut export left is
// settled first, by the mark it wrote into each folder it copied (see
// TransferMark.h). Nothing else standing on the stick is replaced, merged
// into or removed. Flushes the stick before it puts a project in place and
// before it returns. Every file step is first put to `seam`.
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
// free in both ("Muster (2).vrx"). Both are copied under temporaries of the
// program's own and put in place at the end, the project file last, after
// what was written reached the device; what a cut import of this user left
// in the photo root and in targetFolder is settled first, by its marks (see
// TransferMark.h). Runs in targetFolder's turn. A project whose folder
// cannot say which file it belongs to (its record not written) is not read.
// Every file step is first put to `seam`.
ImportResult importTransfer(const QString &transferRoot, const QString &photoRoot, const QString &targetFolder,
                            const TransferProgress &progress, const project::FileSeam &seam = {});

// Whether a name can stand on a FAT or exFAT stick.
bool nameFitsStick(const QString &name);

} // namespace rendal
