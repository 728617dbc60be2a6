/*
 * Tests the settings dialog from its fields to the two settings files, to the lists and paths the
 * rest of the program uses, and to the skin on screen. The user's own file is written for
 * everyone, the machine file only for administrators, while the shared state for the current run
 * is updated in both cases. Most tests go through the real startup first, then show the dialog,
 * type, save and read the files back. Order matters: showing fills fields from stored values, so
 * typing comes after it.
 */
#include "report/Druck2.h"
#include "records/Einstellungen.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "context/SettingsFiles.h"
#include "platform/FakeSystem.h"
#include "platform/IniFile.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/QtPrompt.h"
#include "platform/ui/Skins.h"
#include "support/TestContext.h"
#include "state/Paths.h"
#include "state/ProjectState.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>
#include <QShowEvent>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

// A missing file gives an empty array. Comparing before and after therefore also notices a file
// that has newly got content.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A started program with its settings in temporary folders. Each test decides on the
// administrator's rights itself, before it shows the dialog.
struct SettingsDialog : ::testing::Test {
    test::TestContext t;
    TEinstellungenForm *e = nullptr;

    void SetUp() override
    {
        QDir().mkpath(t.tmp.filePath("program"));
        // Set before runStartup, so that the startup already works with the temporary program
        // folder. The path ends in a slash.
        t.system.program = t.tmp.filePath("program") + '/';
        runStartup(*t.ctx, {0, false});
        e = t.forms().EinstellungenForm;
    }
    // Fills fields that end up in different places: the first inspector, postcode and town in the
    // user's file, the inspectors, template names and photo folder in the machine file. It saves
    // nothing, and it must follow show(), which would overwrite part of it.
    void type()
    {
        e->PruferEdit->setText(QStringLiteral("Jörg Prüfer"));
        e->Edit7->setText(QStringLiteral("12345"));
        // Despite its name this field holds the town alone. The postcode has Edit7.
        e->PruferPLZOrtEdit->setText(QStringLiteral("Köln"));
        e->Edit3->setText(QStringLiteral("Anna Vier"));
        e->LabeledEdit2->setText(QStringLiteral("Hausvorlage"));
        e->JvDirectoryEdit1->setText(t.tmp.filePath("neue Fotos"));
    }
};

TEST_F(SettingsDialog, AnAdministratorSavesBothFilesAndTheLists)
{
    // The rights have to be in place before show(), after which the folder field must be open for
    // typing.
    t.system.admin = true;
    e->show();
    EXPECT_TRUE(e->JvDirectoryEdit1->isEnabled());
    EXPECT_EQ(e->LabeledEdit1->text(), "Vorlage 1");
    type();
    e->SpeichernButton->click();

    const IniFile user(userSettingsFile(*t.ctx));
    EXPECT_EQ(user.readString("User", "Fachkundiger"), "Jörg Prüfer");
    EXPECT_EQ(user.readString("User", "PLZ"), "12345");
    EXPECT_EQ(user.readString("User", "Ort"), "Köln");
    const IniFile machine(machineSettingsFile(*t.ctx));
    // The first inspector is stored twice, in the user's file as "Fachkundiger" and in the machine
    // file as "Prufer1".
    EXPECT_EQ(machine.readString("Prufer", "Prufer1"), "Jörg Prüfer");
    EXPECT_EQ(machine.readString("Prufer", "Prufer4"), "Anna Vier");
    EXPECT_EQ(machine.readString("WordVorlage", "Vorlage2"), "Hausvorlage");
    EXPECT_EQ(pathFromSettings(machine.readString("FotoPfad", "Pfad")), t.tmp.filePath("neue Fotos"));
    // Files from Windows machines keep Windows-1252.
    EXPECT_TRUE(readBytes(machineSettingsFile(*t.ctx)).contains("J\xF6rg Pr\xFC" "fer"));

    TDrucken2 *d = t.forms().Drucken2;
    // Asserted, because the checks below index into the list. The lists count from 0 and the keys
    // from 1, so "Prufer4" is entry 3 and "Vorlage2" is entry 1 of its list.
    ASSERT_EQ(d->ComboBox2->count(), 7);
    EXPECT_EQ(d->ComboBox2->itemText(0), "Jörg Prüfer");
    EXPECT_EQ(d->ComboBox2->itemText(3), "Anna Vier");
    EXPECT_EQ(d->ComboBox2->itemText(6), "");
    EXPECT_EQ(d->ComboBox2->currentIndex(), 0);
    EXPECT_EQ(d->ComboBox1->itemText(1), "Hausvorlage");
    // In use the root carries a slash at its end, while the field and the settings file hold it
    // without one.
    EXPECT_EQ(t.shared().paths.photoRoot, t.tmp.filePath("neue Fotos") + "/");
    EXPECT_TRUE(QFileInfo(t.tmp.filePath("neue Fotos")).isDir());
    EXPECT_FALSE(e->isVisible());
}

