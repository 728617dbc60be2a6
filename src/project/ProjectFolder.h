#pragma once
// The project folder (photo root + the project file's name) and its project
// file, saved together (FolderSave.h), one at a time (ProjectLock.h).
//
// The folder records which project file it belongs to, so that two project
// files of one name in two folders never share it.
#include <QByteArray>
#include <QString>
#include <QStringList>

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
// the program's only where it names a file of the folder's own name: any
// other (written by hand, copied from elsewhere) counts as none, and the
// next save writes a proper one.
struct Ownership {
    enum Owner {
        NoRecord,  // no folder, or a folder without a record (earlier version, by hand)
        This,      // the record names this file (by path, or by device and inode)
        Gone,      // the recorded file is gone (not found, its folder readable)
        Other,     // another project file that exists
        Missing,   // neither the recorded file nor its folder is found: moved, copied, or out of reach
        Unknown,   // whether the recorded file exists cannot be told
        Blocked    // something that is no file stands under the record's name
    } owner = NoRecord;
    QString record;    // the record's hidden file
    QString recorded;  // the recorded project file
    QString reason;    // Unknown: why it cannot be told; Blocked: what stands there
    QString holder;    // Blocked: whose that entry is, where another user's ("dem Benutzer ...")
};
Ownership photoFolderOwner(const QString &folder, const QString &projectFile);

// The record's text: `projectFile` relative to `folder`, with the device and
// inode it will have.
QByteArray recordText(const QString &folder, const QString &projectFile, quint64 device, quint64 inode);

// Records `projectFile` as the one the folder belongs to (the stick import,
// which stores both anew). False where it cannot be written.
bool recordProjectFile(const QString &folder, const QString &projectFile);

// What the open and the save say about a folder of another project file.
QString otherProjectsFolderText(const QString &folder, const QString &recorded);

// The copies in the project folder that a project file's bytes name: the
// print and full-size copy of each photo, each attachment.
QStringList filesNamedBy(const QByteArray &projectFile);

} // namespace rendal::project
