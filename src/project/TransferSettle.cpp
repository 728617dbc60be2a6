#include "project/TransferSettle.h"

#include "project/OwnFiles.h"
#include "project/ProjectLock.h"
#include "project/TransferRun.h"
#include "project/TransferTurn.h"
#include "platform/FolderProbe.h"
#include "platform/HeldRun.h"

#include <QDir>
#include <QRegularExpression>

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
                                      "entfernt. Bitte löschen Sie von Hand die Ordner \"%1\" und \"%2\", ebenso "
                                      "einen unvollständigen Projektordner \"%3\", wo einer steht; dann kann das "
                                      "Projekt erneut übertragen werden");
const QString NotWritten = QStringLiteral("nicht von dem abgebrochenen Transfer geschrieben; nicht entfernt");
const QString Changed = QStringLiteral("nach dem abgebrochenen Transfer verändert; nicht entfernt");
const QString Unreachable =
    QStringLiteral("ein abgebrochener Transfer hat ihn hinterlassen; den Ordner \"%1\", den er neben der Projektdatei "
                   "angelegt hat, kann das Programm nicht öffnen (%2), darum wurde nichts von diesem Transfer "
                   "entfernt, auch kein Projektordner. Sobald dieser Ordner wieder erreichbar ist (das Laufwerk "
                   "verbunden, der Ordner wieder unter seinem Namen), bereinigt ihn der nächste Start des Programms "
                   "oder das nächste Einlesen; wird er nicht mehr gebraucht, können Sie beide Ordner von Hand löschen");
const QString NotRemovedHere =
    QStringLiteral("ein leerer Ordner unter dem Namen eines Ordners dieses Programms, ohne Vermerk eines Transfers; "
                   "in diesem Ordner können auch andere Benutzer Einträge umbenennen, darum wurde er nicht "
                   "entfernt. Sie können ihn von Hand löschen");
const QString TargetUnreachable =
    QStringLiteral("ein abgebrochenes Einlesen hat Projektdateien in diesen Ordner gelesen; er %1, darum wurde dort "
                   "nichts bereinigt. Dort können noch seine leeren Zwischenordner \".~rendal-…~transfer-….tmp\" "
                   "und seine Sperrdatei \".~rendal-einlesen.~sperre\" liegen; sie bereinigt der nächste Start des "
                   "Programms, sobald der Ordner wieder erreichbar ist (das Laufwerk verbunden, der Ordner wieder "
                   "unter seinem Namen). Bis dahin bleibt der Vermerk \"%2\" im Fotoordner stehen, der diesen Ordner "
                   "nennt. Wird der Ordner nicht mehr gebraucht, können Sie den Vermerk von Hand löschen, wenn "
                   "kein Einlesen läuft; was das Einlesen im Ordner hinterlassen hat, bereinigt dann erst das "
                   "nächste Einlesen in diesen Ordner");
// What a cut clearing moved into its run folder to look at it there: a file
// it was about to remove, or one that took such a file's name meanwhile.
const QString AsideFor = QStringLiteral("transfer-beiseite");

// The reason beside what stays, by its path.
QString stayed(const QString &path, const QString &reason) { return line(path, reason); }

// How the places of a run are named in the lines about a run folder that
// stays: the folder of project folders and the folder of project files.
struct Shown {
    QString folders, files;
};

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

