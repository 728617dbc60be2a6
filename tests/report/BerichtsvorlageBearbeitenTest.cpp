// The template editing dialog: status labels, opening templates and sketch
// templates, moving the template folder and restoring the default one.
#include "app/Settings.h"
#include "app/Startup.h"
#include "platform/IniFile.h"
#include "platform/Places.h"
#include "report/BerichtsvorlageBearbeiten.h"
#include "report/ReportTemplates.h"
#include "support/Deadline.h"
#include "support/HeldWindow.h"
#include "support/SilentMount.h"
#include "support/TestContext.h"
#include "support/TestFiles.h"
#include "state/Paths.h"
#include "widgets/FormBase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QLayout>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace rendal;
using rendal::test::content;
using rendal::test::writeFile;

namespace {

// Twelve masters and a Skizzen folder in the program folder, installed into the template folder.
struct Dialog {
    test::TestContext t;
    QString program, folder;
    QDateTime old = QDateTime(QDate(2024, 1, 1), QTime(8, 0));
    TBerichtsVorlageBearbeitenForm *form;

    Dialog()
    {
        program = t.tmp.filePath("program");
        folder = t.tmp.filePath("vorlagen");
        QDir().mkpath(t.tmp.filePath("machine"));
        SharedValues &s = t.shared();
        s.paths.programFolder = program + '/';
        s.paths.templateSourceFolder = program;
        s.paths.templateFolder = folder;
        s.paths.machineSettingsFolder = t.tmp.filePath("machine") + '/';
        for (const ReportTemplate &r : reportTemplates())
            writeFile(program + '/' + r.file, QByteArray("master ") + r.file, old);
        writeFile(program + "/Skizzen/Deckel.docx", "Deckel", old);
        writeFile(program + "/Skizzen/Fotodokumentation.docx", "Fotos", old);
        InstallReportTemplates(*t.ctx);
        t.prompt.messages.clear();
        form = t.forms().BerichtsVorlageBearbeitenForm;
    }
    QStringList statuses() const
    {
        QStringList texts;
        for (QLabel *l : form->statusLabels)
            texts << l->text();
        return texts;
    }
};

QStringList repeated(const QString &text) { return QStringList(12, text); }

} // namespace

TEST(BerichtsvorlageBearbeiten, StatusLabelsShowOriginalEditedAndMissingEachOnItsOwn)
{
    Dialog d;
    d.form->FormShow();
    EXPECT_EQ(d.statuses(), repeated("Status: Originalvorlage"));
    EXPECT_EQ(d.form->statusLabels[2]->objectName(), "Label9");

    // Saved in the word processor: newer than the master.
    writeFile(d.folder + "/BerichtSoloHV-3SF-2.docx", "bearbeitet", d.old.addDays(3));
    // Missing copies do not stop the labels after them.
    QFile::remove(d.folder + "/BerichtSoloHV.docx");
    QFile::remove(d.folder + "/BerichtSoloHV-4SF-3.docx");
    d.form->FormShow();
    QStringList expected = repeated("Status: Originalvorlage");
    expected[0] = expected[11] = "Status: Vorlage fehlt";
    expected[6] = "Status: bearbeitet";  // sButton7: 3 traps, variant 2
    EXPECT_EQ(d.statuses(), expected);
    EXPECT_TRUE(d.t.prompt.texts().isEmpty());
}

TEST(BerichtsvorlageBearbeiten, EachButtonOpensItsTemplateAndAMissingOneIsNamed)
{
    Dialog d;
    d.form->sButtons[6]->click();
    EXPECT_EQ(d.t.system.opened, QStringList{d.folder + "/BerichtSoloHV-3SF-2.docx"});
    const QStringList files = {"BerichtSoloHV.docx", "BerichtSoloHV-2SF-1.docx", "BerichtSoloHV-3SF-1.docx",
                               "BerichtSoloHV-4SF-1.docx", "BerichtSoloHV2.docx", "BerichtSoloHV-2SF-2.docx",
                               "BerichtSoloHV-3SF-2.docx", "BerichtSoloHV-4SF-2.docx", "BerichtSoloHV3.docx",
                               "BerichtSoloHV-2SF-3.docx", "BerichtSoloHV-3SF-3.docx", "BerichtSoloHV-4SF-3.docx"};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(TBerichtsVorlageBearbeitenForm::templateFileOf(k), files[k]) << k;

    d.t.system.opened.clear();
    QFile::remove(d.folder + "/BerichtSoloHV3.docx");
    d.form->sButtons[8]->click();
    EXPECT_TRUE(d.t.system.opened.isEmpty());
    ASSERT_EQ(d.t.prompt.texts().size(), 1);
    EXPECT_TRUE(d.t.prompt.texts()[0].contains("BerichtSoloHV3.docx"));
}

