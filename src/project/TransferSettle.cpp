#include "project/TransferSettle.h"

#include "project/OwnFiles.h"
#include "project/ProjectLock.h"

#include <QDir>

#include <chrono>
#include <memory>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::transfer {
namespace {

using project::OpenFolder;

const QString NotTheRuns = QStringLiteral("trägt den Namen einer Zwischendatei dieses Programms, stammt aber nicht "
                                          "sicher von einem abgebrochenen Transfer; nicht entfernt");
const QString ByHand = QStringLiteral("ein abgebrochener Transfer hat ihn hinterlassen; auf diesem Datenträger lässt "
                                      "sich nicht feststellen, wer ihn geschrieben hat, darum wurde er nicht "
                                      "entfernt. Bitte löschen Sie ihn von Hand, ebenso einen unvollständigen "
                                      "Projektordner \"%1\", wo einer steht; dann kann das Projekt erneut übertragen "
                                      "werden");
const QString NotWritten = QStringLiteral("nicht von dem abgebrochenen Transfer geschrieben; nicht entfernt");
const QString Changed = QStringLiteral("nach dem abgebrochenen Transfer verändert; nicht entfernt");

// The reason beside what stays, by its path.
QString stayed(const QString &path, const QString &reason) { return line(path, reason); }

// What a run folder holds, once what a cut left aside in it under a
// temporary's name is removed (a mark being written, a file of this user's;
// an empty folder being removed), where nobody else may enter it; false where
// it cannot be listed.
bool leftIn(const OpenFolder &folder, QStringList *names)
{
    int err = 0;
    if (!folder.names(names, &err))
        return false;
    QString forName;
    struct stat st {};
    const bool nobodyElses = privateFolder(folder);
    for (const QString &name : QStringList(*names))
        if (nobodyElses && isProgramTemporary(name, &forName) && forName.isEmpty() && folder.look(name, &st) &&
            (project::files::ownSingleFile(st) ? folder.remove(name) : S_ISDIR(st.st_mode) && folder.removeFolder(name)))
            names->removeOne(name);
    return true;
}

bool empty(const OpenFolder &folder)
{
    QStringList names;
    return leftIn(folder, &names) && names.isEmpty();
}

// Removes the folder `name` of `parent` where it is still the entry `id`
// and empty.
bool removeFolderIfSame(const OpenFolder &parent, const QString &name, const Identity &id,
                        const project::FileSeam &seam)
{
    struct stat st {};
    return allowed(seam, parent.pathOf(name)) && parent.look(name, &st) && S_ISDIR(st.st_mode) && sameEntry(id, st) &&
           parent.removeFolder(name);
}

// Closes a folder of the run's to everyone but this user while it is
// cleared, so that nobody renames an entry in it or puts one there between
// a look and a removal, also not through a handle opened before; it gets its
// rights back where something stays in it.
class Closed {
public:
    explicit Closed(const OpenFolder &folder) : folder_(folder), mode_(folder.st().st_mode & 07777)
    {
        closed_ = (mode_ & 077) != 0 && ::fchmod(folder.fd(), 0700) == 0;
    }
    ~Closed()
    {
        if (closed_ && !emptied_)
            ::fchmod(folder_.fd(), mode_);
    }
    Closed(const Closed &) = delete;
    Closed &operator=(const Closed &) = delete;
    void emptied() { emptied_ = true; }

private:
    const OpenFolder &folder_;
    mode_t mode_;
    bool closed_ = false, emptied_ = false;
};

// Whether the entry `st` at `path` below a copy is the run's: with a whole
// listing, the very entry it lists (a file also unchanged since); without
// one (a copy that never left the run folder, which nobody else may enter),
// a folder, or a regular file with no second name through which it could
// have come in from elsewhere.
bool runs(const MarkSays &says, const QString &path, const struct stat &st)
{
    if (!says.complete)
        return S_ISDIR(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink == 1);
    const auto it = says.entries.constFind(path);
    if (it == says.entries.cend())
        return false;
    return S_ISDIR(st.st_mode) ? sameEntry(*it, st) : S_ISREG(st.st_mode) && unchanged(*it, st);
}

// Removes below `dir` (closed; `prefix` its path in the copy) what the run
// wrote; each folder is entered by its handle, never through a link put in
// its place, and closed in turn. What stays goes into `stays`.
void clearBelow(const OpenFolder &dir, const QString &prefix, const MarkSays &says, const project::FileSeam &seam,
                QStringList *stays)
{
    eachEntry(dir, [&](const QString &name, const struct stat &st) {
        const QString path = prefix + name;
        if (!runs(says, path, st)) {
            const bool listed = says.complete && says.entries.contains(path) && !S_ISDIR(st.st_mode) &&
                                sameEntry(says.entries.value(path), st);
            *stays << stayed(dir.pathOf(name), listed ? Changed : NotWritten);
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            const OpenFolder below(dir, name);
            if (!below.ok() || !sameEntry(identityOf(st), below.st()))
                return;
            Closed closed(below);
            clearBelow(below, path + '/', says, seam, stays);
            // A folder that still holds something is named by what it holds.
            if (!allowed(seam, dir.pathOf(name)))
                *stays << stayed(dir.pathOf(name), NotWritten);
            else if (dir.removeFolder(name))
                closed.emptied();
            else if (errno != ENOTEMPTY && errno != EEXIST)
                *stays << stayed(dir.pathOf(name), NotWritten);
        } else if (!allowed(seam, dir.pathOf(name)) || !dir.remove(name)) {
            *stays << stayed(dir.pathOf(name), NotWritten);
        }
    });
}

// Removes the empty folder `name` of `parent`, where it is the entry `id`,
// inside the run folder `run`: moved there first under a name of its own
// and looked at there, where nobody else can change it; an entry that took
// its place meanwhile goes back where it stood.
bool removeInside(const OpenFolder &parent, const QString &name, const Identity &id, const OpenFolder &run)
{
    const QString aside = temporaryName();
    if (!parent.renameWithoutReplacing(name, run, aside))
        return false;
    struct stat st {};
    if (run.look(aside, &st) && sameEntry(id, st) && run.removeFolder(aside))
        return true;
    run.renameWithoutReplacing(aside, parent, name);
    return false;
}

// The copy `name` in `parent` (the run folder `run`, or the folder of
// project folders it was put in place in), where it is the very entry `id`
// the mark records (where none is recorded, in the run folder, whatever
// stands there): a folder cleared and removed where it is then empty, a
// file removed.
void clearCopy(const OpenFolder &parent, const QString &name, const Identity &id, const MarkSays &says,
               const OpenFolder &run, const project::FileSeam &seam, QStringList *stays)
{
    struct stat st {};
    if (!parent.look(name, &st))
        return;
    if (S_ISDIR(st.st_mode)) {
        const OpenFolder copy(parent, name);
        if (!copy.ok() || (id.known() && !sameEntry(id, copy.st()))) {
            *stays << stayed(parent.pathOf(name), NotWritten);
            return;
        }
        Closed closed(copy);
        clearBelow(copy, QString(), says, seam, stays);
        QStringList left;
        int err = 0;
        if (!copy.names(&left, &err) || !left.isEmpty() || !allowed(seam, parent.pathOf(name)))
            return;
        const bool inRun = sameEntry(identityOf(run.st()), parent.st());
        if (inRun ? parent.removeFolder(name) : removeInside(parent, name, identityOf(copy.st()), run))
            closed.emptied();
        return;
    }
    const bool own = S_ISREG(st.st_mode) && (id.known() ? unchanged(id, st) : st.st_nlink == 1);
    if (!own)
        *stays << stayed(parent.pathOf(name), id.known() && sameEntry(id, st) ? Changed : NotWritten);
    else if (allowed(seam, parent.pathOf(name)) && !parent.remove(name))
        *stays << stayed(parent.pathOf(name), NotWritten);
}

// The folder of project files of a run, and its second run folder where it
// still stands and is the run's: in `files` where given and the run folder
// is found there, otherwise where the mark says.
struct SecondRunFolder {
    OpenFolder files, run;
    bool found = false;
};
void findSecond(const OpenFolder *files, const QString &name, const MarkSays &says, SecondRunFolder *second)
{
    if (!says.filesRunId.known())
        return;
    for (int attempt = files ? 0 : 1; attempt < 2 && !second->found; ++attempt) {
        OpenFolder folder = attempt == 0 ? files->again() : OpenFolder(says.filesFolder);
        OpenFolder run(folder, name);
        second->found = run.ok() && sameEntry(says.filesRunId, run.st()) && privateFolder(run);
        if (second->found || !second->files.ok()) {
            second->files = std::move(folder);
            second->run = std::move(run);
        }
    }
}

// One run folder `entry` (for the project `name`) in `folders`, settled by
// its mark; `files` is where the second run folder stands, if known.
void settleRun(const OpenFolder &folders, const OpenFolder *files, const QString &entry, const QString &shownName,
               const project::FileSeam &seam, QStringList *left)
{
    const OpenFolder run(folders, entry);
    MarkSays says;
    if (readMark(run, entry, &says)) {
        SecondRunFolder second;
        findSecond(files, entry, says, &second);
        clearRun({folders, run, second.files.ok() ? &second.files : nullptr, second.found ? &second.run : nullptr},
                 says, seam, left);
        return;
    }
    // Cut before its mark: an empty folder of this user's nobody else could enter.
    if (privateFolder(run) && empty(run)) {
        removeFolderIfSame(folders, entry, identityOf(run.st()), seam);
        return;
    }
    *left << stayed(folders.pathOf(entry), run.ok() && !keepsOwners(run) ? ByHand.arg(shownName) : NotTheRuns);
    struct stat st {};
    if (files && files->look(entry, &st))
        *left << stayed(files->pathOf(entry), NotTheRuns);
}

// A second run folder whose first one is gone: removed where it is empty
// and nobody else could have put anything into it, otherwise named.
void settleSecond(const OpenFolder &files, const QString &entry, const project::FileSeam &seam, QStringList *left)
{
    const OpenFolder run(files, entry);
    if (privateFolder(run) && empty(run))
        removeFolderIfSame(files, entry, identityOf(run.st()), seam);
    else
        *left << stayed(files.pathOf(entry), NotTheRuns);
}

// The entries of `folder` named as a transfer's temporaries, with the
// projects they stand for.
QList<std::pair<QString, QString>> temporariesIn(const OpenFolder &folder)
{
    QList<std::pair<QString, QString>> found;
    QStringList names;
    int err = 0;
    folder.names(&names, &err);
    QString name;
    for (const QString &entry : std::as_const(names))
        if (isTemporary(entry, &name))
            found.append({entry, name});
    return found;
}

// Paths relative to the transfer folder, as the export's lines name them.
QStringList relativeTo(const QString &root, const QStringList &lines)
{
    QStringList out;
    const QDir dir(root);
    for (const QString &l : lines) {
        const qsizetype colon = l.indexOf(QStringLiteral(": "));
        out << dir.relativeFilePath(l.left(colon)) + l.mid(colon);
    }
    return out;
}

// Removes the emptied run folder `folder`, standing as `name` in `parent`;
// where someone renamed it, it stays and is named where it stands now, and
// so is whatever took its name.
void letGo(const OpenFolder &parent, const QString &name, const OpenFolder &folder, const project::FileSeam &seam,
           QStringList *stays)
{
    const Identity id = identityOf(folder.st());
    struct stat st {};
    if (removeFolderIfSame(parent, name, id, seam) || (parent.look(name, &st) && sameEntry(id, st)))
        return;
    if (parent.look(name, &st))
        *stays << stayed(parent.pathOf(name), QStringLiteral("an der Stelle eines Ordners dieses Transfers steht "
                                                             "inzwischen ein anderer Eintrag; er wurde nicht verändert"));
    eachEntry(parent, [&](const QString &entry, const struct stat &now) {
        if (sameEntry(id, now))
            *stays << stayed(parent.pathOf(entry), QStringLiteral("ein leerer Ordner dieses Transfers, den jemand "
                                                                  "umbenannt hat; nicht entfernt"));
    });
}

} // namespace

