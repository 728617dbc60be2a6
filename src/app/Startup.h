#pragma once
// What the main window does when it is first shown: splash, folders, settings,
// templates, the inspector's data, a project named on the command line and
// the update check.

namespace rendal {

struct AppContext;

struct StartupOptions {
    int splashMillis = 3000;  // 0: no splash window
    bool updateCheck = true;
};

void runStartup(AppContext &ctx, const StartupOptions &options = {});

// The about box's PDF line and the menus that need a PDF viewer.
void applyPdfAvailability(AppContext &ctx, bool available);

} // namespace rendal