TEST(BerichtsvorlageBearbeiten, SkizzenListOpensFromTheTemplateFolderAndAnEmptyListOpensNothing)
{
    Dialog d;
    d.form->JvFileListBox1->setDirectory(d.folder + "/Skizzen");
    d.form->JvFileListBox1->setItemIndex(1);
    d.form->JvFileListBox1Change();
    EXPECT_EQ(d.t.system.opened, QStringList{d.folder + "/Skizzen/Fotodokumentation.docx"});

    d.t.system.opened.clear();
    d.t.shared().paths.templateFolder = d.t.tmp.filePath("leer");
    QDir().mkpath(d.t.tmp.filePath("leer/Skizzen"));
    d.form->JvFileListBox1Change();
    EXPECT_TRUE(d.t.system.opened.isEmpty());
    EXPECT_TRUE(d.t.prompt.texts().isEmpty());
}

TEST(BerichtsvorlageBearbeiten, SpeichernCopiesEverythingIntoANewFolderAndRecordsIt)
{
    Dialog d;
    writeFile(d.folder + "/BerichtSoloHV2.docx", "bearbeitet", d.old.addDays(3));
    const QString target = d.t.tmp.filePath("neu/tiefer");
    d.form->JvDirectoryEdit1->setText(target);
    d.form->Button1->click();
    for (const ReportTemplate &r : reportTemplates())
        EXPECT_TRUE(QFileInfo(target + '/' + r.file).isFile()) << r.file;
    EXPECT_EQ(content(target + "/BerichtSoloHV2.docx"), "bearbeitet");
    EXPECT_EQ(content(target + "/Skizzen/Deckel.docx"), "Deckel");
    EXPECT_EQ(d.t.shared().paths.templateFolder, target);
    EXPECT_EQ(d.t.shared().paths.templateSourceFolder, d.folder);
    EXPECT_EQ(IniFile(machineSettingsFile(*d.t.ctx)).readString("WordVorlage", "Pfad"), target);
    EXPECT_EQ(d.t.prompt.texts(), QStringList{"Die Berichtsvorlagen wurden in folgenden Ordner installiert: " + target});
}

TEST(BerichtsvorlageBearbeiten, AFolderThatCannotBeCreatedChangesNothing)
{
    Dialog d;
    // A regular file in the way: refused also when the tests run as root.
    writeFile(d.t.tmp.filePath("datei"), "x", d.old);
    for (const QString &wanted : {d.t.tmp.filePath("datei/vorlagen"), QString()}) {
        d.t.prompt.messages.clear();
        d.form->JvDirectoryEdit1->setText(wanted);
        d.form->Button1->click();
        EXPECT_EQ(d.t.shared().paths.templateFolder, d.folder);
        EXPECT_EQ(d.t.shared().paths.templateSourceFolder, d.program);
        EXPECT_EQ(IniFile(machineSettingsFile(*d.t.ctx)).readString("WordVorlage", "Pfad"), d.folder);
        ASSERT_EQ(d.t.prompt.texts().size(), 1);
        EXPECT_TRUE(d.t.prompt.texts()[0].startsWith("Verzeichnis kann nicht erstellt werden")) << wanted.toStdString();
    }
    // The default folder likewise.
    d.t.prompt.messages.clear();
    writeFile(d.t.tmp.filePath("documents"), "x", d.old);
    d.form->Button2->click();
    EXPECT_EQ(d.t.shared().paths.templateFolder, d.folder);
    ASSERT_EQ(d.t.prompt.texts().size(), 1);
    EXPECT_TRUE(d.t.prompt.texts()[0].startsWith("Verzeichnis kann nicht erstellt werden"));
}

TEST(BerichtsvorlageBearbeiten, StandardordnerKeepsEditedTemplatesAndFillsWhatIsMissing)
{
    Dialog d;
    const QString standard = companyDataFolder(*d.t.ctx) + "/Berichtsvorlagen";
    writeFile(standard + "/BerichtSoloHV.docx", "bearbeitet", d.old.addDays(3));
    d.form->Button2->click();
    EXPECT_EQ(content(standard + "/BerichtSoloHV.docx"), "bearbeitet");
    EXPECT_EQ(content(standard + "/BerichtSoloHV-4SF-1.docx"), "master BerichtSoloHV-4SF-1.docx");
    EXPECT_EQ(d.form->JvDirectoryEdit1->text(), standard);
    EXPECT_EQ(d.t.shared().paths.templateFolder, standard);
}

