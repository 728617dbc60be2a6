#pragma once
// Where the settings files and the company's data lie, and what of the
// settings files the windows look up. Reading the files into the windows is
// start-up's business.
#include <QString>
#include <QStringList>
#include <array>

namespace rendal {

struct AppContext;
class IniFile;

// Common documents + "/Kalvorn": photos, templates, product documents, databases.
QString companyDataFolder(const AppContext &ctx);
QString defaultPhotoRoot(const AppContext &ctx);  // no closing separator
QString userSettingsFile(const AppContext &ctx);
QString machineSettingsFile(const AppContext &ctx);
// A path read from a settings file, with the separators of either system accepted.
QString pathFromSettings(const QString &stored);
// A folder as the program keeps it for joining paths (the photo root): with
// one closing "/", also where the settings give it with one ("C:\Fotos\")
// or more, so that no path joined to it shows "//".
QString withClosingSeparator(QString folder);
// Whether a folder from a settings file (after pathFromSettings) is one of this
// machine: absolute, not the file system's root, no drive ("C:/...") and no
// network path of Windows.
bool isLocalFolder(const QString &path);
// The message start-up shows once for a settings file it could not read as it
// stands: the file, why it could not be read at all or each fault (`faults`:
// the file's own and the reader's), and that the rest keeps its defaults; for
// a damaged file also that nothing is written over it before the settings are
// saved (the machine file: saved by an administrator), for an entry that is
// no regular file that the program leaves it as it is.
QString settingsFaultMessage(const IniFile &ini, const QStringList &faults, bool byAdministrator = false);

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
    // The list position of "Freier Text" itself: the last built-in entry.
    int freeTextIndex() const { return firstKey - 1; }
};
const std::array<FreeTextList, 30> &freeTextLists();
QString freeTextSection(int number);  // 1..30

} // namespace rendal
