#pragma once
// The journal of a save and the steps taken on its word, shared by the
// repair of a project's own cut save (FolderSave.cpp) and the sweep of other
// projects' cut saves (CutSaveSweep.cpp). Internal to the project folder's
// writers.
#include "platform/Shell.h"
#include "project/FolderSave.h"
#include "project/OpenFolder.h"
#include "project/OwnFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::project {

// --- The journal of a save ------------------------------------------------------

struct Journal {
    int version = 2;
    QString projectFile;        // relative to the photo folder (first version: absolute)
    QString projectTemp;        // the project file's temporary, a bare name beside it; empty before it is named
    FileId before;              // the file the save replaces; unknown for a new one
    FileId after;               // the project file's temporary, which becomes the file
    QByteArray checksum;        // the new project file's; empty before its temporary was written
    std::vector<std::pair<QString, QString>> renames;  // temporary -> name, in the folder
    std::vector<std::pair<QString, FileId>> removals;  // name in the folder, as the save saw it
    QStringList odd;            // lines that are none of the above
    // The save made the folder: its journal says so from the moment the
    // folder stands, and the sweep of a cut save removes an empty folder on
    // that word alone.
    bool madeFolder = false;
};

namespace repair {

// A file by what the journal names it by: device, inode, size and change time.
FileId idOf(const struct stat &st);
// Still that file, unchanged since: all four agree.
bool unchanged(const FileId &id, const struct stat &st);
// The same entry: one device and inode.
bool sameEntry(const struct stat &a, const struct stat &b);
// A temporary of the folder's: the prefix, 16 random characters, nothing else.
bool isFolderTemporary(const QString &name);

// The journal `j` as its file says it.
QByteArray journalText(const Journal &j);

enum class JournalFound { None, Read, Foreign };

// The folder's journal: None where there is none, Foreign where what stands
// under its name is not one of the program's journals (`st` says what it is).
JournalFound readJournal(int dirfd, Journal *j, struct stat *st);

// Writes the journal `text` into `folder`, whole from its first byte: aside
// under a temporary of its own (named in `temp` meanwhile), onto the device,
// then renamed over the journal; `written` receives what it is. 0 or the
// error number.
int writeJournalFile(const OpenFolder &folder, const QByteArray &text, QString *temp, struct stat *written);

// A file of an opened folder, as the repair reads it; empty where it is none.
QByteArray readIn(const OpenFolder &folder, const QString &name);

// Whether `uid` may write `folder` by its owner, group and mode: his own
// groups as the system lists them for his name; a uid without an account
// counts with the journal's group alone, which its writer made it with.
bool mayWrite(uid_t uid, gid_t fileGroup, const struct stat &folder);

// The steps of one repair, each first put to the seam and only where whoever
// may have written the journal may do it himself: he may write the folder,
// in a folder with the sticky bit only on what the journal's owner may
// replace there (see mayReplace), and only for a journal nobody else may
// write. A save's own steps after its commit are taken by the same rule, for
// its own journal.
class Steps {
public:
    Steps(const FileSeam &seam, const struct stat *journal) : seam_(seam), journal_(journal) {}