// The three captions name their variant over two lines or more; on the small
// screen and on the laptop each gets the height its lines need, above the
// first template button of its set.
TEST(BerichtsvorlageBearbeiten, TheVariantCaptionsAreWholeOnEveryScreen)
{
    Dialog d;
    TBerichtsVorlageBearbeitenForm *f = d.form;
    QLabel *captions[] = {f->Label2, f->Label3, f->Label4};
    const char *names[] = {"Vorlage 1", "Firma 2", "Sachverständigenbüro Nordwest"};
    for (int v = 0; v < 3; ++v)
        captions[v]->setText(QStringLiteral("MS Word Prüfberichtsvorlage: \"%1\" bearbeiten:").arg(QString::fromUtf8(names[v])));
    for (const QSize size : {SmallWorkArea, LaptopWorkArea}) {
        const QRect area(QPoint(0, 0), size);
        f->show();
        f->setGeometry(placeWindow(preferredSize(f), leastSize(f), area, WindowFrameMargins, area.center()));
        QApplication::processEvents();
        for (int v = 0; v < 3; ++v) {
            QLabel *caption = captions[v];
            const QPushButton *below = f->sButtons[v * 4];
            EXPECT_GE(caption->height(), caption->heightForWidth(caption->width())) << size.width() << " " << names[v];
            const int captionBottom = caption->mapTo(f, QPoint(0, caption->height())).y();
            EXPECT_LE(captionBottom, below->mapTo(f, QPoint(0, 0)).y()) << size.width() << " " << names[v];
        }
        f->hide();
    }
}

// The window system showing the dialog again (restored from the task bar, or
// while a message of it is up) is no new showing: the labels are not read
// again. The next opening by the program reads them.
TEST(BerichtsvorlageBearbeiten, AShowByTheWindowSystemReadsNothingAgain)
{
    Dialog d;
    d.form->show();
    EXPECT_EQ(d.statuses(), repeated("Status: Originalvorlage"));
    writeFile(d.folder + "/BerichtSoloHV.docx", "bearbeitet", d.old.addDays(3));
    QShowEvent again;
    QSpontaneKeyEvent::setSpontaneous(&again);
    qApp->notify(d.form, &again);  // as the window system delivers it, spontaneous
    EXPECT_EQ(d.statuses(), repeated("Status: Originalvorlage"));
    d.form->hide();
    d.form->show();
    EXPECT_EQ(d.statuses().first(), "Status: bearbeitet");
    d.form->hide();
}

