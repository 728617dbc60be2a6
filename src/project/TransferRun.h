#pragma once
// One run of a transfer, the same for the export and the import: each
// project is copied into two run folders of its own, made for this user
// alone (TransferMark.h), through the folders the run opened and made, never
// by a path; when all are copied, what was written reaches the device once;
// then each is put in place by renames out of its run folders that never
// replace anything, the folder first, the project file last. Where the entry
// at a name is not what the run made, the run touches nothing there, names
// it, and that project fails with the true reason. A roll-back moves back
// only what the run put in place, known by its identity; what the run clears
// it clears only inside its run folders, and in a folder it put in place
// only the very files it wrote.
#include "project/FolderSave.h"
#include "project/OpenFolder.h"
#include "project/ProjectLock.h"
#include "project/TransferMark.h"
#include "platform/Shell.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace rendal {
struct TransferProgress;
}

namespace rendal::transfer {

// The rights a run folder gets: what this user's umask leaves of 0700.
mode_t runFolderMode();
// Makes the run folder `name` in `parent` with the rights `mode` and opens
// it into `made`, where it is still the very folder made: empty, this
// user's (on a volume without owners: the owner it shows for every new
// entry), where the volume keeps rights, with `mode`, and where the file
// system keeps birth times, born not before the run made it. Anything else
// at that name is left as it is and named. False with why not; a folder
// made whose step the seam refuses right after is opened into `made` all
// the same, so that the clearing takes it.
bool makeRunFolder(const project::OpenFolder &parent, const QString &name, mode_t mode,
                   const project::FileSeam &seam, project::OpenFolder *made, QString *failed);

// One project of a run: filled by the caller, then by the run.
struct Job {
    QString name;     // of the project folder and file where they go
    QString source;   // the folder to copy (or, without `file`, another file of a stick's "Fotos")
    QString file;     // the project file to copy; empty for such another file
    QString shown;    // how the result lines name it
    bool record = false;  // the folder says which file it belongs to (the import writes this anew)
    // Held while the copy and its putting in place run (the import's project lock).
    std::unique_ptr<project::ProjectLock> lock;

    // What came of it.
    QString failed;        // empty where it arrived
    QStringList skipped;   // links and special files of the source, not copied
    bool cancelled = false;

    struct State;
    std::shared_ptr<State> state;
};

// How a run brings what it wrote onto the device: the stick it is about to
// be pulled from whole; the user's disk by the files and folders written.
enum class Flush { Volume, Written };

class Run {
public:
    // The folders the run puts project folders and project files into,
    // opened once (a stick's "Fotos" and "Projekte", or the photo root and the
    // folder an import reads project files into).
    Run(const project::OpenFolder &folders, const project::OpenFolder &files, const TransferProgress &progress,
        qint64 total, const project::FileSeam &seam, Flush flush);
    ~Run();
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    // Copies the job's project into its run folders; false with job.failed
    // (the copy then removed) where it did not arrive.
    bool copy(Job &job);
    // Brings every job copied onto the device once, then puts each in place,
    // clears its run folders and lets go of its lock.
    void finish(const std::vector<std::unique_ptr<Job>> &jobs);
    bool cancelled() const;
    // Nobody waits for the run any more (its window let it go while a place
    // did not answer; the one gate, threadLetGo): it writes, renames and
    // removes nothing from then on.
    bool letGo() const;
    // What the run's clean-up left, "Eintrag: Grund".
    QStringList leftAlone() const { return leftAlone_; }

private:
    QString copyFolder(const project::OpenFolder &from, const std::shared_ptr<project::OpenFolder> &into,
                       const QString &prefix, Job &job);
    // One file from the open file `in` into `into` under `name`, new, with
    // the rights a new file of `rightsOf` gets; empty, or why not, naming
    // the copy as `shown` and the file copied as `source`.
    QString copyFile(Job &job, int in, const std::shared_ptr<project::OpenFolder> &into, const QString &name, const struct stat &rightsOf,
                     NewFileRights rights, const QString &shown, const QString &source, struct stat *made);
    // The same from the file `source` (a regular one, never waited on).
    QString copyFileFrom(Job &job, const QString &source, const std::shared_ptr<project::OpenFolder> &into, const QString &name,
                         const struct stat &rightsOf, NewFileRights rights, const QString &shown, struct stat *made);
    QString writeRecord(Job &job);
    // Keeps what the job's copy wrote for the one flush.
    void remember(Job &job, const std::shared_ptr<project::OpenFolder> &folder, const QString &name);
    QString putInPlace(Job &job, bool file);
    void rollBack(Job &job);
    void clear(Job &job);

    const project::OpenFolder &folders_;
    const project::OpenFolder &files_;
    const TransferProgress &progress_;
    qint64 total_, done_ = 0;
    const project::FileSeam &seam_;
    Flush flush_;
    // The rights a folder the run makes gets: what this user's umask leaves of 0700.
    mode_t madeMode_;
    QStringList leftAlone_;
};

} // namespace rendal::transfer
