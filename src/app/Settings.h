#pragma once
// The two settings files: "Rendal.ini" per user and "ProductID.ini" per
// machine, their default contents and how start-up reads them into the windows.
#include "context/SettingsFiles.h"

#include <QString>

namespace rendal {

struct AppContext;

// Sets the user and machine settings folders for the kind of system and
// creates them; false on a system the program does not support.
bool chooseSettingsFolders(AppContext &ctx);

// Writers of the default files (throw RendalError when the file cannot be written).
void WriteDefaultUserSettings(AppContext &ctx);
void WriteDefaultMachineSettings(AppContext &ctx);

// Start-up reads: inspector, skin, deadline texts and free-text findings ...
// Each returns the message that names its file when the file could not be read
// as it stands (empty when it could); what could be read is taken, the rest
// keeps its default.
QString readUserSettings(AppContext &ctx);
// ... and photo root, report variants, template folder, update switch, inspector list.
QString readMachineSettings(AppContext &ctx);

} // namespace rendal
