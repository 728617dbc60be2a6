#pragma once
// Opening a project: the file is read and checked whole before anything
// changes; a file that passed replaces the inspection (from a fresh state),
// its sections, value lines, photos and attachments go back into the windows,
// and the windows' own evaluations are replayed under the loading flag.
#include <QString>

namespace rendal {
struct AppContext;
}

namespace rendal::project {

// The open of "Projekt Öffnen ..." and of a project named on the command line.
// Errors are thrown as RendalError after the loading flag was cleared and the
// progress window hidden.
void openProject(AppContext &ctx);

// Applies a checked file's bytes to a fresh inspection, as the open does after
// the file was chosen and read; `path` names the file (its name becomes the
// current project file name). Throws RendalError for a refused file, which
// then changes nothing.
void openProjectFile(AppContext &ctx, const QString &path, const QByteArray &bytes);

} // namespace rendal::project