    bool mayTouch(const OpenFolder &folder, const struct stat &target) const
    {
        if (!journal_) {
            // Without a journal only the program's own leftovers of this user go.
            return !folder.sticky() || target.st_uid == ::geteuid();
        }
        const struct stat &dir = folder.st();
        if (!mayWrite(journal_->st_uid, journal_->st_gid, dir))
            return false;
        if (folder.sticky())
            return (journal_->st_mode & 022) == 0 && files::mayReplace(dir, target, journal_->st_uid);
        // A journal others may write counts only where they may write the folder too.
        if ((journal_->st_mode & 002) && !(dir.st_mode & 002))
            return false;
        if ((journal_->st_mode & 020) && !(dir.st_mode & 002) &&
            !(dir.st_gid == journal_->st_gid && (dir.st_mode & 020)))
            return false;
        return true;
    }
    // Why mayTouch() refuses `target`, as a message names it after the file.
    QString refusal(const OpenFolder &folder, const struct stat &target) const
    {
        const QString owner = files::ownerInWords(target.st_uid);
        if (!journal_)
            return QStringLiteral("die Datei gehört %1").arg(owner);
        const QString writer = files::ownerInWords(journal_->st_uid);
        if (!mayWrite(journal_->st_uid, journal_->st_gid, folder.st()))
            return QStringLiteral("das Protokoll des Speicherns gehört %1, der in diesen Fotoordner nicht schreiben "
                                  "darf").arg(writer);
        if (folder.sticky() && (journal_->st_mode & 022) == 0)
            return QStringLiteral("die Datei gehört %1, das Protokoll des Speicherns %2; in diesem Fotoordner können "
                                  "nur der Besitzer einer Datei, der Besitzer des Ordners und ein Administrator sie "
                                  "ersetzen oder löschen").arg(owner, writer);
        return QStringLiteral("das Protokoll des Speicherns gehört %1, kann aber auch von anderen Benutzern "
                              "geschrieben worden sein").arg(writer);
    }
    bool remove(const OpenFolder &folder, const QString &name)
    {
        if (!ask(folder.pathOf(name)))
            return false;
        return folder.remove(name) || errno == ENOENT;
    }
    bool rename(const OpenFolder &folder, const QString &from, const QString &to, QString *why)
    {
        if (!ask(folder.pathOf(to), why))
            return false;
        if (folder.rename(from, to))
            return true;
        *why = germanReason(errno);
        return false;
    }
    bool ask(const QString &path, QString *why = nullptr) const
    {
        if (!seam_)
            return true;
        const QString refused = seam_(path);
        if (!refused.isEmpty() && why)
            *why = refused;
        return refused.isEmpty();
    }

private:
    const FileSeam &seam_;
    const struct stat *journal_;
};

// The temporary of the project file `fileName`, beside it.
bool isProjectTemporary(const QString &name, const QString &fileName);

// The folder's temporaries but those `keep` names; whether one was removed.
bool sweepFolder(const OpenFolder &folder, const QStringList &keep, Steps &steps);

// What a save that reached its commit still had to do, from its journal `j`
// (the project file in place holds `finished`): its temporaries renamed into
// place, the copies it no longer names removed. Steps the repair does not
// take are named in `odd`, files it could not place in `notInPlace`.
void completeSteps(const OpenFolder &folder, const Journal &j, const QByteArray &finished, Steps &steps,
                   QStringList *odd, QStringList *notInPlace, const struct stat *journal);

// What a save wrote into the folder before its project file's rename, removed.
void discardSteps(const OpenFolder &folder, const QString &fileName, const Journal &j, Steps &steps,
                  QStringList *odd);

// The project file's temporary of an undone save, removed; whether none of
// the save's stands there now. Its journal goes after it, once it says that
// the save is undone (markUndone): while it said only the new file's
// checksum, the temporary was what showed that the save did not commit.
bool discardProjectTemporary(const OpenFolder &beside, const Journal &j, Steps &steps);

// Rewrites the folder's journal `j` (`journal` what it is) without the new
// file's checksum, as a journal written before the project file's temporary
// reads: a save that cannot have committed. So its steps may be undone in
// any order, and a cut among them leaves the next repair the same save to
// undo, also where the temporary is gone by then. True where the journal
// says so now (also where it did already); the step is put to the seam and
// taken by the steps' rule, as a removal of the journal would be.
bool markUndone(const OpenFolder &folder, Journal j, const struct stat &journal, Steps &steps);

// Whether the project file's temporary named by the journal stands beside
// the file as the save wrote it.
bool saveTemporaryStands(const OpenFolder &beside, const Journal &j, const QString &fileName);

// Removes the folder's journal; whether none stands now.
bool removeJournal(const OpenFolder &folder, Steps &steps);

// A new photo folder is made under a temporary's name of the program's for
// its name with this ending, ".~rendal-Anlage.vrx~angelegt-<16>.tmp", and
// renamed into place with its journal in it.
inline const QString FolderRunEnding = QStringLiteral("~angelegt");
// The name of the folder that `name` is such a folder's made for; empty
// where it is none.
QString folderOfRun(const QString &name);

// Settles what a save cut while it made the folder `folderName` of `parent`
// left under a name it makes such a folder with: such a folder of this
// user's goes where it is empty; where it holds nothing but the program's
// temporaries and the journal of the save that made it (saying so), or
// nothing but such temporaries where nobody else may rename in `parent`,
// it is emptied and goes, the journal last. Anything else there stays as it
// is and is named in `stays`. Runs under that project's lock; each step is
// first put to `seam`.
void settleFolderRuns(const OpenFolder &parent, const QString &folderName, const FileSeam &seam,
                      QStringList *stays = nullptr);

// Removes the folder `folder` a first save made, standing as `name` in
// `parent`, where it holds nothing but that save's journal (or nothing):
// first renamed back under a name of a folder in making, its journal still
// inside, so that a cut at any step leaves a folder in making that the next
// action settles as such; then the journal; then the folder. Where anything
// else stands in it, or it no longer stands at its name, only the journal
// goes. Each step is first put to `steps`.
void unmakeFolder(const OpenFolder &parent, const QString &name, const OpenFolder &folder, Steps &steps);

// While a save of the project folder "Anlage.vrx" may leave a journal, an
// empty folder of its own stands in the photo root beside it,
// ".~rendal-Anlage.vrx~speichert" (the save's mark): made under the
// project's lock before its first journal is written, and brought onto the
// device; removed after the journal went (only an empty folder can go). The
// sweep of cut saves finds every cut save by its mark in the one listing of
// the photo root it reads anyway, and looks into no other project folder.
// Earlier versions act on no such name; a cut save one of them left has no
// mark and is settled by its own project's open or save.
QString saveMarkName(const QString &folderName);
// The project folder's name that `name` is the save's mark of; empty where it is none.
QString folderOfSaveMark(const QString &name);
// Makes the mark of the project folder `folderName` in `photoRoot` where
// none stands, and brings it onto the device; false only where `seam`
// refuses the step or the photo root cannot be synced, a let-go save's
// gate included.
bool markSave(const OpenFolder &photoRoot, const QString &folderName, const FileSeam &seam, QString *reason = nullptr);
// Removes the mark of `folderName` where it stands, an empty folder alone;
// the step is put to `seam` first.
void unmarkSave(const OpenFolder &photoRoot, const QString &folderName, const FileSeam &seam);

} // namespace repair
} // namespace rendal::project