// Saving without administrator rights still fills the lists and the shared paths for this run.
// Only the machine file is left out, so those values are gone at the next showing.
TEST_F(SettingsDialog, OtherUsersLeaveTheMachineFileUntouched)
{
    t.system.admin = false;
    const QByteArray before = readBytes(machineSettingsFile(*t.ctx));
    const QString root = t.shared().paths.photoRoot;
    e->show();
    EXPECT_FALSE(e->JvDirectoryEdit1->isEnabled());
    type();
    e->SpeichernButtonClick();
    EXPECT_EQ(readBytes(machineSettingsFile(*t.ctx)), before);
    EXPECT_EQ(IniFile(userSettingsFile(*t.ctx)).readString("User", "Fachkundiger"), "Jörg Prüfer");
    EXPECT_EQ(t.forms().Drucken2->ComboBox2->itemText(0), "Jörg Prüfer");
    EXPECT_EQ(t.shared().paths.reportVariantNames[1], "Hausvorlage");
    // The disabled field still sets the photo root for this run.
    EXPECT_EQ(t.shared().paths.photoRoot, t.tmp.filePath("neue Fotos") + "/");

    // Shown again, the stored inspectors come back, the unsaved own fields stay.
    e->hide();
    e->show();
    // The fourth inspector was typed but never stored, so showing the dialog again reads back the
    // empty value.
    EXPECT_EQ(e->Edit3->text(), "");
    EXPECT_EQ(e->PruferPLZOrtEdit->text(), "Köln");
    (void)root;
}

TEST_F(SettingsDialog, AnEmptyPhotoFolderIsRefusedWhereItCanBeTyped)
{
    t.system.admin = true;
    e->show();
    // Typing first gives the save something to write, so an unchanged user file really proves the
    // refusal.
    type();
    e->JvDirectoryEdit1->setText(QString());
    const QByteArray user = readBytes(userSettingsFile(*t.ctx));
    const QString root = t.shared().paths.photoRoot;
    e->SpeichernButtonClick();
    // The refusal has to come before either file is written and before the shared root changes,
    // and the dialog stays open for a correction.
    EXPECT_EQ(t.prompt.lastText(), "Bitte geben Sie einen Speicherort für die Fotos an.");
    EXPECT_EQ(readBytes(userSettingsFile(*t.ctx)), user);
    EXPECT_EQ(t.shared().paths.photoRoot, root);
    EXPECT_TRUE(e->isVisible());
}

// Without administrator rights the field cannot be corrected, so an empty one does not stop the
// save. It only leaves the root alone.
TEST_F(SettingsDialog, AnEmptyDisabledPhotoFolderKeepsThePhotoRoot)
{
    t.system.admin = false;
    e->show();
    e->JvDirectoryEdit1->setText(QString());
    const QString root = t.shared().paths.photoRoot;
    e->SpeichernButtonClick();
    EXPECT_EQ(t.shared().paths.photoRoot, root);
    // Adding the closing slash to an empty text would give "/". This makes sure the equality above
    // did not compare two such roots.
    EXPECT_NE(root, "/");
}

TEST_F(SettingsDialog, AnUnwritableFileKeepsTheDialogOpen)
{
    t.system.admin = true;
    e->show();
    type();
    // A folder of the same name makes writing fail for any user, even one whom file permissions
    // would not stop.
    QFile::remove(machineSettingsFile(*t.ctx));
    QDir().mkpath(machineSettingsFile(*t.ctx));  // a folder where the file should be
    e->SpeichernButton->click();
    EXPECT_TRUE(t.prompt.lastText().startsWith("In ")) << t.prompt.lastText().toStdString();
    EXPECT_TRUE(t.prompt.lastText().endsWith("kann nicht geschrieben werden (an dieser Stelle steht ein Ordner statt einer Datei)"))
        << t.prompt.lastText().toStdString();
    EXPECT_TRUE(e->isVisible());
    // The two files are not saved as a unit: the user's values are stored although the machine
    // file failed.
    EXPECT_EQ(IniFile(userSettingsFile(*t.ctx)).readString("User", "Fachkundiger"), "Jörg Prüfer");
}

