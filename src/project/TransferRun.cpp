#include "project/TransferRun.h"

#include "platform/HeldRun.h"
#include "platform/Places.h"
#include "platform/Shell.h"
#include "project/OwnFiles.h"
#include "project/ProjectFolder.h"
#include "project/Transfer.h"
#include "project/TransferSettle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::transfer {
namespace {

using project::OpenFolder;

const QString Aborted = QStringLiteral("abgebrochen");

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

} // namespace

mode_t runFolderMode() { return project::files::masked(0700); }

bool makeRunFolder(const OpenFolder &parent, const QString &name, mode_t mode, const project::FileSeam &seam,
                   OpenFolder *made, QString *failed)
{
    const QString path = parent.pathOf(name);
    if (!allowed(seam, path, failed))
        return false;
    // The instant a colleague with the right to write the place could put
    // another folder at the new name: the seam is asked here too.
    QString refused;
    bool goOn = true;
    int err = 0;
    switch (project::files::makeProvenFolder(parent, name, mode, [&] { goOn = allowed(seam, path, &refused); }, made,
                                             &err)) {
    case project::files::Made::NotMade:
        *failed = QStringLiteral("\"%1\" konnte nicht angelegt werden: %2").arg(shown(path), germanReason(err));
        return false;
    case project::files::Made::LetGo:  // left as it is, for the next run
        *failed = Aborted;
        return false;
    case project::files::Made::Taken:
        *failed = QStringLiteral("\"%1\" konnte nicht angelegt werden: an die Stelle des eben angelegten Ordners "
                                 "ist %2 getreten; er wurde nicht verändert")
                      .arg(shown(path), project::files::standingAt(parent, name));
        return false;
    case project::files::Made::Gone:
        *failed = QStringLiteral("\"%1\" konnte nicht angelegt werden: der eben angelegte Ordner steht nicht "
                                 "mehr an seiner Stelle; es wurde nichts in ihn geschrieben")
                      .arg(shown(path));
        return false;
    case project::files::Made::Proven:
        break;
    }
    if (!goOn) {
        *failed = refused;  // the folder made goes with the clearing
        return false;
    }
    return true;
}

struct Job::State {
    QString runName;
    // The run folders (the second one where a project file goes with it),
    // and the folder copied into the first.
    std::shared_ptr<OpenFolder> run = std::make_shared<OpenFolder>(), fileRun = std::make_shared<OpenFolder>();
    std::shared_ptr<OpenFolder> copy;
    MarkSays mark;
    bool copied = false, folderPlaced = false;
    // What the copy wrote, for the one flush: each file and folder by the
    // folder it stands in. It goes with the copy where the copy is cleared.
    std::vector<std::pair<std::shared_ptr<OpenFolder>, QString>> written;
};

Run::Run(const OpenFolder &folders, const OpenFolder &files, const TransferProgress &progress, qint64 total,
         const project::FileSeam &seam, Flush flush)
    : folders_(folders), files_(files), progress_(progress), total_(total), seam_(seam), flush_(flush),
      madeMode_(runFolderMode())
{
}

Run::~Run() = default;

bool Run::cancelled() const { return progress_.cancel && progress_.cancel->load(); }

bool Run::letGo() const { return threadLetGo(); }

void Run::remember(Job &job, const std::shared_ptr<OpenFolder> &folder, const QString &name)
{
    if (flush_ == Flush::Written)
        job.state->written.emplace_back(folder, name);
}

QString Run::copyFile(Job &job, int in, const std::shared_ptr<OpenFolder> &into, const QString &name, const struct stat &rightsOf,
                      NewFileRights rights, const QString &shownAs, const QString &source, struct stat *made)
{
    const int out = into->open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                              rights == NewFileRights::OwnerWritesOnly ? 0644 : 0666);
    if (out < 0)
        return QStringLiteral("\"%1\" konnte nicht geschrieben werden: %2").arg(shown(shownAs), germanReason(errno));
    giveNewFileRights(out, rightsOf, nullptr, rights);
    bool atTarget = false;
    int err = copyFileData(in, out, [this](qint64 n) {
        done_ += n;
        if (progress_.bytes)
            progress_.bytes(done_, total_);
    }, &atTarget);
    struct stat from {};
    if (err == 0 && !threadLetGo() && ::fstat(in, &from) == 0) {
        const struct timespec times[2] = {from.st_atim, from.st_mtim};
        ::futimens(out, times);  // the copy compares equal to its master
    }
    // The device starts on it at once; the flush waits for all together.
    if (err == 0)
        ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (err == 0 && ::fstat(out, made) != 0)
        err = errno, atTarget = true;
    if (::close(out) != 0 && err == 0)
        err = errno, atTarget = true;
    if (err == 0) {
        remember(job, into, name);
        return {};
    }
    // A full disk is the target's: named there, not at the file copied.
    return atTarget ? QStringLiteral("\"%1\" konnte nicht geschrieben werden: %2").arg(shown(shownAs), germanReason(err))
                    : QStringLiteral("\"%1\" konnte nicht kopiert werden: %2").arg(shown(source), germanReason(err));
}

