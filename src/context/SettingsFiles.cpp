/*
 * Builds the paths of the settings files and data folders, normalises folders read from settings,
 * words the message for a faulty settings file and holds the table of free-text lists. Paths use
 * "/" inside the program and get native separators only in the message. A stored path goes through
 * pathFromSettings first, because the two folder functions after it recognise only "/".
 */
#include "context/SettingsFiles.h"

#include "context/AppContext.h"
#include "platform/IniFile.h"
#include "platform/System.h"
#include "state/Paths.h"

#include <QDir>

namespace rendal {

QString companyDataFolder(const AppContext &ctx)
{
    // The slash comes with the appended name, so the system's folder is expected without a closing
    // one.
    return ctx.system.specialFolder(CSIDL_COMMON_DOCUMENTS) + QStringLiteral("/Kalvorn");
}

QString defaultPhotoRoot(const AppContext &ctx)
{
    return companyDataFolder(ctx) + QStringLiteral("/Rendal Fotos");
}

QString userSettingsFile(const AppContext &ctx)
{
    // No slash is added here: userSettingsFolder must already end with one, or "/a/b" would give
    // "/a/bRendal.ini".
    return ctx.shared.paths.userSettingsFolder + QStringLiteral("Rendal.ini");
}

QString machineSettingsFile(const AppContext &ctx)
{
    return ctx.shared.paths.machineSettingsFile();
}

QString pathFromSettings(const QString &stored)
{
    // Works on a copy because replace changes the string in place: "C:\Fotos\" becomes
    // "C:/Fotos/".
    return QString(stored).replace(QChar('\\'), QChar('/'));
}

QString withClosingSeparator(QString folder)
{
    // Stops at one character so that the root stays "/". "/a//" shrinks to "/a" and gets one slash
    // back; an empty text also comes back as "/".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool isLocalFolder(const QString &path)
{
    const QString p = path.trimmed();
    // Tested before cleanPath, which can fold a leading "//" into "/" and so make a network path
    // look local. An empty text and "C:/Fotos" fail here too.
    if (!p.startsWith(QLatin1Char('/')) || p.startsWith(QStringLiteral("//")))
        return false;  // relative, or a network path of Windows ("\\Server\Freigabe")
    // Above the root is the root itself: "/.." and "/../.." name it too.
    QString clean = QDir::cleanPath(p);
    // Each pass drops one leading "..": "/../../a" becomes "/../a", then "/a", while "/.." becomes
    // "/".
    while (clean == QStringLiteral("/..") || clean.startsWith(QStringLiteral("/../")))
        clean = QDir::cleanPath(QLatin1Char('/') + clean.mid(4));
    // "/a/.." also cleans to the root and is refused. Only the text is judged, not whether the
    // folder exists.
    return clean != QStringLiteral("/");
}

QString settingsFaultMessage(const IniFile &ini, const QStringList &faults, bool byAdministrator)
{
    // An empty result means there is nothing to report.
    if (faults.isEmpty() && ini.unreadable().isEmpty())
        return QString();
    const QString file = QDir::toNativeSeparators(ini.fileName());
    // The two-argument arg fills both places in one pass, so a "%2" within the file name is left
    // alone.
    QString text = ini.unreadable().isEmpty()
                       ? QStringLiteral("Die Einstellungsdatei %1 kann nicht vollständig gelesen werden:\n").arg(file)
                       : QStringLiteral("Die Einstellungsdatei %1 kann nicht gelesen werden (%2).\n").arg(file, ini.unreadable());
    for (const QString &fault : faults)
        text += QStringLiteral("- ") + fault + QLatin1Char('\n');
    text += ini.unreadable().isEmpty()
                ? QStringLiteral("Was lesbar ist, wurde übernommen; alle übrigen Einstellungen haben ihre Vorgabewerte.")
                : QStringLiteral("Alle Einstellungen haben ihre Vorgabewerte.");
    // Tested before damaged(), so an entry that is both gets only this sentence. If neither holds,
    // the message ends with the defaults.
    if (ini.keptAsItIs())
        text += QStringLiteral(" Das Programm verändert den Eintrag nicht; bitte ersetzen Sie ihn durch eine "
                               "gewöhnliche Datei oder entfernen Sie ihn.");
    else if (ini.damaged())
        text += byAdministrator
                    ? QStringLiteral(" Die Datei bleibt unverändert, bis ein Administrator die Einstellungen speichert.")
                    : QStringLiteral(" Die Datei bleibt unverändert, bis Sie die Einstellungen speichern.");
    return text;
}

// The numbers are firstKey, warnAt and refuseFrom. In the first row (8, 19, 20) "Freier Text" is
// at index 7 and findings take keys 8 to 19, so 20 - 8 = 12 fit.
const std::array<FreeTextList, 30> &freeTextLists()
{
    static const std::array<FreeTextList, 30> table{{
        {"ZustandSonstigeAnlagen", "sfinnenedit2", 8, 19, 20},  {"ZustandSonstigeAnlagen", "sfinnenedit3", 8, 19, 20},
        {"ZustandSonstigeAnlagen", "sfinnenedit4", 8, 19, 20},  {"ZustandSonstigeAnlagen", "sfinnenedit5", 8, 19, 20},
        {"ZustandSonstigeAnlagen", "sfeinbauedit2", 19, 29, 30}, {"ZustandSonstigeAnlagen", "sfeinbauedit3", 19, 29, 30},
        {"ZustandSonstigeAnlagen", "sfabdeckedit2", 3, 19, 20},  {"BaulicherZustandLFAI", "sfinnenedit2", 8, 19, 20},
        {"BaulicherZustandLFAI", "sfinnenedit3", 8, 19, 20},    {"BaulicherZustandLFAI", "sfinnenedit4", 8, 19, 20},
        {"BaulicherZustandLFAI", "sfinnenedit5", 8, 19, 20},    {"BaulicherZustandLFAI", "sfeinbauedit2", 19, 29, 30},
        {"BaulicherZustandLFAI", "sfeinbauedit3", 19, 29, 30},  {"BaulicherZustandLFAI", "sfabdeckedit2", 3, 19, 20},
        {"BaulicherZustandLFAII", "sfinnenedit2", 8, 19, 20},   {"BaulicherZustandLFAII", "sfinnenedit3", 8, 19, 20},
        {"BaulicherZustandLFAII", "sfinnenedit4", 8, 19, 20},   {"BaulicherZustandLFAII", "sfinnenedit5", 8, 19, 20},
        {"BaulicherZustandLFAII", "sfeinbauedit2", 17, 29, 30}, {"BaulicherZustandLFAII", "sfeinbauedit3", 17, 29, 30},
        {"BaulicherZustandLFAII", "sfabdeckedit2", 3, 19, 20},  {"BaulicherZustandSF", "sfinnenedit2", 8, 19, 20},
        {"BaulicherZustandSF", "sfinnenedit3", 8, 19, 20},      {"BaulicherZustandSF", "sfinnenedit4", 8, 19, 20},
        {"BaulicherZustandSF", "sfinnenedit5", 8, 19, 20},      {"BaulicherZustandSF", "sfeinbauedit2", 7, 19, 20},
        {"BaulicherZustandSF", "sfeinbauedit3", 7, 19, 20},     {"BaulicherZustandSF", "sfabdeckedit2", 3, 19, 20},
        {"ZustandForm", "sfeinbauedit2", 3, 19, 20},            {"ZustandForm", "sfeinbauedit3", 3, 19, 20},
    }};
    // The table is built on the first call and lasts until the program ends, so callers may keep
    // the reference.
    return table;
}

QString freeTextSection(int number)
{
    const QString base = QStringLiteral("SonstigeAnlagenZustandFreierText");
    // Sections count from 1, array positions from 0. Number 2 gives
    // "SonstigeAnlagenZustandFreierText2"; 1 and anything below give the bare name, and the upper
    // end is not checked.
    return number <= 1 ? base : base + QString::number(number);
}

} // namespace rendal
