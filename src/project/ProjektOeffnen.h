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
// The file, its photo folder and photos are read apart from the window,
// which waits in its event loop and changes only once all is read; a place
// that stops answering is named, and "Abbrechen" leaves the windows as they
// were. Errors are thrown as RendalError after the loading flag was cleared
// and the progress window hidden.
void openProject(AppContext &ctx);

} // namespace rendal::project