// The template folder on a share served by this test, answering: its move
// by "Speichern" (from a folder here and from one on the share), its return
// to the standard folder, and the start that checks it for updates, asks
// and lists its sketch templates. Every request to the share comes from a
// thread of the work, none from the window's; the questions are asked all
// the same.
TEST(BerichtsvorlageBearbeiten, TheTemplateFolderOnAShareIsSetUpApartFromTheWindow)
{
    const test::Deadline deadline(std::chrono::seconds(60));
    struct Row {
        const char *what;
        // `share`: the share's root as the program sees it; `server`: what the server holds.
        std::function<void(Dialog &d, const QString &share, const QString &server)> act;
        const char *folder;  // where the templates go, below the share's root
    };
    const Row rows[] = {
        {"Speichern into a folder on the share",
         [](Dialog &d, const QString &share, const QString &) {
             d.form->JvDirectoryEdit1->setText(share + "/Neu/tiefer");
             d.form->Button1->click();
         },
         "Neu/tiefer"},
        {"Speichern from a folder on the share into another",
         [](Dialog &d, const QString &share, const QString &) {
             d.form->JvDirectoryEdit1->setText(share + "/Alt");
             d.form->Button1->click();
             d.t.prompt.messages.clear();
             d.form->JvDirectoryEdit1->setText(share + "/Neu");
             d.form->Button1->click();
         },
         "Neu"},
        {"Standardordner wiederherstellen",
         [](Dialog &d, const QString &share, const QString &) {
             d.t.system.folders[CSIDL_COMMON_DOCUMENTS] = share + "/Dokumente";
             d.form->Button2->click();
         },
         "Dokumente/Kalvorn/Berichtsvorlagen"},
        {"the start",
         [](Dialog &d, const QString &share, const QString &server) {
             // Copies of the masters, one of them changed and older: its update is offered.
             for (const ReportTemplate &r : reportTemplates())
                 writeFile(server + "/Vorlagen/" + r.file, content(d.program + '/' + r.file));
             writeFile(server + "/Vorlagen/Skizzen/Deckel.docx", "Deckel");
             writeFile(server + "/Vorlagen/BerichtSoloHV.docx", "bearbeitet", d.old.addDays(-3));
             const QString machine = d.t.tmp.filePath("commonappdata/Kalvorn/ProductID.ini");
             QDir().mkpath(QFileInfo(machine).absolutePath());
             IniFile(machine).writeString("WordVorlage", "Pfad", share + "/Vorlagen");
             d.t.system.program = d.program + '/';
             d.t.prompt.answers = {MsgButton::Yes};
             runStartup(*d.t.ctx, {0, false});
             EXPECT_TRUE(d.t.prompt.texts().join('\n').contains("Prüfberichtsvorlage")) << "no update was offered";
             EXPECT_EQ(content(server + "/Vorlagen/BerichtSoloHV.docx"), content(d.program + "/BerichtSoloHV.docx"));
             ASSERT_GE(d.form->JvFileListBox1->count(), 2);
             EXPECT_EQ(d.form->JvFileListBox1->item(0)->text(), "Deckel.docx");
         },
         "Vorlagen"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir server;
        test::SilentMount share(test::SilentMount::Share{server.path()});
        ASSERT_TRUE(share.mounted());
        Dialog d;
        const int mark = share.askedSoFar();
        row.act(d, share.mountPoint(), server.path());
        EXPECT_EQ(share.askedByWindow(mark), QStringList{}) << row.what << " asked the share on the window's thread";
        const QString folder = share.mountPoint() + '/' + row.folder;
        EXPECT_EQ(d.t.shared().paths.templateFolder, folder);
        for (const ReportTemplate &r : reportTemplates())
            EXPECT_TRUE(QFileInfo(server.filePath(QString::fromUtf8(row.folder) + '/' + r.file)).isFile()) << r.file;
        EXPECT_TRUE(QFileInfo(server.filePath(QString::fromUtf8(row.folder) + "/Skizzen/Deckel.docx")).isFile());
        EXPECT_FALSE(d.t.prompt.texts().isEmpty());
        for (const QString &text : d.t.prompt.texts())
            EXPECT_FALSE(text.contains("antwortet nicht")) << text.toStdString();
    }
}

// "Speichern" into a folder on a share whose server is down comes back at
// once, names the folder and changes nothing.
TEST(BerichtsvorlageBearbeiten, AFolderOnAShareThatDoesNotAnswerChangesNothing)
{
    const test::Deadline deadline(std::chrono::seconds(60));
    test::SilentMount share(true, false, false);
    ASSERT_TRUE(share.mounted());
    Dialog d;
    const QString target = share.mountPoint() + "/Vorlagen";
    d.form->JvDirectoryEdit1->setText(target);
    QElapsedTimer took;
    took.start();
    d.form->Button1->click();
    EXPECT_LT(took.elapsed(), 2000);
    EXPECT_EQ(d.t.prompt.texts(), QStringList{notStartedText(Place::folder(places::Templates, target),
                                                             "Der Vorlagenordner wurde nicht geändert.")});
    EXPECT_EQ(d.t.shared().paths.templateFolder, d.folder);
    EXPECT_EQ(d.t.shared().paths.templateSourceFolder, d.program);
    EXPECT_EQ(IniFile(machineSettingsFile(*d.t.ctx)).readString("WordVorlage", "Pfad"), d.folder);
}

// The template folder moved from a share that holds its reads to a folder
// here: the window names the share's folder the templates are read from,
// not the new one, and so does the message once the move is let go.
TEST(BerichtsvorlageBearbeiten, AMoveHeldAtItsSourceNamesTheSource)
{
    const test::Deadline deadline(std::chrono::seconds(60));
    QTemporaryDir server;
    test::SilentMount share(test::SilentMount::Share{server.path()});
    ASSERT_TRUE(share.mounted());
    Dialog d;
    const QString source = share.mountPoint() + "/Alt", target = d.t.tmp.filePath("Neu");
    d.form->JvDirectoryEdit1->setText(source);
    d.form->Button1->click();
    ASSERT_EQ(d.t.shared().paths.templateFolder, source);
    d.t.prompt.messages.clear();
    share.stopAnswering(test::SilentMount::only(FUSE_READ));
    const QString named = notAnsweringText(Place::folder(places::Folder, source));
    {
        test::CancelOnceNamed cancel;
        d.form->JvDirectoryEdit1->setText(target);
        d.form->Button1->click();
        EXPECT_TRUE(cancel.named.startsWith(named)) << cancel.named.toStdString();
    }
    EXPECT_EQ(d.t.prompt.texts(), QStringList{named + " Die Berichtsvorlagen wurden darum nicht vollständig in den "
                                                      "Vorlagenordner \"" + target + "\" kopiert; bitte speichern "
                                                      "Sie ihn erneut, wenn der Ordner wieder antwortet."});
    share.answerAgain();
}