// Whether a run folder without a mark (`folder`, standing in `parent`) is
// one of this user's that nobody else may enter and that holds nothing,
// once what a cut left aside in it is removed. That is removed only where
// nobody else may rename in `parent`: elsewhere the folder may as well be
// one of this user's that a colleague renamed to a run folder's name, and
// nothing in it is removed.
bool emptyUnmarked(const OpenFolder &parent, const OpenFolder &folder)
{
    QStringList names;
    int err = 0;
    return privateFolder(folder) && (project::files::othersMayRename(parent.st())
                                         ? folder.names(&names, &err) && names.isEmpty()
                                         : empty(folder));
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

// An empty folder of this user's under a run folder's name, holding no mark
// (`folder`, standing as `name` in `parent`): the folder a run made before
// its mark, removed. Where another user may rename in `parent`, it may as
// well be an empty folder of this user's he put there; nothing tells them
// apart, so it stays and is named.
void removeUnmarked(const OpenFolder &parent, const QString &name, const OpenFolder &folder,
                    const project::FileSeam &seam, QStringList *left)
{
    if (parent.ok() && project::files::othersMayRename(parent.st()))
        *left << stayed(parent.pathOf(name), NotRemovedHere);
    else
        removeFolderIfSame(parent, name, identityOf(folder.st()), seam);
}

// Removes the empty folder `name` of `parent`, where it is the entry `id`,
// inside the run folder `run`: moved there first under a name of its own
// and looked at there, where nobody else can change it; an entry that took
// its place meanwhile goes back where it stood.
bool removeInside(const OpenFolder &parent, const QString &name, const Identity &id, const OpenFolder &run,
                  const project::FileSeam &seam)
{
    const QString aside = temporaryName();
    if (!allowed(seam, parent.pathOf(name)) || !parent.renameWithoutReplacing(name, run, aside))
        return false;
    struct stat st {};
    if (run.look(aside, &st) && sameEntry(id, st) && run.removeFolder(aside))
        return true;
    run.renameWithoutReplacing(aside, parent, name);
    return false;
}

// How a copy is cleared. A copy that may have stood in place (`exposed`)
// may be held open by another user, who could swap an entry of it between
// a look and a removal: each of its files is moved into the run folder
// first, which nobody else may enter, and removed only where it is still
// the file looked at; its folders go by removeInside. A copy that never
// left its run folder is cleared where it stands.
struct Clearing {
    const MarkSays &says;
    const OpenFolder &run;
    const project::FileSeam &seam;
    QStringList *stays;
    bool exposed;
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

// Whether the file `st`, moved aside into the run folder, is one the mark
// lists: its rename changed its change time, not what it is.
bool listedFile(const MarkSays &says, const struct stat &st)
{
    if (!S_ISREG(st.st_mode))
        return false;
    for (const Identity &id : says.entries)
        if (sameEntry(id, st) && id.size == qint64(st.st_size))
            return true;
    return false;
}

// Removes the run's file `name` of `dir`, looked at as `st`.
void removeFile(const Clearing &c, const OpenFolder &dir, const QString &name, const struct stat &st)
{
    if (!allowed(c.seam, dir.pathOf(name)))
        return;
    if (!c.exposed) {
        if (!dir.remove(name))
            *c.stays << stayed(dir.pathOf(name), NotWritten);
        return;
    }
    const QString aside = temporaryName(AsideFor);
    if (!dir.renameWithoutReplacing(name, c.run, aside)) {
        *c.stays << stayed(dir.pathOf(name), NotWritten);
        return;
    }
    struct stat now {};
    if (c.run.look(aside, &now) && now.st_dev == st.st_dev && now.st_ino == st.st_ino && now.st_size == st.st_size) {
        if (allowed(c.seam, c.run.pathOf(aside)))
            c.run.remove(aside);
        return;
    }
    // Another entry took the file's name between the look and the move: it goes back.
    if (!c.run.renameWithoutReplacing(aside, dir, name))
        *c.stays << stayed(c.run.pathOf(aside), QStringLiteral("stand eben noch unter \"%1\"; ließ sich nicht dorthin "
                                                               "zurücklegen")
                                                    .arg(QDir::toNativeSeparators(dir.pathOf(name))));
}

// Removes below `dir` (`prefix` its path in the copy) what the run wrote;
// each folder is entered by its handle, never through a link put in its
// place. What stays goes into the clearing's list.
void clearBelow(const Clearing &c, const OpenFolder &dir, const QString &prefix)
{
    eachEntry(dir, [&](const QString &name, const struct stat &st) {
        const QString path = prefix + name;
        if (!runs(c.says, path, st)) {
            const bool listed = c.says.complete && c.says.entries.contains(path) && !S_ISDIR(st.st_mode) &&
                                sameEntry(c.says.entries.value(path), st);
            *c.stays << stayed(dir.pathOf(name), listed ? Changed : NotWritten);
            return;
        }
        if (!S_ISDIR(st.st_mode)) {
            removeFile(c, dir, name, st);
            return;
        }
        const OpenFolder below(dir, name);
        if (!below.ok() || !sameEntry(identityOf(st), below.st()))
            return;
        clearBelow(c, below, path + '/');
        // A folder that still holds something is named by what it holds.
        QStringList left;
        int err = 0;
        if (!below.names(&left, &err) || !left.isEmpty())
            return;
        if (c.exposed ? !removeInside(dir, name, identityOf(st), c.run, c.seam)
                        : !(allowed(c.seam, dir.pathOf(name)) && dir.removeFolder(name)))
            *c.stays << stayed(dir.pathOf(name), NotWritten);
    });
}

// The copy `name` in `parent` (the run folder, or the folder of project
// folders it was put in place in), where it is the very entry `id` the mark
// records (where none is recorded, in the run folder, whatever stands
// there): a folder cleared and removed where it is then empty, a file
// removed.
void clearCopy(const Clearing &c, const OpenFolder &parent, const QString &name, const Identity &id)
{
    struct stat st {};
    if (!parent.look(name, &st))
        return;
    if (S_ISDIR(st.st_mode)) {
        const OpenFolder copy(parent, name);
        if (!copy.ok() || (id.known() && !sameEntry(id, copy.st()))) {
            *c.stays << stayed(parent.pathOf(name), NotWritten);
            return;
        }
        clearBelow(c, copy, QString());
        QStringList left;
        int err = 0;
        if (!copy.names(&left, &err) || !left.isEmpty())
            return;
        const bool inRun = sameEntry(identityOf(c.run.st()), parent.st());
        if (!inRun || c.exposed)
            removeInside(parent, name, identityOf(copy.st()), c.run, c.seam);
        else if (allowed(c.seam, parent.pathOf(name)))
            parent.removeFolder(name);
        return;
    }
    const bool own = S_ISREG(st.st_mode) && (id.known() ? unchanged(id, st) : st.st_nlink == 1);
    if (!own)
        *c.stays << stayed(parent.pathOf(name), id.known() && sameEntry(id, st) ? Changed : NotWritten);
    else
        removeFile(c, parent, name, st);
}

bool isAside(const QString &name)
{
    QString forName;
    return isProgramTemporary(name, &forName) && forName == AsideFor;
}

// What a cut clearing left aside in the run folder: the run's files go,
// anything else stays and is named where it stands.
void clearAside(const Clearing &c)
{
    eachEntry(c.run, [&](const QString &name, const struct stat &st) {
        if (!isAside(name))
            return;
        if (!c.says.complete || !listedFile(c.says, st))
            *c.stays << stayed(c.run.pathOf(name), NotWritten);
        else if (allowed(c.seam, c.run.pathOf(name)) && !c.run.remove(name))
            *c.stays << stayed(c.run.pathOf(name), NotWritten);
    });
}

// The folder of project files of a run, and its second run folder where it
// still stands and is the run's: in `files` where given and the run folder
// is found there, otherwise where the mark says; `why` says why it is not
// found. A folder that does not answer is not opened.
struct SecondRunFolder {
    OpenFolder files, run;
    bool found = false;
    QString why;
};
void findSecond(const OpenFolder *files, const QString &name, const MarkSays &says, SecondRunFolder *second)
{
    if (!says.filesRunId.known())
        return;
    for (int attempt = files ? 0 : 1; attempt < 2 && !second->found; ++attempt) {
        if (attempt == 1 && !lookAt(says.filesFolder).answered) {
            second->why = QStringLiteral("er antwortet nicht");
            return;
        }
        OpenFolder folder = attempt == 0 ? files->again() : OpenFolder(says.filesFolder);
        OpenFolder run(folder, name);
        second->found = run.ok() && sameEntry(says.filesRunId, run.st()) && privateFolder(run);
        if (attempt == 1 && !second->found)
            second->why = !folder.ok()    ? germanReason(folder.error())
                          : !run.ok()     ? germanReason(run.error())
                                          : QStringLiteral("an seiner Stelle steht ein anderer Ordner");
        if (second->found || !second->files.ok()) {
            second->files = std::move(folder);
            second->run = std::move(run);
        }
    }
}

// Why a run folder that no mark counts for stays: on a volume that keeps no
// owners the user is told to delete both run folders by hand.
QString notTheRuns(const OpenFolder &folder, const QString &entry, const QString &name, const Shown &shown)
{
    return folder.ok() && !keepsOwners(folder)
               ? ByHand.arg(shown.folders + entry, shown.files + entry, shown.folders + name)
               : NotTheRuns;
}

// One run folder `entry` (for the project `name`) in `folders`, settled by
// its mark; `files` is where the second run folder stands, if known.
void settleRun(const OpenFolder &folders, const OpenFolder *files, const QString &entry, const QString &name,
               const Shown &shown, const project::FileSeam &seam, QStringList *left)
{
    const OpenFolder run(folders, entry);
    MarkSays says;
    if (readMark(run, entry, &says)) {
        SecondRunFolder second;
        findSecond(files, entry, says, &second);
        // Whether its project was placed whole cannot be told without the
        // second run folder: nothing of the run is touched.
        if (says.filesRunId.known() && !second.found) {
            *left << stayed(folders.pathOf(entry),
                            Unreachable.arg(QDir::toNativeSeparators(QDir(says.filesFolder).filePath(entry)), second.why));
            return;
        }
        clearRun({folders, run, second.files.ok() ? &second.files : nullptr, second.found ? &second.run : nullptr},
                 says, seam, left);
        return;
    }
    // Cut before its mark: an empty folder of this user's nobody else could enter.
    if (emptyUnmarked(folders, run)) {
        removeUnmarked(folders, entry, run, seam, left);
        return;
    }
    const QString why = notTheRuns(run, entry, name, shown);
    *left << stayed(folders.pathOf(entry), why);
    struct stat st {};
    if (files && files->look(entry, &st))
        *left << stayed(files->pathOf(entry), why);
}

// A second run folder whose first one is gone: removed where it is empty
// and nobody else could have put anything into it, otherwise named.
void settleSecond(const OpenFolder &files, const QString &entry, const QString &name, const Shown &shown,
                  const project::FileSeam &seam, QStringList *left)
{
    const OpenFolder run(files, entry);
    if (emptyUnmarked(files, run))
        removeUnmarked(files, entry, run, seam, left);
    else
        *left << stayed(files.pathOf(entry), notTheRuns(run, entry, name, shown));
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
void removeEmptiedRun(const OpenFolder &parent, const QString &name, const OpenFolder &folder,
                      const project::FileSeam &seam, QStringList *stays)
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

// Removes the note folder `name` of the photo root (`note`, opened and
// known for the import's own): its note inside it, where nobody else may
// enter, then the emptied folder by its name, as the last run folder goes.
bool removeNote(const OpenFolder &photoRoot, const QString &name, const OpenFolder &note,
                const project::FileSeam &seam)
{
    if (threadLetGo())
        return false;
    struct stat st {};
    if (note.look(NoteName, &st) && !(allowed(seam, note.pathOf(NoteName)) && note.remove(NoteName)))
        return false;
    return empty(note) && removeFolderIfSame(photoRoot, name, identityOf(note.st()), seam);
}

} // namespace

QString ImportNote::make(const OpenFolder &photoRoot, const QString &target, const project::FileSeam &seam)
{
    // Where the photo root keeps no owners, no start could take its word.
    if (!keepsOwners(photoRoot))
        return {};
    root_ = photoRoot.again();
    name_ = temporaryName(NoteFor);
    seam_ = seam;
    QString failed;
    if (makeRunFolder(root_, name_, runFolderMode(), seam_, &folder_, &failed))
        failed = writeNote(folder_, target, seam_);
    if (!failed.isEmpty())
        remove();
    return failed;
}

void ImportNote::remove()
{
    if (folder_.ok() && removeNote(root_, name_, folder_, seam_))
        folder_ = OpenFolder();
}

void clearRun(const RunFolders &at, const MarkSays &says, const project::FileSeam &seam, QStringList *stays)
{
    const QString &name = says.name;
    // The folder copy may have stood in place once its mark was whole; the
    // project file's copy never has where the project was not placed.
    const Clearing c{says, at.run, seam, stays, says.complete};
    struct stat st {};
    // Placed: whole, and the project file's copy (or the other file, which
    // goes alone) has left its run folder. Whatever became of it since (moved,
    // saved anew, its folder renamed), the project is never taken apart.
    const OpenFolder &copies = at.fileRun ? *at.fileRun : at.run;
    const bool placed = says.complete && !copies.look(name, &st) && errno == ENOENT;
    if (!placed) {
        // The project file's copy goes last: until then the next run still
        // knows that the project was not placed.
        if (says.complete && at.folders.look(name, &st) && S_ISDIR(st.st_mode) && sameEntry(says.copy, st))
            clearCopy(c, at.folders, name, says.copy);
        clearCopy(c, at.run, name, says.copy);
        if (at.fileRun)
            clearCopy({says, *at.fileRun, seam, stays, false}, *at.fileRun, name, says.file);
    }
    clearAside(c);
    // The mark stays with whatever stays in the run folders, for the next
    // run to name again; then the run folders go, the second inside the
    // first where both lie on one volume.
    if (at.fileRun && !empty(*at.fileRun))
        return;
    QStringList names;
    if (!leftIn(at.run, &names))
        return;
    names.removeAll(MarkName);
    for (const QString &other : std::as_const(names))
        if (other != name && !isAside(other))
            *stays << stayed(at.run.pathOf(other), NotWritten);
    if (!names.isEmpty())
        return;
    struct stat mark {};
    if (at.run.look(MarkName, &mark) && !(allowed(seam, at.run.pathOf(MarkName)) && at.run.remove(MarkName)))
        return;
    if (at.fileRun && !removeInside(*at.files, says.run, identityOf(at.fileRun->st()), at.run, seam))
        removeEmptiedRun(*at.files, says.run, *at.fileRun, seam, stays);
    removeEmptiedRun(at.folders, says.run, at.run, seam, stays);
}

void settleCutExport(const OpenFolder &fotos, const OpenFolder &projekte, const QString &root,
                     const project::FileSeam &seam, QStringList *left)
{
    QStringList lines;
    const Shown shown{QStringLiteral("Fotos/"), QStringLiteral("Projekte/")};
    for (const auto &[entry, name] : temporariesIn(fotos))
        settleRun(fotos, &projekte, entry, name, shown, seam, &lines);
    struct stat st {};
    // Those whose first run folder stands were settled or named with it.
    for (const auto &[entry, name] : temporariesIn(projekte))
        if (!fotos.look(entry, &st))
            settleSecond(projekte, entry, name, shown, seam, &lines);
    *left << relativeTo(root, lines);
}

void settleCutImports(const OpenFolder &photoRoot, const OpenFolder *target, const project::FileSeam &seam,
                      QStringList *left, const QString &ownNote)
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
    const auto shownIn = [](const OpenFolder &folder) {
        return QDir::toNativeSeparators(QDir(folder.path()).absolutePath()) + QDir::separator();
    };
    const QList<std::pair<QString, QString>> runs = temporariesIn(photoRoot);
    // The folders of project files the marks name are looked at all at once
    // first: one that does not answer holds nothing up and is named.
    QStringList named;
    for (const auto &[entry, name] : runs) {
        MarkSays says;
        if (mine(photoRoot, entry) && readMark(OpenFolder(photoRoot, entry), entry, &says))
            named << says.filesFolder;
    }
    // The start also settles the folders the notes of imports a killed
    // program left name, under the photo root's turn of imports, so that it
    // never takes a running import's note: its marks may be gone already.
    // An import, which holds that turn, takes the notes that name its own
    // folder of project files.
    const QStringList byMarks = named;
    QStringList lines;
    std::unique_ptr<project::ProjectLock> importTurn;
    struct Note {
        QString entry, into;  // the note folder's name, and the folder it names
        std::shared_ptr<OpenFolder> folder;
    };
    QList<Note> notes;
    {
        QStringList names;
        int err = 0;
        photoRoot.names(&names, &err);
        names.removeIf([&](const QString &entry) {
            return !isNote(entry) || entry == ownNote || !mine(photoRoot, entry);
        });
        // Taken where there are notes, or a killed import left its lock file
        // (taken over and removed with it), but never made anew: where others
        // may rename in the photo root, its lock file stays once made.
        struct stat st {};
        const bool turnLeft = photoRoot.look(QLatin1Char('.') + ImportLockName + QStringLiteral(".~sperre"), &st);
        if (!target && (!names.isEmpty() || turnLeft) && !(importTurn = locked(ImportLockName)))
            names.clear();
        for (const QString &entry : std::as_const(names)) {
            auto note = std::make_shared<OpenFolder>(photoRoot, entry);
            QString into;
            if (readNote(*note, &into)) {
                if (target && into != target->path())
                    continue;  // another folder's: the start settles it
                notes.append({entry, into, note});
                if (!target)
                    named << into;
            } else if (emptyUnmarked(photoRoot, *note)) {
                removeUnmarked(photoRoot, entry, *note, seam, &lines);  // cut before its note was written
            } else {
                lines << stayed(photoRoot.pathOf(entry), NotTheRuns);
            }
        }
    }
    named.removeDuplicates();
    const QList<PlaceLook> looks = lookAt(named);
    for (const auto &[entry, name] : runs)
        if (mine(photoRoot, entry))
            if (const auto lock = locked(name)) {
                const HeldFolder holding(photoRoot.pathOf(name));
                settleRun(photoRoot, target, entry, name, {shownIn(photoRoot), target ? shownIn(*target) : QString()},
                          seam, &lines);
            }
    // Second run folders whose first one is gone, in a folder of project files.
    const auto settleSeconds = [&](const OpenFolder &files) {
        struct stat st {};
        for (const auto &[entry, name] : temporariesIn(files))
            if (mine(files, entry) && !photoRoot.look(entry, &st))
                if (const auto lock = locked(name)) {
                    const HeldFolder holding(photoRoot.pathOf(name));
                    settleSecond(files, entry, name, {shownIn(photoRoot), shownIn(files)}, seam, &lines);
                }
    };
    // The lock file of another file of a stick, which an import reads alone,
    // left by a kill at its removal: taken over and removed as a project's
    // is (the sweep of cut saves takes those beside project folders).
    static const QRegularExpression lockName(QStringLiteral("^\\.(.+)\\.~sperre$"));
    QStringList names;
    int err = 0;
    photoRoot.names(&names, &err);
    for (const QString &lockFile : std::as_const(names)) {
        const QString name = lockName.match(lockFile).captured(1);
        struct stat st {}, lockSt {};
        if (project::files::isBareName(name) && photoRoot.look(name, &st) && S_ISREG(st.st_mode) &&
            photoRoot.look(lockFile, &lockSt) && project::files::ownSingleFile(lockSt))
            locked(name);
    }
    if (target) {
        settleSeconds(*target);
        for (const Note &note : std::as_const(notes))
            removeNote(photoRoot, note.entry, *note.folder, seam);
        *left << lines;
        return;
    }
    // The start: in each folder a mark or a note names, under the import's
    // lock there, taken over where a killed import left it and then removed
    // with it; one that a transfer holds leaves that folder alone.
    struct Settled {
        bool done = false;  // settled: its notes may go
        QString why;        // why it could not be settled, in words after "er"
    };
    QList<Settled> settled;
    for (qsizetype i = 0; i < named.size(); ++i) {
        Settled &it = settled.emplace_back();
        if (!looks.value(i).answered) {
            it.why = QStringLiteral("antwortet nicht");
            continue;
        }
        const OpenFolder files(named[i]);
        if (!files.ok()) {
            // Not found is no proof of gone: an unplugged drive or a renamed
            // folder comes back with what the import left there.
            it.why = files.error() == ENOENT
                         ? QStringLiteral("ist nicht zu finden")
                         : QStringLiteral("kann nicht geöffnet werden (%1)").arg(germanReason(files.error()));
            continue;
        }
        const project::ProjectLock turn(files, ImportLockName, std::chrono::milliseconds(0));
        if (turn.held() && !turn.foreign()) {
            const HeldFolder holding(named[i]);
            settleSeconds(files);
            it.done = true;
        }
    }
    // A note goes once the folder it names is settled and its turn there let
    // go. One that stays is named, where no mark's line names its folder already.
    for (const Note &note : std::as_const(notes)) {
        const Settled it = settled.value(named.indexOf(note.into));
        if (it.done)
            removeNote(photoRoot, note.entry, *note.folder, seam);
        else if (!it.why.isEmpty() && !byMarks.contains(note.into))
            lines << stayed(QDir::toNativeSeparators(note.into),
                            TargetUnreachable.arg(it.why, QDir::toNativeSeparators(photoRoot.pathOf(note.entry))));
    }
    *left << lines;
}

QString leftAtStartText(const QStringList &left)
{
    if (left.isEmpty())
        return {};
    return QStringLiteral("Ein abgebrochenes Lesen eines Transfersticks hat Folgendes hinterlassen; es wurde beim "
                          "Start nicht entfernt:\n") +
           left.join('\n');
}

} // namespace rendal::transfer