void clearRun(const RunFolders &at, const MarkSays &says, const project::FileSeam &seam, QStringList *stays)
{
    const QString &name = says.name;
    struct stat st {};
    // Whole: the project file (or the other file, which goes alone) was put in place.
    const bool whole =
        says.complete &&
        (says.filesRunId.known()
             ? at.files && at.files->look(name, &st) && S_ISREG(st.st_mode) && sameEntry(says.file, st)
             : at.folders.look(name, &st) && sameEntry(says.copy, st));
    if (!whole) {
        if (at.fileRun)
            clearCopy(*at.fileRun, name, says.file, says, *at.fileRun, seam, stays);
        // A folder put in place before its file: the run's only as the very folder it made.
        if (says.complete && at.folders.look(name, &st) && S_ISDIR(st.st_mode) && sameEntry(says.copy, st))
            clearCopy(at.folders, name, says.copy, says, at.run, seam, stays);
        clearCopy(at.run, name, says.copy, says, at.run, seam, stays);
    }
    // The mark stays with whatever stays in the run folders, for the next
    // run to name again; then the run folders go.
    if (at.fileRun && !empty(*at.fileRun))
        return;
    QStringList names;
    if (!leftIn(at.run, &names))
        return;
    names.removeAll(MarkName);
    for (const QString &other : std::as_const(names))
        if (other != name)
            *stays << stayed(at.run.pathOf(other), NotWritten);
    if (!names.isEmpty())
        return;
    struct stat mark {};
    if (at.run.look(MarkName, &mark) && !(allowed(seam, at.run.pathOf(MarkName)) && at.run.remove(MarkName)))
        return;
    if (at.fileRun)
        letGo(*at.files, says.run, *at.fileRun, seam, stays);
    letGo(at.folders, says.run, at.run, seam, stays);
}

