#pragma once
// The word by which a transfer knows what it wrote. Export and import copy
// each project into two folders of the run's own, made for this user alone
// (its run folders: one beside the project folders, one beside the project
// files, under one name), and put folder and file in place from there with
// renames that never replace anything, the file last. The run's mark stands
// in the run folder beside the project folders. It names that run folder and
// the other one by name and identity from the start, and once the copy is
// whole it lists every folder and file of the copy and the project file by
// identity (device, inode, size, change time) and ends "ende": from then on
// the run may put the copy in place. It is written whole, aside and then
// renamed over, so no cut leaves half a mark.
//
// A later run settles what a cut run left only on such a mark, and only
// where it is this user's single-link file nobody else may write
// (files::ownSingleFile), names the very run folder it stands in, and that
// folder is this user's and closed to everyone else, on a volume that keeps
// who wrote a file. A folder put in place counts as the run's only where its
// identity is the one the mark records, and loses only the entries that are
// still the very files the mark lists.
#include "project/FolderSave.h"
#include "project/OpenFolder.h"
#include "project/OwnFiles.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

#include <sys/stat.h>

namespace rendal::transfer {

// The transfer's own folders: a run folder of one project, hidden under a
// name no user gives. The name says which project it stands for, so that a
// later run settles it under that project's lock; the ending keeps it apart
// from a save's temporary of a project file of that name.
inline const QString TemporaryEnding = QStringLiteral("~transfer");
QString temporaryFor(const QString &name);
// Whether an entry is named as a transfer's temporary; `name` receives the
// name of the project it stands for.
bool isTemporary(const QString &entry, QString *name);

// Asks the seam before a step; false with the step's failure where it refuses.
bool allowed(const project::FileSeam &seam, const QString &path, QString *reason = nullptr);
// A line of a transfer's lists: "Name: Grund".
QString line(const QString &name, const QString &reason);
// Calls `fn` with each entry of the opened folder `dir` and what it is
// (never through a link), in the order of their names.
void eachEntry(const project::OpenFolder &dir, const std::function<void(const QString &name, const struct stat &st)> &fn);

// The mark's name in its run folder.
inline const QString MarkName = QStringLiteral(".~rendal-transfer");

// What an entry is: it counts as the same only where device and inode agree,
// and as unchanged only where its size and change time do too.
struct Identity {
    quint64 device = 0, inode = 0;
    qint64 size = -1, changedNs = 0;
    bool known() const { return device != 0 || inode != 0; }
};
Identity identityOf(const struct stat &st);
bool sameEntry(const Identity &id, const struct stat &st);
bool unchanged(const Identity &id, const struct stat &st);

// What a mark says.
struct MarkSays {
    QString run;             // the run folder's name, in the folder of project folders
    Identity runId;          // and what it is
    QString filesFolder;     // the folder of project files, where the second run folder stands under the same name
    Identity filesRunId;     // that run folder; none for another file of a stick's "Fotos", which goes alone
    QString name;            // the project's name, of its folder and its file
    bool complete = false;   // "ende": the copy was whole, and may have been put in place since
    // Once complete: the copy (the project folder, or the other file) as it
    // stands under `name` in the run folder, the project file under `name`
    // in the second one, and every folder and file below the copy by its
    // path relative to it.
    Identity copy, file;
    QHash<QString, Identity> entries;
};

// Writes the mark into the run folder `run`, whole: aside, then renamed over
// the one standing, each step first put to `seam`. Empty, or why not.
QString writeMark(const project::OpenFolder &run, const MarkSays &says, const project::FileSeam &seam);
// The mark of the run folder `run`, standing under the name `name` in its
// parent, where it counts: a run folder of this user's that nobody else may
// enter (privateFolder), a mark in it that is this user's single-link file
// nobody else may write, that begins as the program writes it and names that
// very folder by name and identity. A mark without its end lists nothing.
bool readMark(const project::OpenFolder &run, const QString &name, MarkSays *says);

// An import's note: a folder of the import's own in the photo root, made and
// proven as a run folder is, whose one file names the folder the import
// reads project files into. It stands from before the import takes its turn
// on that folder until after it let go of it, so that a start finds what a
// killed import left there (second run folders, the turn's lock file) also
// where no mark names that folder any more. It counts where a mark would.
inline const QString NoteFor = QStringLiteral("einlesen~ziel");
inline const QString NoteName = QStringLiteral(".~rendal-ziel");
// Whether an entry is named as an import's note.
bool isNote(const QString &entry);
// Writes the note naming `target` into the note folder `note`, whole, as a
// mark is written. Empty, or why not.
QString writeNote(const project::OpenFolder &note, const QString &target, const project::FileSeam &seam);
// The folder the note in the note folder `note` names, where it counts (as
// readMark); false where there is none, or one the program cannot take for
// its own.
bool readNote(const project::OpenFolder &note, QString *target);

using project::files::keepsOwners;
// Whether `folder` is this user's and nobody else may enter or write it, on
// a volume that keeps owners: only there can nobody else have put anything.
bool privateFolder(const project::OpenFolder &folder);

} // namespace rendal::transfer