// A photo folder the next start would refuse is refused by "Speichern": its
// photos would not be found there. Nothing is written, nothing created.
TEST_F(SettingsDialog, APhotoFolderTheStartWouldRefuseIsRefused)
{
    t.system.admin = true;
    // Relative paths, a "~" that only a shell would expand, the file system's root in several
    // spellings ("/tmp/.." leads back to "/"), and Windows paths with a drive or a server.
    const char *const refused[] = {"Fotos", "./Fotos", "~/Fotos", "/", "//", "/..", "/../..", "/tmp/..", "C:\\Rendal\\Fotos",
                                   "\\\\Server\\Fotos"};
    // The relative path is looked up in the working directory, where "Fotos" may exist for other
    // reasons. Only a change counts.
    const bool besideBefore = QFileInfo::exists(QStringLiteral("Fotos"));
    for (const char *folder : refused) {
        SCOPED_TRACE(folder);
        e->show();
        type();
        e->JvDirectoryEdit1->setText(QString::fromUtf8(folder));
        // Taken anew in each round, after typing, so each folder is judged by itself.
        const QByteArray user = readBytes(userSettingsFile(*t.ctx)), machine = readBytes(machineSettingsFile(*t.ctx));
        const QString root = t.shared().paths.photoRoot;
        // Cleared so that the count of exactly one message belongs to this folder.
        t.prompt.messages.clear();
        e->SpeichernButtonClick();
        ASSERT_EQ(t.prompt.messages.size(), 1u);
        EXPECT_TRUE(t.prompt.lastText().startsWith(QStringLiteral("Der Speicherort für die Fotos „%1“ kann nicht "
                                                                  "verwendet werden.").arg(QString::fromUtf8(folder))))
            << t.prompt.lastText().toStdString();
        EXPECT_EQ(readBytes(userSettingsFile(*t.ctx)), user);
        EXPECT_EQ(readBytes(machineSettingsFile(*t.ctx)), machine);
        EXPECT_EQ(t.shared().paths.photoRoot, root);
        EXPECT_TRUE(e->isVisible());
        // show() does nothing on a visible window. Hiding makes the next round a real showing that
        // reads the stored values again.
        e->hide();
    }
    EXPECT_EQ(QFileInfo::exists(QStringLiteral("Fotos")), besideBefore) << "nothing made where the program was started";

    // A folder of this machine, written as typed with spaces around, is taken
    // without them. The window system showing the dialog again (after it was
    // minimised) reads nothing over what was typed.
    e->show();
    e->JvDirectoryEdit1->setText(QStringLiteral("  ") + t.tmp.filePath("Fotos") + QStringLiteral(" "));
    QShowEvent again;
    // Marks the event as coming from the window system. It has to go through notify(), since
    // sendEvent() would reset the mark and the dialog would take it for a showing by the program.
    QSpontaneKeyEvent::setSpontaneous(&again);
    qApp->notify(e, &again);  // as the window system delivers it, spontaneous
    t.prompt.messages.clear();
    e->SpeichernButtonClick();
    EXPECT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();
    // Stored without the typed spaces and without a closing slash. The root in use gets the slash.
    EXPECT_EQ(IniFile(machineSettingsFile(*t.ctx)).readString("FotoPfad", "Pfad"), t.tmp.filePath("Fotos"));
    EXPECT_EQ(t.shared().paths.photoRoot, t.tmp.filePath("Fotos") + "/");
}