QString Run::copyFileFrom(Job &job, const QString &source, const std::shared_ptr<OpenFolder> &into, const QString &name,
                          const struct stat &rightsOf, NewFileRights rights, const QString &shownAs, struct stat *made)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = in < 0 ? errno : ENODEV;
        if (in >= 0)
            ::close(in);
        return QStringLiteral("\"%1\" konnte nicht gelesen werden: %2").arg(shown(source), germanReason(err));
    }
    const QString copied = copyFile(job, in, into, name, rightsOf, rights, shownAs, source, made);
    ::close(in);
    return copied;
}

QString Run::copyFolder(const OpenFolder &from, const std::shared_ptr<OpenFolder> &into, const QString &prefix, Job &job)
{
    const OpenFolder &to = *into;
    const QString shownTo = folders_.pathOf(job.name) + prefix;
    QStringList names;
    int err = 0;
    if (!from.names(&names, &err))
        return QStringLiteral("Der Ordner \"%1\" konnte nicht gelesen werden: %2").arg(shown(from.path()), germanReason(err));
    for (const QString &name : std::as_const(names)) {
        // The program's own files in a project folder (its record, a save's
        // journal and temporaries) belong to this workstation's files.
        if (project::isProgramsOwn(name))
            continue;
        if (cancelled() || letGo()) {
            job.cancelled = true;
            return Aborted;
        }
        const QString target = to.pathOf(name), shownAs = shownTo + '/' + name;
        struct stat st {};
        if (!from.look(name, &st))
            return QStringLiteral("\"%1\" konnte nicht gelesen werden: %2").arg(shown(from.pathOf(name)), germanReason(errno));
        if (S_ISDIR(st.st_mode)) {
            const OpenFolder below(from, name);
            QString failed;
            if (!allowed(seam_, target, &failed))
                return failed.replace(shown(target), shown(shownAs));
            if (!to.makeFolder(name, 0777)) {
                const int made = errno;
                struct stat there {};
                return QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden: %2")
                    .arg(shown(shownAs),
                         germanReason(made == EEXIST && to.look(name, &there) && !S_ISDIR(there.st_mode) ? ENOTDIR : made));
            }
            const auto copy = std::make_shared<OpenFolder>(to, name);
            if (!below.ok() || !copy->ok())
                return QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden: %2")
                    .arg(shown(below.ok() ? shownAs : from.pathOf(name)), germanReason(below.ok() ? copy->error() : below.error()));
            struct stat rights {};
            ::fstat(to.fd(), &rights);  // as it is now, with the rights given it
            project::files::giveFolderRights(*copy, rights);
            remember(job, copy, QString());
            if (QString failed = copyFolder(below, copy, prefix + '/' + name, job); !failed.isEmpty())
                return failed;
            continue;
        }
        if (!S_ISREG(st.st_mode)) {
            job.skipped << from.pathOf(name);
            continue;
        }
        QString failed;
        if (!allowed(seam_, target, &failed))
            return failed.replace(shown(target), shown(shownAs));
        // Only a regular file, never waited on: a FIFO would hold the copy up.
        // One that cannot be read fails the project: it would arrive without it.
        const int in = from.open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        if (in < 0 && errno != ELOOP)
            return QStringLiteral("\"%1\" konnte nicht gelesen werden: %2").arg(shown(from.pathOf(name)),
                                                                                germanReason(errno));
        struct stat opened {};
        if (in < 0 || ::fstat(in, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            if (in >= 0)
                ::close(in);
            job.skipped << from.pathOf(name);
            continue;
        }
        struct stat rights {}, made {};
        ::fstat(to.fd(), &rights);
        const QString copied =
            copyFile(job, in, into, name, rights, NewFileRights::OwnerWritesOnly, shownAs, from.pathOf(name), &made);
        ::close(in);
        if (!copied.isEmpty())
            return copied;
    }
    return {};
}

QString Run::writeRecord(Job &job)
{
    Job::State &s = *job.state;
    const QString path = s.copy->pathOf(project::files::RecordName);
    const QString final = folders_.pathOf(job.name) + '/' + project::files::RecordName;
    const QString failed = QStringLiteral("die Datei \"%1\", in der der Fotoordner festhält, zu welcher Projektdatei "
                                          "er gehört, konnte nicht geschrieben werden: %2");
    QString refused;
    if (!allowed(seam_, path, &refused))
        return failed.arg(shown(final), refused.section(QStringLiteral(": "), -1));
    struct stat file {};
    if (!s.fileRun->look(job.name, &file))
        return failed.arg(shown(final), germanReason(errno));
    // As a save writes it: a file of the program's own that only its owner may write.
    const QByteArray text =
        project::recordText(folders_.pathOf(job.name), files_.pathOf(job.name), quint64(file.st_dev), quint64(file.st_ino));
    int err = 0;
    const int fd = project::files::createOwnFileIn(*s.copy, project::files::RecordName, QString(), &err);
    if (fd < 0)
        return failed.arg(shown(final), germanReason(err));
    err = writeAll(fd, text.constData(), text.size());
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        return failed.arg(shown(final), germanReason(err));
    remember(job, s.copy, project::files::RecordName);
    return {};
}

bool Run::copy(Job &job)
{
    job.state = std::make_shared<Job::State>();
    Job::State &s = *job.state;
    if (cancelled()) {
        job.cancelled = true;
        job.failed = Aborted;
        return false;
    }
    const auto fail = [&](const QString &why) {
        job.failed = why.isEmpty() ? Aborted : why;
        clear(job);
        return false;
    };
    // The run folders first, then the mark that names them: whatever a cut
    // leaves from here on, the next run knows it for this run's.
    s.runName = temporaryFor(job.name);
    s.mark.run = s.runName;
    s.mark.name = job.name;
    s.mark.filesFolder = files_.path();
    QString failed;
    const bool madeRun = makeRunFolder(folders_, s.runName, madeMode_, seam_, s.run.get(), &failed);
    if (s.run->ok())
        s.mark.runId = identityOf(s.run->st());
    if (!madeRun)
        return fail(failed);
    const bool madeFileRun =
        job.file.isEmpty() || makeRunFolder(files_, s.runName, madeMode_, seam_, s.fileRun.get(), &failed);
    if (s.fileRun->ok())
        s.mark.filesRunId = identityOf(s.fileRun->st());
    if (!madeFileRun)
        return fail(failed);
    if (const QString marked = writeMark(*s.run, s.mark, seam_); !marked.isEmpty())
        return fail(marked);

    // The copy, made in the run folder with the rights it has where it goes.
    // The source is taken as it stands under its name, never through a link
    // put there since it was looked at.
    const QString target = s.run->pathOf(job.name), shownAs = folders_.pathOf(job.name);
    const QFileInfo sourceInfo(job.source);
    const OpenFolder sourceFolder(sourceInfo.absolutePath());
    struct stat source {};
    if (!sourceFolder.look(sourceInfo.fileName(), &source))
        return fail(QStringLiteral("\"%1\" konnte nicht gelesen werden: %2")
                        .arg(shown(job.source), germanReason(sourceFolder.ok() ? errno : sourceFolder.error())));
    if (!allowed(seam_, target, &failed))
        return fail(failed.replace(shown(target), shown(shownAs)));
    struct stat made {};
    if (S_ISDIR(source.st_mode)) {
        const OpenFolder from(sourceFolder, sourceInfo.fileName());
        if (!from.ok())
            return fail(QStringLiteral("Der Ordner \"%1\" konnte nicht gelesen werden: %2")
                            .arg(shown(job.source), germanReason(from.error())));
        if (!s.run->makeFolder(job.name, 0777))
            return fail(QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden: %2").arg(shown(shownAs),
                                                                                                 germanReason(errno)));
        s.copy = std::make_shared<OpenFolder>(*s.run, job.name);
        if (!s.copy->ok())
            return fail(QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden: %2")
                            .arg(shown(shownAs), germanReason(s.copy->error())));
        project::files::giveFolderRights(*s.copy, folders_.st());
        remember(job, s.copy, QString());
        if (QString failedCopy = copyFolder(from, s.copy, QString(), job); !failedCopy.isEmpty())
            return fail(failedCopy);
        made = s.copy->st();
    } else {
        if (const QString copied = copyFileFrom(job, job.source, s.run, job.name, folders_.st(),
                                                NewFileRights::OwnerWritesOnly, shownAs, &made);
            !copied.isEmpty())
            return fail(copied);
    }
    if (cancelled()) {
        job.cancelled = true;
        return fail(Aborted);
    }
    struct stat file {};
    if (!job.file.isEmpty()) {
        // The project file as a save writes a new one: its folder's group and group rights.
        const QString fileTarget = s.fileRun->pathOf(job.name), fileShown = files_.pathOf(job.name);
        if (!allowed(seam_, fileTarget, &failed))
            return fail(failed.replace(shown(fileTarget), shown(fileShown)));
        struct stat rights {};
        ::fstat(files_.fd(), &rights);
        if (const QString copied =
                copyFileFrom(job, job.file, s.fileRun, job.name, rights, NewFileRights::KeepsItsRights, fileShown, &file);
            !copied.isEmpty())
            return fail(copied);
        if (cancelled()) {
            job.cancelled = true;
            return fail(Aborted);
        }
        // Written before either goes in place: the folder is never in place
        // without saying which file it belongs to.
        if (job.record)
            if (const QString record = writeRecord(job); !record.isEmpty())
                return fail(record);
    }

    // The mark lists the copy, and from now on the run may put it in place.
    s.mark.complete = true;
    s.mark.copy = identityOf(made);
    if (!job.file.isEmpty())
        s.mark.file = identityOf(file);
    if (s.copy) {
        // Every folder and file below the copy, by identity.
        std::function<void(const OpenFolder &, const QString &)> list = [&](const OpenFolder &dir, const QString &prefix) {
            eachEntry(dir, [&](const QString &name, const struct stat &st) {
                s.mark.entries.insert(prefix + name, identityOf(st));
                if (S_ISDIR(st.st_mode))
                    list(OpenFolder(dir, name), prefix + name + '/');
            });
        };
        list(*s.copy, QString());
        s.mark.copy = identityOf(s.copy->st());
    }
    if (const QString marked = writeMark(*s.run, s.mark, seam_); !marked.isEmpty())
        return fail(marked);
    remember(job, s.run, MarkName);
    remember(job, s.run, QString());
    if (s.fileRun->ok())
        remember(job, s.fileRun, QString());
    s.copied = true;
    return true;
}

