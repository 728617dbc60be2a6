#pragma once
// The two settings files: "Rendal.ini" per user and "ProductID.ini" per
// machine, their default contents, where they lie and how start-up reads them.
#include <QString>
#include <array>

namespace rendal {

struct AppContext;

// Common documents + "/Kalvorn": photos, templates, product documents, databases.
QString companyDataFolder(const AppContext &ctx);
QString defaultPhotoRoot(const AppContext &ctx);  // no closing separator
QString userSettingsFile(const AppContext &ctx);
QString machineSettingsFile(const AppContext &ctx);
// A path read from a settings file, with the separators of either system accepted.
QString pathFromSettings(const QString &stored);

// Sets the user and machine settings folders for the kind of system and
// creates them; false on a system the program does not support.
bool chooseSettingsFolders(AppContext &ctx);

// Writers of the default files (throw RendalError when the file cannot be written).
void WriteDefaultUserSettings(AppContext &ctx);
void WriteDefaultMachineSettings(AppContext &ctx);

// The inspector's own condition findings: section "SonstigeAnlagenZustandFreierText"
// + number (none for 1), the dialog and list they extend, the list's built-in count
// ("Freier Text" is its last built-in entry, stored findings are keyed from it on)
// and the list positions at which the program warns and from which it refuses.
struct FreeTextList {
    const char *form;
    const char *list;
    int firstKey;
    int warnAt;
    int refuseFrom;
    // How many findings the settings file keeps for the list.
    int maxStored() const { return refuseFrom - firstKey; }
};
const std::array<FreeTextList, 30> &freeTextLists();
QString freeTextSection(int number);  // 1..30

// Start-up reads: inspector, skin, deadline texts and free-text findings ...
void readUserSettings(AppContext &ctx);
// ... and photo root, report variants, template folder, update switch, inspector list.
void readMachineSettings(AppContext &ctx);

} // namespace rendal
