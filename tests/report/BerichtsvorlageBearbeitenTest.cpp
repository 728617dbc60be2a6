// The template editing dialog: status labels, opening templates and sketch
// templates, moving the template folder and restoring the default one.
#include "app/Settings.h"
#include "platform/IniFile.h"
#include "report/BerichtsvorlageBearbeiten.h"
#include "report/ReportTemplates.h"
#include "support/TestContext.h"
#include "support/TestFiles.h"
#include "state/Paths.h"
#include "widgets/FormBase.h"

#include <QApplication>
#include <QDir>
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
