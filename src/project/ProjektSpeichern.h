#pragma once
// Saving a project: the value lines and sections into the project file, the
// photos' print and full-size copies and the attached files into the project
// folder (photo root + project file name), written in place and journaled
// (see ProjectFolder.h), so a failed or interrupted save keeps the previous
// file with its own folder.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <map>

#include "state/ProjectState.h"

namespace rendal {
struct AppContext;
}

namespace rendal::project {

// Writes the project. Without a dialog it writes into the project file last
// opened or saved through the dialog; otherwise it asks for the file. False
// when the user cancelled, or answered "Nein" where the photo folder holds
// photos of the same name without saying whose, or where another program
// saved the project file since; a failure throws RendalError after the
// progress window was hidden, with file and reason, and changes no name,
// caption or menu.
bool saveProject(AppContext &ctx, bool withoutDialog);

// The save dialog's file name for the chosen name: ".vrx" appended unless the
// name ends in exactly ".vrx" (capitals count).
QString withProjectEnding(const QString &chosen);

// Enables "Fotodokumentation erstellen" and "Fotodokumentation erzeugen" when
// any photo slot holds a photo (never disables them).
void enablePhotoDocumentation(AppContext &ctx);

// The fingerprint of a project file read or written as `bytes` (the file at
// the end of the links `path` may be).
FileFingerprint fingerprintOf(const QString &path, const QByteArray &bytes);

// What the regular file at `path` is now (a link is not followed); an empty
// identity where no regular file stands there.
FileIdentity fileIdentity(const QString &path);

// The copies in the project folder `folder` of the attached files the project
// file `projectFile` names, each as it stands now, by file name.
std::map<QString, FileIdentity> attachmentCopyFiles(const QString &folder, const QByteArray &projectFile);

// Sets the main window's caption to the program's name and the project file name.
void showProjectCaption(AppContext &ctx);

} // namespace rendal::project