QString Run::putInPlace(Job &job, bool file)
{
    Job::State &s = *job.state;
    const OpenFolder &from = file ? *s.fileRun : *s.run;
    const OpenFolder &to = file ? files_ : folders_;
    const QString path = to.pathOf(job.name);
    QString failed;
    if (!allowed(seam_, path, &failed))
        return failed;
    // Only the very copy the mark lists goes in place: in the run folder,
    // which nobody else may enter, it stays what is looked at here.
    struct stat st {};
    if (!from.look(job.name, &st) || !sameEntry(file ? s.mark.file : s.mark.copy, st) ||
        (file && !S_ISREG(st.st_mode)))
        return QStringLiteral("\"%1\" wurde nicht angelegt: im Ordner \"%2\" steht nicht mehr die Kopie, die dieser "
                              "Transfer geschrieben hat; sie wurde nicht an ihren Platz gelegt")
            .arg(shown(path), shown(from.path()));
    if (from.renameWithoutReplacing(job.name, to, job.name))
        return {};
    // Whatever stands there now is not what the run made: it stays as it is.
    return errno == EEXIST ? QStringLiteral("\"%1\" konnte nicht angelegt werden: an dieser Stelle steht inzwischen "
                                            "%2; der Eintrag wurde nicht verändert")
                                 .arg(shown(path), project::files::standingAt(to, job.name))
                           : QStringLiteral("\"%1\" konnte nicht angelegt werden: %2").arg(shown(path), germanReason(errno));
}

