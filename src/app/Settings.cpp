#include "app/Settings.h"

#include "context/AppContext.h"
#include "report/Druck2.h"
#include "records/Einstellungen.h"
#include "app/Hauptfenster.h"
#include "platform/IniFile.h"
#include "platform/System.h"
#include "sketch/SketchTable.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "state/Ratings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

namespace rendal {
namespace {

const QString User = QStringLiteral("User");
const QString WordVorlage = QStringLiteral("WordVorlage");
// The condition lists keep at most 17 own findings; a larger count in a
// hand-edited file must not make start-up append without end.
constexpr int MaxFreeTexts = 100;

} // namespace

bool chooseSettingsFolders(AppContext &ctx)
{
    SharedValues &s = ctx.shared;
    switch (ctx.system.osFamily()) {
    case OsFamily::WindowsXP:
        s.paths.userSettingsFolder = s.paths.programFolder;
        s.paths.machineSettingsFolder = s.paths.programFolder;
        return true;
    case OsFamily::Modern: {
        const QString user = ctx.system.specialFolder(CSIDL_APPDATA) + QStringLiteral("/Kalvorn/Rendal");
        const QString machine = ctx.system.specialFolder(CSIDL_COMMON_APPDATA) + QStringLiteral("/Kalvorn");
        QDir().mkpath(user);
        QDir().mkpath(machine);
        s.paths.userSettingsFolder = user + '/';
        s.paths.machineSettingsFolder = machine + '/';
        return true;
    }
    case OsFamily::Unsupported:
        break;
    }
    return false;
}

void WriteDefaultUserSettings(AppContext &ctx)
{
    const TEinstellungenForm *e = ctx.forms.EinstellungenForm;
    IniFile ini(userSettingsFile(ctx));
    IniFile::Batch batch(ini);
    for (const auto &[key, field] : e->userFields())
        ini.writeString(User, QString::fromLatin1(key), field->text());
    ini.writeBool(User, QStringLiteral("SachverständigeStelle"), e->SachvertändigeStelleCheckBox->isChecked());
    const QString befristung = QStringLiteral("Befristung");
    ini.writeString(befristung, QStringLiteral("Frist1"), QStringLiteral("1 Monat"));
    ini.writeString(befristung, QStringLiteral("Frist2"), QStringLiteral("3 Monate"));
    ini.writeString(befristung, QStringLiteral("Frist3"), QStringLiteral("6 Monate"));
    ini.writeString(befristung, QStringLiteral("Frist4"), QStringLiteral("max. 5 Jahre"));
    for (const sketch::Row *r : sketch::rowsInWriteOrder())
        ini.writeString(sketch::SettingsSection, QString::fromLatin1(r->iniKey), QString::fromLatin1(r->defaultPath));
}

void WriteDefaultMachineSettings(AppContext &ctx)
{
    const QString photos = defaultPhotoRoot(ctx);
    QDir().mkpath(photos);
    ctx.shared.paths.photoRoot = photos;  // read back with its separator by start-up
    IniFile ini(machineSettingsFile(ctx));
    IniFile::Batch batch(ini);
    ini.writeString(QStringLiteral("FotoPfad"), QStringLiteral("Pfad"), photos);
    ini.writeString(WordVorlage, QStringLiteral("Vorlage1"), QStringLiteral("Vorlage 1"));
    ini.writeString(WordVorlage, QStringLiteral("Vorlage2"), QStringLiteral("Vorlage 2"));
    ini.writeString(WordVorlage, QStringLiteral("Vorlage3"), QStringLiteral("Vorlage 3"));
    ini.writeBool(QStringLiteral("Update"), QStringLiteral("OnStart"), true);
}

QString readUserSettings(AppContext &ctx)
{
    TEinstellungenForm *e = ctx.forms.EinstellungenForm;
    const IniFile ini(userSettingsFile(ctx));
    for (const auto &[key, field] : e->userFields())
        field->setText(ini.readString(User, QString::fromLatin1(key)));
    e->SachvertändigeStelleCheckBox->setChecked(ini.readBool(User, QStringLiteral("SachverständigeStelle"), false));

    // A stored position outside the skin list (fewer skins, or -1 for none) keeps the current look.
    e->FileListBox1->setItemIndex(ini.readInteger(QStringLiteral("Einstellungen"), QStringLiteral("Hintergrundbild"), 64));
    e->FileListBox1Click();

    for (int step = 1; step <= 4; ++step)
        ctx.shared.ratings.deadlineTexts[step - 1] = ini.readString(QStringLiteral("Befristung"), QStringLiteral("Frist%1").arg(step));

    for (int n = 1; n <= 30; ++n) {
        const FreeTextList &target = freeTextLists()[n - 1];
        const QString section = freeTextSection(n);
        QWidget *form = ctx.forms.Form1->formNamed(target.form);
        // The lists exist once their dialogs are built; until then there is nothing to extend.
        auto *list = form ? form->findChild<QComboBox *>(QLatin1String(target.list)) : nullptr;
        if (!list || !ini.sectionExists(section))
            continue;
        const int count = std::min(ini.readInteger(section, QStringLiteral("Anzahl"), 0), MaxFreeTexts);
        for (int k = target.firstKey; k < target.firstKey + count; ++k)
            list->addItem(ini.readString(section, QString::number(k)));
    }
    return settingsFaultMessage(ini, ini.faults());
}

QString readMachineSettings(AppContext &ctx)
{
    SharedValues &s = ctx.shared;
    const IniFile ini(machineSettingsFile(ctx));
    QStringList faults = ini.faults();
    // An empty setting would make the filesystem root the photo root; a folder
    // of another machine ("C:\...") or a relative one a folder below wherever
    // the program was started.
    const QString storedPhotos = ini.readString(QStringLiteral("FotoPfad"), QStringLiteral("Pfad"));
    QString photos = pathFromSettings(storedPhotos);
    if (photos.trimmed().isEmpty()) {
        photos = defaultPhotoRoot(ctx);
    } else if (!isLocalFolder(photos)) {
        photos = defaultPhotoRoot(ctx);
        faults << QStringLiteral("Der Fotoordner „%1“ ist kein Ordner dieses Rechners; es gilt der Vorgabeordner „%2“.")
                      .arg(storedPhotos, photos);
    }
    s.paths.photoRoot = withClosingSeparator(photos);

    for (int v = 1; v <= 3; ++v)
        s.paths.reportVariantNames[v - 1] = ini.readString(WordVorlage, QStringLiteral("Vorlage%1").arg(v));
    const QString storedTemplates = ini.readString(WordVorlage, QStringLiteral("Pfad"));
    s.paths.templateFolder = pathFromSettings(storedTemplates);
    if (!s.paths.templateFolder.trimmed().isEmpty() && !isLocalFolder(s.paths.templateFolder)) {
        // Treated as not set: the templates are installed into the default folder.
        s.paths.templateFolder.clear();
        faults << QStringLiteral("Der Vorlagenordner „%1“ ist kein Ordner dieses Rechners; "
                                 "die Berichtsvorlagen werden in den Vorgabeordner installiert.")
                      .arg(storedTemplates);
    }
    // The check asks a server on the internet: a damaged file switches it on
    // only where it still says so itself.
    const QString update = QStringLiteral("Update"), onStart = QStringLiteral("OnStart");
    if (!ini.unreadable().isEmpty()) {
        s.project.updateOnStart = false;
        faults << QStringLiteral("Die Suche nach Updates beim Programmstart bleibt ausgeschaltet.");
    } else if (ini.damaged() && !ini.valueExists(update, onStart)) {
        s.project.updateOnStart = false;
        // The settings dialog writes no [Update] section: its save (an
        // administrator's only, for this file) leaves the key out, and the start
        // after that checks again.
        faults << (ctx.system.isAdministrator()
                       ? QStringLiteral("Die Suche nach Updates beim Programmstart bleibt ausgeschaltet, "
                                        "bis die Einstellungen gespeichert werden.")
                       : QStringLiteral("Die Suche nach Updates beim Programmstart bleibt ausgeschaltet, "
                                        "bis ein Administrator die Einstellungen speichert."));
    } else {
        s.project.updateOnStart = ini.readBool(update, onStart, true);
    }

    QComboBox *inspectors = ctx.forms.Drucken2->ComboBox2;
    inspectors->clear();
    for (int i = 1; i <= 7; ++i)
        inspectors->addItem(ini.readString(QStringLiteral("Prufer"), QStringLiteral("Prufer%1").arg(i)));
    inspectors->setCurrentIndex(0);
    // The settings dialog writes the machine file only for an administrator.
    return settingsFaultMessage(ini, faults, !ctx.system.isAdministrator());
}

} // namespace rendal
