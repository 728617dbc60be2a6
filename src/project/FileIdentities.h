#pragma once
// What a file of the project is, by its identity (device, inode, size and
// change time) and, for the project file, its bytes: how the save and the
// open tell the very file they read or wrote from one put in its place.
#include "project/FolderSave.h"
#include "project/OpenFolder.h"
#include "state/ProjectState.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>

#include <sys/stat.h>

namespace rendal::project::saving {

// What a regular file is, as fstat or lstat saw it; empty for anything else.
FileIdentity identityOf(const struct stat &st);

// A regular file of the opened folder as it stands, never through a link.
FileIdentity fileIdentityIn(const OpenFolder &folder, const QString &name);

std::map<QString, FileIdentity> copyFiles(const OpenFolder &folder, const QStringList &attachments);

// The fingerprint of the project file `file` that is the file `id` with the
// bytes `bytes`.
FileFingerprint fingerprintAs(const QString &file, const FileId &id, const QByteArray &bytes);

} // namespace rendal::project::saving