void Run::rollBack(Job &job)
{
    Job::State &s = *job.state;
    if (letGo())
        return;  // nobody waits for the run: what it made stays for the next run to settle
    // Only the very folder the run put there goes back: what stands at its
    // name is moved into the run folder and looked at there, where nobody
    // else can change it; anything else goes back where it stood.
    if (!folders_.renameWithoutReplacing(job.name, *s.run, job.name))
        return;  // it stays in place, and the clearing takes it there by its mark
    struct stat st {};
    if (s.run->look(job.name, &st) && sameEntry(s.mark.copy, st)) {
        s.folderPlaced = false;
        return;
    }
    const QString back = folders_.pathOf(job.name);
    if (allowed(seam_, back, nullptr) && s.run->renameWithoutReplacing(job.name, folders_, job.name)) {
        job.failed += QStringLiteral("; an die Stelle des schon angelegten Ordners \"%1\" ist ein anderer Eintrag "
                                     "getreten; er wurde nicht verändert").arg(shown(back));
        return;
    }
    // It stays where it is now, in the run folder, and the clearing keeps it there.
    job.failed += QStringLiteral("; an die Stelle des schon angelegten Ordners \"%1\" ist ein anderer Eintrag "
                                 "getreten; er ließ sich nicht dorthin zurücklegen und steht nun unter \"%2\"")
                      .arg(shown(back), shown(s.run->pathOf(job.name)));
}