void settleCutExport(const OpenFolder &fotos, const OpenFolder &projekte, const QString &root,
                     const project::FileSeam &seam, QStringList *left)
{
    QStringList lines;
    for (const auto &[entry, name] : temporariesIn(fotos))
        settleRun(fotos, &projekte, entry, QStringLiteral("Fotos/") + name, seam, &lines);
    struct stat st {};
    // Those whose first run folder stands were settled or named with it.
    for (const auto &[entry, name] : temporariesIn(projekte))
        if (!fotos.look(entry, &st))
            settleSecond(projekte, entry, seam, &lines);
    *left << relativeTo(root, lines);
}

void settleCutImports(const OpenFolder &photoRoot, const OpenFolder *target, const project::FileSeam &seam,
                      QStringList *left)
{
    // Each under its project's lock, taken at once: a lock held means that
    // project is being read or saved now.
    const auto locked = [&](const QString &name) {
        auto lock = std::make_unique<project::ProjectLock>(photoRoot, name, std::chrono::milliseconds(0));
        if (!lock->held() || lock->foreign())
            lock.reset();
        return lock;
    };
    const auto mine = [](const OpenFolder &folder, const QString &entry) {
        struct stat st {};
        return folder.look(entry, &st) && st.st_uid == ::geteuid();
    };
    QStringList lines;
    for (const auto &[entry, name] : temporariesIn(photoRoot))
        if (mine(photoRoot, entry))
            if (const auto lock = locked(name))
                settleRun(photoRoot, target, entry, QDir::toNativeSeparators(photoRoot.pathOf(name)), seam, &lines);
    struct stat st {};
    if (target)
        for (const auto &[entry, name] : temporariesIn(*target))
            if (mine(*target, entry))
                if (!photoRoot.look(entry, &st))
                    if (const auto lock = locked(name))
                        settleSecond(*target, entry, seam, &lines);
    *left << lines;
}

} // namespace rendal::transfer