// Settings files without a photo folder: the program works with its default
// photo root, the dialog shows it, and "Speichern" with the field as shown
// stores it, which the next start takes as before.
TEST(SettingsPhotoFolder, WithoutAStoredFolderTheFieldShowsTheRootInUse)
{
    test::TestContext t;
    // Both files exist but are empty before the startup runs, so it finds settings without a photo
    // folder.
    for (const char *file : {"commonappdata/Kalvorn/ProductID.ini", "appdata/Kalvorn/Rendal/Rendal.ini"}) {
        QDir().mkpath(QFileInfo(t.tmp.filePath(file)).absolutePath());
        QFile empty(t.tmp.filePath(file));
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    QDir().mkpath(t.tmp.filePath("program"));
    t.system.program = t.tmp.filePath("program") + '/';
    t.system.admin = true;
    runStartup(*t.ctx, {0, false});
    const QString root = defaultPhotoRoot(*t.ctx);
    // Makes sure the startup has settled on the default root. Otherwise the comparison with the
    // field would prove nothing.
    ASSERT_EQ(t.shared().paths.photoRoot, root + "/");

    TEinstellungenForm *e = t.forms().EinstellungenForm;
    e->show();
    // The field shows the root in use without its closing slash, the same form in which the save
    // stores it.
    EXPECT_EQ(e->JvDirectoryEdit1->text(), root);
    e->PruferEdit->setText(QStringLiteral("Jörg Prüfer"));
    t.prompt.messages.clear();
    e->SpeichernButtonClick();
    EXPECT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(IniFile(machineSettingsFile(*t.ctx)).readString("FotoPfad", "Pfad"), root);

    // Moves the root elsewhere, so that the check after reading shows it was really set from the
    // file again.
    t.shared().paths.photoRoot = t.tmp.filePath("anders/");
    EXPECT_EQ(readMachineSettings(*t.ctx), QString());
    EXPECT_EQ(t.shared().paths.photoRoot, root + "/");

    // A stored folder of another machine is no folder the photos go to either.
    IniFile(machineSettingsFile(*t.ctx)).writeString("FotoPfad", "Pfad", "D:\\Fotos");
    e->show();
    EXPECT_EQ(e->JvDirectoryEdit1->text(), root);
}

// Three skins in the program folder, the list open with the keyboard in it;
// afterwards the desktop's look comes back.
struct SkinList : ::testing::Test {
    test::TestContext t;
    TEinstellungenForm *e = nullptr;

    void SetUp() override
    {
        // The skins are written before the startup runs, after which the list must hold all three.
        const QString skins = t.tmp.filePath("program/Skins");
        QDir().mkpath(skins);
        const std::pair<const char *, const char *> files[] = {
            {"Blau.qss", "/* palette\n window: #203040\n*/\n"},
            {"Grau.qss", "/* palette\n window: #808080\n*/\n"},
            {"Klar.qss", "/* the desktop's look */\n"},
        };
        for (const auto &[name, sheet] : files) {
            QFile f(skins + '/' + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(sheet);
        }
        t.system.program = t.tmp.filePath("program") + '/';
        runStartup(*t.ctx, {0, false});
        e = t.forms().EinstellungenForm;
        ASSERT_EQ(e->FileListBox1->count(), 3);
    }
    // A skin changes the look of the whole QApplication, which outlives the fixture. "Klar.qss"
    // names no colours, so the next test starts with the desktop's look.
    void TearDown() override { t.forms().skins->setSkinName(QStringLiteral("Klar.qss")); }

    // Brings the keyboard focus into the list as the Tab key would. Qt gives focus only to widgets
    // of the active window, hence the activation. An ASSERT in a helper ends only the helper, so
    // the test itself would run on.
    void openWithFocusInList()
    {
        e->show();
        QApplication::setActiveWindow(e);
        e->FileListBox1->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(e->FileListBox1->hasFocus());
    }
    // Empty as long as no skin has been chosen.
    QString skin() { return t.forms().skins->skinName(); }
};

// A skin chosen with the keyboard is applied at once, as a click would, and
// stays after "Abbruch"; the program's own selecting applies nothing.
TEST_F(SkinList, TheKeyboardChoosesTheSkinAtOnce)
{
    // Selects from code, without a key or click. The list changes but no skin may be applied.
    e->FileListBox1->setItemIndex(0);
    EXPECT_EQ(skin(), QString());
    openWithFocusInList();

    // Traced over rows 0 to 2, Blau, Grau and Klar: from row 0 Down goes to 1, End to 2, Up to 1,
    // Home to 0, and the last Up stays at 0.
    const struct {
        Qt::Key key;
        const char *skin;
    } steps[] = {
        {Qt::Key_Down, "Grau.qss"},
        {Qt::Key_End, "Klar.qss"},
        {Qt::Key_Up, "Grau.qss"},
        {Qt::Key_Home, "Blau.qss"},
        {Qt::Key_Up, "Blau.qss"},  // already at the top
    };
    for (const auto &step : steps) {
        QTest::keyClick(e->FileListBox1, step.key);
        EXPECT_EQ(skin(), step.skin) << step.skin;
        EXPECT_EQ(e->FileListBox1->fileName(), e->FileListBox1->directory() + '/' + step.skin);
    }
    // The last step ended on "Blau.qss", so its window colour has to be in force throughout the
    // application.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#203040"));

    e->Button1->click();  // "Abbruch"
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(skin(), "Blau.qss");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#203040"));
}

TEST_F(SkinList, SpaceChoosesTheSkinUnderTheCursor)
{
    openWithFocusInList();
    // NoUpdate moves the cursor to row 1 without selecting it. itemIndex() follows the selection,
    // so it stays at -1 until Space is pressed.
    e->FileListBox1->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    EXPECT_EQ(e->FileListBox1->itemIndex(), -1);
    QTest::keyClick(e->FileListBox1, Qt::Key_Space);
    EXPECT_EQ(e->FileListBox1->itemIndex(), 1);
    EXPECT_EQ(skin(), "Grau.qss");
}

// Stepping into the list puts the keyboard's cursor on the first skin but
// chooses none: the look stays, and "Speichern" stores no skin.
TEST_F(SkinList, EnteringTheListChoosesNothing)
{
    openWithFocusInList();
    EXPECT_EQ(e->FileListBox1->itemIndex(), -1);
    EXPECT_EQ(e->FileListBox1->fileName(), QString());
    e->SpeichernButton->click();
    EXPECT_EQ(skin(), QString());
    // -1 is the index of an empty selection. The 64 is returned only if the key is missing, so the
    // check also proves that the value was written.
    EXPECT_EQ(IniFile(userSettingsFile(*t.ctx)).readInteger("Einstellungen", "Hintergrundbild", 64), -1);
}

} // namespace

// The photo root's "..." browses in the program's own dialog, through the
// real prompt: it starts at the folder in the field, and a folder marked in
// its list becomes the field's text.
TEST(SettingsDialogBrowsing, ThePhotoRootIsChosenByBrowsing)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("Büro/Rendal Fotos")));
    // Prompt and system are declared before the context that is built on them, so they are also
    // destroyed after it.
    QtPrompt prompt;
    FakeSystem system;
    system.admin = true;
    AppContext ctx(prompt, system);
    TEinstellungenForm form(ctx);
    form.show();
    // Set after show(), which fills the field itself. The parent folder is given, so the chosen
    // subfolder makes a visible difference.
    form.JvDirectoryEdit1->setText(tmp.filePath("Büro"));
    bool browsed = false;
    // Queued before the click, because the chooser may hold the click's call until it closes. The
    // function then runs from the event loop while the chooser is open.
    QTimer::singleShot(0, [&] {
        auto *chooser = qobject_cast<FileChooser *>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        // A failed ASSERT leaves only this function. Without the guard the modal dialog would stay
        // open and the test would never get past it.
        const auto closed = qScopeGuard([chooser] { if (chooser->isVisible()) chooser->reject(); });  // the test goes on
        EXPECT_EQ(chooser->windowTitle(), "Fotoordner wählen");
        // The folder may be shown with some delay, so the keys wait for it for up to five seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->shownFolder() == tmp.filePath("Büro"); }, 5000));
        // Marks the first entry, "Rendal Fotos", the only one in the folder.
        QTest::keyClick(chooser->fileList, Qt::Key_Down);
        QTest::mouseClick(chooser->acceptButton, Qt::LeftButton);
        browsed = QTest::qWaitFor([chooser] { return !chooser->isVisible(); }, 5000);
    });
    QTest::mouseClick(form.JvDirectoryEdit1->browse, Qt::LeftButton);
    // Works whether the click returned at once or only after the chooser closed: it waits for the
    // queued function to finish and for the modal dialog to be gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browsed && !QApplication::activeModalWidget(); }, 5000));
    EXPECT_EQ(form.JvDirectoryEdit1->text(), tmp.filePath("Büro/Rendal Fotos"));
}