void Run::clear(Job &job)
{
    Job::State &s = *job.state;
    if (!s.run->ok() || letGo())
        return;
    QStringList stays;
    s.written.clear();
    clearRun({folders_, *s.run, s.fileRun->ok() ? &files_ : nullptr, s.fileRun->ok() ? s.fileRun.get() : nullptr},
             s.mark, seam_, &stays);
    leftAlone_ << stays;
    s.copy.reset();
}

void Run::finish(const std::vector<std::unique_ptr<Job>> &jobs)
{
    std::vector<Job *> copied;
    for (const auto &job : jobs)
        if (job->state && job->state->copied)
            copied.push_back(job.get());
    // Let go while a place did not answer, the run takes no step more: its
    // run folders and marks stay, and the next run settles them.
    if (copied.empty() || letGo())
        return;
    // What was written reaches the device once, before anything is put in
    // place, so that a pulled stick or a power cut never shows a project
    // whose files are not all there. A stick is flushed whole, and its one
    // verdict is every project's; on the user's disk each file and folder is
    // flushed on its own, and one that fails fails only the project it was
    // written for. Only the projects still copied: a failed one's copy is gone.
    // Named by the file or folder whose flush failed.
    const auto notFlushed = [](Job &job, const QString &path, const QString &reason) {
        job.failed = QStringLiteral("\"%1\" konnte nicht auf den Datenträger geschrieben werden: %2")
                         .arg(shown(path), reason);
    };
    if (flush_ == Flush::Volume) {
        QString reason;
        if (!flushFileSystem(folders_.path(), &reason))
            for (Job *job : copied)
                notFlushed(*job, folders_.path(), reason);
    } else {
        std::vector<std::pair<std::shared_ptr<OpenFolder>, QString>> written;
        std::vector<size_t> ends;  // where each job's entries end
        for (Job *job : copied) {
            written.insert(written.end(), job->state->written.begin(), job->state->written.end());
            job->state->written.clear();
            ends.push_back(written.size());
        }
        std::vector<int> each;
        project::files::syncAll(written, &each);
        size_t at = 0;
        for (size_t j = 0; j < copied.size(); ++j) {
            int err = 0;
            QString failedAt;
            for (; at < ends[j]; ++at)
                if (!err && (err = each[at]) != 0) {
                    const auto &[folder, name] = written[at];
                    failedAt = name.isEmpty() ? folder->path() : folder->pathOf(name);
                }
            if (err)
                notFlushed(*copied[j], failedAt, germanReason(err));
        }
    }
    for (Job *job : copied) {
        if (letGo())
            return;
        if (job->failed.isEmpty() && (job->failed = putInPlace(*job, false)).isEmpty())
            job->state->folderPlaced = true;
    }
    folders_.sync();
    // The project files last: each makes its project whole for a reader.
    for (Job *job : copied) {
        if (letGo())
            return;
        if (!job->state->folderPlaced || job->file.isEmpty())
            continue;
        job->failed = putInPlace(*job, true);
        if (!job->failed.isEmpty())
            rollBack(*job);
    }
    if (letGo())
        return;
    files_.sync();
    for (Job *job : copied) {
        clear(*job);
        job->lock.reset();
    }
}

} // namespace rendal::transfer
