#include "report/Druck2.h"
#include "records/Einstellungen.h"
#include "app/Hauptfenster.h"
#include "app/OnlineUpdate.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "capture/Zustand.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "support/Deadline.h"
#include "support/SpecialFiles.h"
#include "support/TestContext.h"
#include "state/Paths.h"
#include "state/ProjectState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Start-up without splash and update check; the templates come from an empty program folder.
void start(test::TestContext &t)
{
    QDir().mkpath(t.tmp.filePath("program"));
    t.system.program = t.tmp.filePath("program") + '/';
    runStartup(*t.ctx, {0, false});
}

// As Windows writes "Unicode" text: UTF-16, little-endian, with byte-order mark.
QByteArray utf16(const QString &text)
{
    return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

} // namespace

TEST(Settings, FreshStartWritesBothDefaultFilesAsWindowsWouldAndReadsThemBack)
{
    test::TestContext t;
    start(t);
    const QString user = t.tmp.filePath("appdata/Kalvorn/Rendal/Rendal.ini");
    const QString machine = t.tmp.filePath("commonappdata/Kalvorn/ProductID.ini");
    EXPECT_EQ(readBytes(user), readBytes(RENDAL_FIXTURES "/app/Rendal.ini"));
    // The installation records the template folder in the machine file after its defaults.
    EXPECT_EQ(IniFile(machine).readString("WordVorlage", "Pfad"), t.tmp.filePath("documents/Kalvorn/Berichtsvorlagen"));

    const SharedValues &s = t.shared();
    EXPECT_EQ(s.ratings.deadlineTexts, (std::array<QString, 4>{"1 Monat", "3 Monate", "6 Monate", "max. 5 Jahre"}));
    EXPECT_EQ(s.paths.photoRoot, t.tmp.filePath("documents/Kalvorn/Rendal Fotos/"));
    EXPECT_TRUE(QFileInfo(t.tmp.filePath("documents/Kalvorn/Rendal Fotos")).isDir());
    EXPECT_EQ(s.paths.reportVariantNames, (std::array<QString, 3>{"Vorlage 1", "Vorlage 2", "Vorlage 3"}));
    EXPECT_TRUE(s.project.updateOnStart);
    QComboBox *inspectors = t.forms().Drucken2->ComboBox2;
    ASSERT_EQ(inspectors->count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(inspectors->itemText(i).isEmpty());
}

TEST(Settings, DefaultMachineFileHasTheDocumentedBytes)
{
    test::TestContext t;
    t.shared().paths.machineSettingsFolder = t.tmp.filePath("m") + '/';
    QDir().mkpath(t.tmp.filePath("m"));
    WriteDefaultMachineSettings(*t.ctx);
    QByteArray expected = readBytes(RENDAL_FIXTURES "/app/ProductID.ini");
    expected.replace("%DOCUMENTS%", t.tmp.filePath("documents").toUtf8());
    EXPECT_EQ(readBytes(t.tmp.filePath("m/ProductID.ini")), expected);
    EXPECT_EQ(t.shared().paths.photoRoot, t.tmp.filePath("documents/Kalvorn/Rendal Fotos"));
}

TEST(Settings, ExistingFilesAreReadAndLeftAsTheyAre)
{
    test::TestContext t;
    // A file written by hand on Windows: Windows-1252, CR LF, keys in any case.
    const QString user = t.tmp.filePath("appdata/Kalvorn/Rendal/Rendal.ini");
    const QByteArray userBytes = cp1252::encode(
        "[User]\r\nfachkundiger=Jörg Prüfer\r\nFirma=Prüf GmbH\r\nPLZ=12345\r\nSachverständigeStelle=1\r\n"
        "[Befristung]\r\nFrist1=sofort\r\nFrist4=1 Jahr\r\n"
        "[SonstigeAnlagenZustandFreierText29]\r\nAnzahl=2\r\n3=Riss im Gerinne\r\n4=Schieber fehlt\r\n5=nicht gezählt\r\n"
        "[SonstigeAnlagenZustandFreierText30]\r\nAnzahl=-1\r\n3=nie\r\n");
    writeBytes(user, userBytes);
    const QString machine = t.tmp.filePath("commonappdata/Kalvorn/ProductID.ini");
    const QByteArray machineBytes = cp1252::encode(QStringLiteral(
        "[FotoPfad]\nPfad=\n[WordVorlage]\nVorlage1=Kurz\nVorlage2=Lang\nVorlage3=Prüfer\nPfad=%1\n"
        "[Update]\nOnStart=0\n[Prufer]\nPrufer1=Jörg\nPrufer3=Anna\n").arg(t.tmp.filePath("vorlagen")));
    writeBytes(machine, machineBytes);
    QDir().mkpath(t.tmp.filePath("vorlagen"));

    // The condition hub's extra lists: three built-in items each.
    QComboBox *list = t.forms().ZustandForm->sfeinbauedit2;
    QComboBox *list30 = t.forms().ZustandForm->sfeinbauedit3;

    start(t);
    EXPECT_EQ(readBytes(user), userBytes);
    EXPECT_EQ(readBytes(machine), machineBytes);

    const TEinstellungenForm *e = t.forms().EinstellungenForm;
    EXPECT_EQ(e->PruferEdit->text(), "Jörg Prüfer");
    EXPECT_EQ(e->PruferFirmaEdit->text(), "Prüf GmbH");
    EXPECT_EQ(e->Edit7->text(), "12345");
    EXPECT_TRUE(e->SachvertändigeStelleCheckBox->isChecked());
    EXPECT_EQ(t.shared().ratings.deadlineTexts, (std::array<QString, 4>{"sofort", "", "", "1 Jahr"}));
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(list->itemText(3), "Riss im Gerinne");
    EXPECT_EQ(list->itemText(4), "Schieber fehlt");
    EXPECT_EQ(list30->count(), 3);

    // An empty photo folder falls back to the default photo root, never to the filesystem root.
    EXPECT_EQ(t.shared().paths.photoRoot, t.tmp.filePath("documents/Kalvorn/Rendal Fotos/"));
    EXPECT_EQ(t.shared().paths.templateFolder, t.tmp.filePath("vorlagen"));
    EXPECT_FALSE(t.shared().project.updateOnStart);
    const TDrucken2 *d = t.forms().Drucken2;
    EXPECT_EQ(d->ComboBox1->count(), 3);
    EXPECT_EQ(d->ComboBox1->itemText(2), "Prüfer");
    ASSERT_EQ(d->ComboBox2->count(), 7);
    EXPECT_EQ(d->ComboBox2->itemText(0), "Jörg");
    EXPECT_EQ(d->ComboBox2->itemText(1), "");
    EXPECT_EQ(d->ComboBox2->itemText(2), "Anna");
    // With the inspector known, nobody is asked for him.
    EXPECT_FALSE(t.prompt.texts().contains("Bitte machen Sie Angaben zum Prüfer."));
}

TEST(Settings, FoldersFollowTheKindOfSystem)
{
    struct Case {
        OsFamily family;
        bool supported;
        QString user, machine;  // below the temporary folder; "program" for the program folder
    };
    const Case cases[] = {
        {OsFamily::Modern, true, "appdata/Kalvorn/Rendal/", "commonappdata/Kalvorn/"},
        {OsFamily::WindowsXP, true, "program/", "program/"},
        {OsFamily::Unsupported, false, "", ""},
    };
    for (const Case &c : cases) {
        test::TestContext t;
        t.system.family = c.family;
        t.forms().Form1->show();
        start(t);
        SCOPED_TRACE(c.user.toStdString());
        if (!c.supported) {
            EXPECT_EQ(t.prompt.texts(), QStringList{"Sie haben kein unterstütztes Betriebssystem installiert!! "
                                                    "Die Anwendung wird nun geschlossen."});
            EXPECT_TRUE(t.shared().project.closeWithoutAsking);
            EXPECT_FALSE(t.forms().Form1->isVisible());
            EXPECT_FALSE(QFileInfo::exists(t.tmp.filePath("appdata")));
            EXPECT_FALSE(QFileInfo::exists(t.tmp.filePath("commonappdata")));
            continue;
        }
        EXPECT_EQ(t.shared().paths.userSettingsFolder, t.tmp.filePath(c.user));
        EXPECT_EQ(t.shared().paths.machineSettingsFolder, t.tmp.filePath(c.machine));
        EXPECT_TRUE(QFileInfo::exists(t.tmp.filePath(c.user + "Rendal.ini")));
        EXPECT_TRUE(QFileInfo::exists(t.tmp.filePath(c.machine + "ProductID.ini")));
    }
}

TEST(Settings, UnwritableSettingsAreReportedAndStartUpGoesOnWithTheDefaults)
{
    test::TestContext t;
    // A file in place of each settings folder: neither settings file can be written.
    writeBytes(t.tmp.filePath("appdata/Kalvorn"), "kein Ordner");
    writeBytes(t.tmp.filePath("commonappdata/Kalvorn"), "kein Ordner");
    start(t);
    const QStringList texts = t.prompt.texts();
    ASSERT_GE(texts.size(), 2);
    const QString reason = QStringLiteral(" kann nicht geschrieben werden (an dieser Stelle steht eine Datei statt eines Ordners)");
    EXPECT_EQ(texts[0], "In " + t.tmp.filePath("appdata/Kalvorn/Rendal/Rendal.ini") + reason);
    EXPECT_EQ(texts[1], "In " + t.tmp.filePath("commonappdata/Kalvorn/ProductID.ini") + reason);
    EXPECT_EQ(t.prompt.messages[0].icon, MsgIcon::Error);
    // Start-up went on to its last steps.
    EXPECT_TRUE(texts.contains("Bitte machen Sie Angaben zum Prüfer."));
    EXPECT_EQ(t.shared().paths.photoRoot, t.tmp.filePath("documents/Kalvorn/Rendal Fotos/"));
    EXPECT_TRUE(t.shared().project.updateOnStart);
    EXPECT_EQ(t.forms().Drucken2->ComboBox2->count(), 7);
}

// Damaged settings files: one message at start-up names each file; what can be
// read is taken, the rest keeps its default; nothing is written over the file
// until the settings are saved.
TEST(Settings, DamagedFilesAreNamedOnceAndReadAsFarAsTheyCanBe)
{
    struct Case {
        const char *name;
        bool machineFile;       // else the user file
        QByteArray bytes;       // %TMP% becomes the temporary folder
        const char *fault;      // part of the message
        bool updateOnStart;
        bool admin = false;
    };
    QByteArray garbage;
    for (int i = 0; i < 4000; ++i)
        garbage += char((i * 7919 + 13) % 256);
    const QByteArray templates = "[WordVorlage]\r\nPfad=%TMP%/vorlagen\r\n";
    const Case cases[] = {
        {"garbage machine file", true, garbage, "keine reine Textdatei", false},
        {"garbage machine file of an administrator", true, garbage, "keine reine Textdatei", false, true},
        {"garbage user file", false, garbage, "keine reine Textdatei", true},
        {"Windows photo root", true, templates + "[FotoPfad]\r\nPfad=C:\\Users\\Anna\\Fotos\r\n",
         "„C:\\Users\\Anna\\Fotos“ ist kein Ordner dieses Rechners", true},
        {"relative photo root", true, templates + "[FotoPfad]\r\nPfad=Fotos\r\n", "„Fotos“ ist kein Ordner", true},
        {"root as photo root", true, templates + "[FotoPfad]\r\nPfad=\\\r\n", "„\\“ ist kein Ordner", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TestContext t;
        t.system.admin = c.admin;
        QDir().mkpath(t.tmp.filePath("vorlagen"));
        const QString file = t.tmp.filePath(c.machineFile ? "commonappdata/Kalvorn/ProductID.ini"
                                                          : "appdata/Kalvorn/Rendal/Rendal.ini");
        const QByteArray bytes = QByteArray(c.bytes).replace("%TMP%", t.tmp.path().toUtf8());
        writeBytes(file, bytes);
        start(t);

        QStringList naming;
        for (const QString &text : t.prompt.texts())
            if (text.contains(file))
                naming << text;
        ASSERT_EQ(naming.size(), 1) << t.prompt.texts().join("\n").toStdString();
        EXPECT_TRUE(naming[0].contains(QString::fromUtf8(c.fault))) << naming[0].toStdString();
        // Saving the settings writes the machine file without its [Update] key: the check is on again then.
        const QString updateOff = QStringLiteral("Die Suche nach Updates beim Programmstart bleibt ausgeschaltet, ")
                                  + (c.admin ? QStringLiteral("bis die Einstellungen gespeichert werden.")
                                             : QStringLiteral("bis ein Administrator die Einstellungen speichert."));
        EXPECT_EQ(naming[0].contains(updateOff), !c.updateOnStart) << naming[0].toStdString();
        EXPECT_EQ(t.shared().paths.photoRoot, t.tmp.filePath("documents/Kalvorn/Rendal Fotos/"));
        EXPECT_EQ(t.shared().project.updateOnStart, c.updateOnStart);
        EXPECT_EQ(readBytes(file), bytes);
    }
}

// Settings files as Linux editors save them (UTF-8, no break after the last
// line) and as some Windows editors do (UTF-16 with its mark) are read whole,
// named by no message, and written to as any other.
TEST(Settings, FilesAsEditorsSaveThemAreReadWithoutAWord)
{
    struct Case {
        const char *name;
        bool machineFile;
        QByteArray bytes;  // %TMP% becomes the temporary folder
    };
    const QString user = QString::fromUtf8("[User]\nFachkundiger=Jörg Prüfer\n[Befristung]\nFrist1=sofort (Gefährdung)\n"
                                           "Frist2=3 Monate\nFrist3=6 Monate\nFrist4=max. 5 Jahre");
    const Case cases[] = {
        {"Windows-1252, last line without its break", false, cp1252::encode(user)},
        {"UTF-8, last line without its break", false, user.toUtf8()},
        {"UTF-8 with byte-order mark", false, "\xEF\xBB\xBF" + (user + '\n').toUtf8()},
        {"UTF-16", false, utf16(QString(user).replace("\n", "\r\n") + "\r\n")},
        {"UTF-8 machine file, last line without its break", true,
         QString::fromUtf8("[FotoPfad]\nPfad=%TMP%/Fotos Müller\n[Update]\nOnStart=1").toUtf8()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TestContext t;
        const QString file = t.tmp.filePath(c.machineFile ? "commonappdata/Kalvorn/ProductID.ini"
                                                          : "appdata/Kalvorn/Rendal/Rendal.ini");
        writeBytes(file, QByteArray(c.bytes).replace("%TMP%", t.tmp.path().toUtf8()));
        start(t);
        for (const QString &text : t.prompt.texts())
            EXPECT_FALSE(text.contains(file)) << text.toStdString();
        EXPECT_FALSE(IniFile(file).damaged());
        if (!c.machineFile) {
            EXPECT_EQ(t.forms().EinstellungenForm->PruferEdit->text(), QString::fromUtf8("Jörg Prüfer"));
            EXPECT_EQ(t.shared().ratings.deadlineTexts,
                      (std::array<QString, 4>{QString::fromUtf8("sofort (Gefährdung)"), "3 Monate", "6 Monate",
                                              "max. 5 Jahre"}));
            continue;
        }
        EXPECT_EQ(t.shared().paths.photoRoot, t.tmp.filePath(QString::fromUtf8("Fotos Müller/")));
        EXPECT_TRUE(t.shared().project.updateOnStart);
        // The update dialog's switch is written at once, and the file is Windows-1252 from then on.
        TOnlineUpdateForm *u = t.forms().OnlineUpdateForm;
        u->sCheckBox1->setChecked(false);
        u->sCheckBox1Click();
        const QByteArray written = readBytes(file);
        EXPECT_TRUE(written.contains(cp1252::encode(QString::fromUtf8("Pfad=%1\r\n").arg(t.tmp.filePath(QString::fromUtf8("Fotos Müller"))))))
            << written.toStdString();
        EXPECT_TRUE(written.contains("[Update]\r\nOnStart=0\r\n")) << written.toStdString();
    }
}

// A photo root the settings give with a closing separator, as Windows keeps
// one ("C:\Fotos\"), is joined to the paths of its folders with one "/".
TEST(Settings, APhotoRootGivenWithAClosingSeparatorKeepsOne)
{
    for (const char *closing : {"\\", "/", "//"}) {
        SCOPED_TRACE(closing);
        test::TestContext t;
        writeBytes(t.tmp.filePath("commonappdata/Kalvorn/ProductID.ini"),
                   "[FotoPfad]\nPfad=" + t.tmp.filePath("Fotos").toUtf8() + closing + "\n");
        start(t);
        EXPECT_EQ(t.shared().paths.photoRoot, t.tmp.filePath("Fotos/"));
    }
}

// What could be read of a damaged file is kept, and saving the settings
// replaces the file with it, as Windows-1252 text.
TEST(Settings, SavingTheSettingsReplacesADamagedFile)
{
    test::TestContext t;
    const QString user = t.tmp.filePath("appdata/Kalvorn/Rendal/Rendal.ini");
    writeBytes(user, QString::fromUtf8("[User]\nFachkundiger=Jörg Prüfer\n[Befristung]\nFrist1=sofort\n\x01\x02\n"
                                       "Frist2=ohne Zeilenende").toUtf8());
    start(t);
    TEinstellungenForm *e = t.forms().EinstellungenForm;
    EXPECT_EQ(e->PruferEdit->text(), QString::fromUtf8("Jörg Prüfer"));
    EXPECT_EQ(t.shared().ratings.deadlineTexts, (std::array<QString, 4>{"sofort", "ohne Zeilenende", "", ""}));
    e->show();
    e->SpeichernButtonClick();
    const QByteArray saved = readBytes(user);
    EXPECT_TRUE(saved.startsWith(cp1252::encode(QString::fromUtf8("[User]\r\nFachkundiger=Jörg Prüfer\r\n"))));
    EXPECT_TRUE(saved.contains("[Befristung]\r\nFrist1=sofort\r\nFrist2=ohne Zeilenende\r\n"));
    EXPECT_FALSE(saved.contains('\x01'));
    EXPECT_TRUE(IniFile(user).faults().isEmpty());
}

// A FIFO, a link to /dev/zero or a link to nothing in a settings file's
// place: start-up neither waits on it nor reads without end. One message names
// the file and why, every setting keeps its default (the update check stays
// off, as for a damaged machine file), and nothing is written into, through or
// over it: not by start-up, and neither saving the settings nor the update
// switch, each of which names it.
TEST(Settings, ASettingsFileThatIsNoRegularFileIsNamedAndLeftAsItIs)
{
    struct Entry {
        std::string what;
        std::function<void(const QString &path)> make;
        QString reason;
    };
    std::vector<Entry> entries;
    for (const test::SpecialEntry &entry : test::specialEntries())
        entries.push_back({entry.what, entry.make, QStringLiteral("keine gewöhnliche Datei")});
    entries.push_back({"a link to nothing",
                       [](const QString &path) {
                           QDir().mkpath(QFileInfo(path).absolutePath());
                           ASSERT_TRUE(QFile::link(QFileInfo(path).absolutePath() + "/fehlt.ini", path));
                       },
                       QStringLiteral("Verknüpfung auf ein fehlendes Ziel")});
    for (const bool machineFile : {false, true}) {
        for (const Entry &entry : entries) {
            SCOPED_TRACE(std::string(machineFile ? "ProductID.ini: " : "Rendal.ini: ") + entry.what);
            test::TestContext t;
            t.system.admin = true;  // saving the settings writes both files
            const QString file = t.tmp.filePath(machineFile ? "commonappdata/Kalvorn/ProductID.ini"
                                                            : "appdata/Kalvorn/Rendal/Rendal.ini");
            entry.make(file);
            const QByteArray before = test::entryState(file);
            const QString cannotWrite = QStringLiteral("In %1 kann nicht geschrieben werden (%2)").arg(file, entry.reason);
            {
                test::Deadline deadline(std::chrono::milliseconds(8000), {file});
                start(t);
                QStringList naming;
                for (const QString &text : t.prompt.texts())
                    if (text.contains(file))
                        naming << text;
                EXPECT_EQ(naming, QStringList{QStringLiteral("Die Einstellungsdatei %1 kann nicht gelesen werden (%2).\n").arg(file, entry.reason) +
                                              (machineFile ? "- Die Suche nach Updates beim Programmstart bleibt ausgeschaltet.\n" : "") +
                                              "Alle Einstellungen haben ihre Vorgabewerte. Das Programm verändert den Eintrag nicht; "
                                              "bitte ersetzen Sie ihn durch eine gewöhnliche Datei oder entfernen Sie ihn."});
                EXPECT_EQ(t.shared().paths.photoRoot, t.tmp.filePath("documents/Kalvorn/Rendal Fotos/"));
                EXPECT_EQ(t.shared().project.updateOnStart, !machineFile);
                EXPECT_EQ(t.forms().Drucken2->ComboBox2->count(), 7);

                TEinstellungenForm *e = t.forms().EinstellungenForm;
                e->show();
                t.prompt.messages.clear();
                e->SpeichernButton->click();
                EXPECT_EQ(t.prompt.texts(), QStringList{cannotWrite});
                if (machineFile) {
                    TOnlineUpdateForm *u = t.forms().OnlineUpdateForm;
                    u->show();
                    t.prompt.messages.clear();
                    u->sCheckBox1->click();
                    EXPECT_EQ(t.prompt.texts(), QStringList{cannotWrite});
                }
                EXPECT_FALSE(deadline.releasedAReader()) << "a step waited on a pipe";
            }
            EXPECT_EQ(test::entryState(file), before);
        }
    }
}
