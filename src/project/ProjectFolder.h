#pragma once
// The project folder (photo root + the project file's name) and its project
// file, saved together (FolderSave.h), one at a time (ProjectLock.h).
//
// The folder records which project file it belongs to, so that two project
// files of one name in two folders never share it.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "platform/Places.h"

#include "project/CutSaveSweep.h"
#include "project/FolderSave.h"
#include "project/ProjectLock.h"

namespace rendal::project {

// The names the program gives its own files in a project folder: the record
// of the project file it belongs to, the save's journal and the temporaries.
// Never copied onto a stick.
bool isProgramsOwn(const QString &fileName);

// The folder a project folder stands for: the folder a link points to (also
// where it points to nothing yet), otherwise the folder itself.
QString realProjectFolder(const QString &folder);

// The project file a project is saved to and named after: the file at the end
// of the links `path` may be (the links stay), otherwise `path` itself, also
// where nothing stands there yet. Empty with a German reason for a link to
// nothing, a loop, a folder or anything else that is no regular file.
QString projectFileBehind(const QString &path, QString *reason);

// Where the project file `path` (as named: a link stays a link) and its
// project folder `name` in the opened photo root are, links followed once, opened.
ProjectPlace projectPlace(const OpenFolder &photoRoot, const QString &name, const QString &path);

// Which project file a project folder belongs to, by its record. A record is
// the program's only where it names a file of a name under which the photo
// root leads to this folder (the folder's own name, or a link's to it): any
// other (written by hand, copied from elsewhere) counts as none, and the
// next save writes a proper one.
struct Ownership {
    enum Owner {
        NoRecord,     // no folder, or a folder without a record (earlier version, by hand)
        This,         // the record names this file (by path, or by device and inode)
        Gone,         // the recorded file is gone (not found, its folder readable)
        Other,        // another project file that exists and is the one saved last with the photos
        Unconfirmed,  // another project file that exists, but not the one saved last with the photos
        Missing,      // neither the recorded file nor its folder is found: moved, copied, or out of reach
        Unknown,      // whether the recorded file exists cannot be told
        Blocked       // something that is no file stands under the record's name
    } owner = NoRecord;
    QString record;    // the record's hidden file
    QString recorded;  // the recorded project file, as the record's path leads from the folder
    QString place;     // where that file stood when it was saved, where the record keeps it
    QString reason;    // Unknown: why it cannot be told; Blocked: what stands there
    // Whose the record (or what stands under its name) is, where another
    // user's ("dem Benutzer ..."), and whether only that user or an
    // administrator may move or remove it (in a folder with the sticky bit).
    QString holder;
    bool onlyItsOwner = false;
    // Unknown: whose the recorded file's folder that cannot be read is, where another user's.
    QString chosenBy;
};
Ownership photoFolderOwner(const QString &folder, const QString &projectFile);

// The project file a photo folder's record names, read without looking at
// that file, which may lie on a share that does not answer; empty where no
// record counts.
QString recordedProjectFile(const QString &folder);

// Looks at the places an open or a save of the project file `file` takes its
// steps in, before it takes any: the photo root, the project's photo folder
// in it, the project file's folder, then the project file the photo folder's
// record names, and `more`. The first that does not answer, or none.
std::optional<Place> projectPlaceNotAnswering(const QString &photoRoot, const QString &file,
                                              const QList<Place> &more = {});

// The record's text: `projectFile` relative to `folder` (so that a tree moved
// or copied whole keeps its folder), with the device and inode it will have,
// and where it stands now (for the question after a move).
QByteArray recordText(const QString &folder, const QString &projectFile, quint64 device, quint64 inode);

// Records `projectFile` as the one the folder belongs to, written whole and
// on the device. False where it cannot be written.
bool recordProjectFile(const QString &folder, const QString &projectFile);


// The question before the open or the save withholds or takes over a folder
// whose record names another project file that exists but is not the one
// saved last with its photos (Unconfirmed), or one found nowhere (Missing).
// `file` is this project's file; `keeps`: the project holds the folder's
// photos (the open, or a save of the project opened from it), otherwise a
// save would replace them; `opening`: asked by the open.
QString folderQuestion(const QString &folder, const Ownership &o, const QString &file, bool keeps, bool opening);
// What follows "Nein", or a refusal that stands by it: the folder stays the
// recorded file's.
enum class KeptBy {
    Open,         // the open's "Nein": its photos were not loaded
    Save,         // the save's "Nein": nothing was saved
    OpensAnswer,  // a save of a project whose open answered "Nein"
    Export        // a transfer stick's export, which did not carry the project
};
QString folderKeptText(const QString &folder, const Ownership &o, KeptBy by);

// What the open and the save say about a folder of another project file:
// the record, and who wrote it where that is another user.
QString otherProjectsFolderText(const QString &folder, const Ownership &o);
// What the user may do about it (`by`: the open or the save): where another
// user wrote the record, remove it where the photos are this project's (or
// have it removed), otherwise save under another name.
QString otherProjectsWayOut(const Ownership &o, KeptBy by);
// Where another user wrote the record, or chose the folder it names, that
// this user cannot read (Unknown with a holder or a chooser): the record may
// be the cause, and what the user may do (`by`: the save or the export):
// remove it (or have it removed, where only its owner may) where the photos
// are this project's, otherwise save under another name.
QString othersRecordText(const Ownership &o, KeptBy by);
// Why a save of a project whose open did not load its folder's photos
// refuses, whatever the folder's record says now: it would drop them.
QString withheldPhotosText(const QString &folder);

// A project file's copies in the project folder: the name and caption of
// each photo slot's photo (slots 1-9 from the value lines, 10-20 from the
// sections), the attached files' names; a name that is no bare file name
// counts as none.
struct NamedCopies {
    std::array<QString, 20> photos, captions;
    QStringList attachments;
};
NamedCopies copiesNamedBy(const QByteArray &projectFile);

// The copies in the project folder that a project file's bytes name: the
// print and full-size copy of each photo, each attachment.
QStringList filesNamedBy(const QByteArray &projectFile);

// A file of the project folder as the inspector knows it, its name after:
// Foto 1 "Zulauf" (Print_0001.jpg) by the copies `named` of the project
// file, an attachment by its entry, the record and the journal by their
// role.
QString copyInWords(const QString &name, const NamedCopies &named);

} // namespace rendal::project
