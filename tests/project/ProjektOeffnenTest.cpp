/*
 * Drives the open of a project file from the menu or the command line and checks what the program
 * then holds, shows, saves and puts in the report. A Program plays one run with its own forms,
 * shared state and recorded prompts, so a test can build a writer, an opener and a fresh run to
 * compare with. Project files come from a real save or from the program's own lines with some
 * replaced. A program that opens another's project must be given the writer's photo root first,
 * because its own points into its own temporary folder.
 */
#include "project/ProjektOeffnen.h"

#include "report/Druck2.h"
#include "app/Hauptfenster.h"
#include "widgets/ProgressDialog.h"
#include "calc/BemessungLFANeu.h"
#include "calc/Dichtefaktor.h"
#include "calc/RegenabflussQr.h"
#include "calc/SchlammVolumen.h"
#include "calc/SchmutzwasserQs.h"
#include "capture/Abscheideranlage.h"
#include "capture/Bilder.h"
#include "capture/SchlammfangMenge.h"
#include "capture/SchlammfangTeil.h"
#include "capture/ZustandSF.h"
#include "platform/ui/Events.h"
#include "project/FreshInspection.h"
#include "project/ProjectBinding.h"
#include "project/ProjectFile.h"
#include "report/Pruefbericht.h"
#include "state/Attachments.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "state/Ratings.h"
#include "widgets/Overview.h"
#include "support/FilledInspection.h"
#include "support/FilledProject.h"
#include "support/TestContext.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QBuffer>
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace rendal;
using namespace rendal::project;

namespace {

int lineOf(const char *source)
{
    for (int n = 0; n < ValueLineCount; ++n)
        if (QLatin1String(lineTable()[static_cast<size_t>(n)].source) == QLatin1String(source))
            return n;
    ADD_FAILURE() << source;
    return 0;
}

// A program after start-up with its photo root in the temporary folder.
struct Program : test::TestContext {
    Program()
    {
        // The slash at the end is needed: folder() only joins the root and the project name, so
        // "Fotos/" and "P.vrx" make "Fotos/P.vrx".
        shared().paths.photoRoot = tmp.filePath(QStringLiteral("Fotos/"));
    }
    TForm1 *main() { return forms().Form1; }
    QString file(const QString &name) { return tmp.filePath(name); }
    QString folder(const QString &projectName) { return shared().paths.photoRoot + projectName; }
    // The path is queued before the menu item is triggered, because the handler runs inside
    // trigger() and asks for its file there. When this returns, the open is over and its messages
    // are in prompt.messages.
    void open(const QString &path)
    {
        prompt.fileAnswers.push_back(path);
        main()->menuItem("Laden1")->trigger();
    }
    // Saves under a new name through the dialog. The name may come without its ending: "Anlage" is
    // later read back as "Anlage.vrx". Tests that save again to the current file trigger Neu1
    // instead, which needs no queued path.
    void saveAs(const QString &path)
    {
        prompt.fileAnswers.push_back(path);
        main()->menuItem("Speichern1")->trigger();
    }
    // The inspection state as a list of texts, so that two programs, or one program before and
    // after a step, can be compared entry by entry and a difference is printed readably.
    QStringList state() { return describeInspectionState(*takeInspectionState(*ctx)); }
    // A project file: this program's lines with some of them replaced.
    // A project file without sections: this program's lines with some of them replaced.
    void write(const QString &path, const std::map<int, QString> &changes)
    {
        // The lines are gathered from the program as it stands, so whatever was entered before the
        // call goes into the file too. Tests that want an otherwise untouched file call this first
        // or use a program of its own. The keys are line numbers from 0 and are not range-checked.
        auto lines = gatherLines(*ctx);
        for (const auto &[n, text] : changes)
            lines[static_cast<size_t>(n)] = text;
        test::writeFile(path, compose(lines, Sections{}), QDateTime::currentDateTime());
    }
    // An open can leave several messages, from the replay as well as from a save it starts, so
    // tests look for one by its beginning instead of relying on its position.
    bool anyMessageStarts(const QString &start)
    {
        for (const auto &m : prompt.messages)
            if (m.text.startsWith(start))
                return true;
        return false;
    }
};

// One flat colour is enough here, since the tests tell photos apart by their size and by the
// format of the file.
QByteArray pictureFile(QSize size, const char *format)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(picture);
    return bytes;
}

} // namespace

// Takes one project through three programs: the first saves it, the second opens it and saves it
// as "Zwei", the third opens that and saves it in place. A value lost or altered by an open shows
// up either in the file's lines or in the described state.
TEST(ProjektOeffnen, ASavedInspectionOpensAsItWasAndWritesTheSameFile)
{
    Program first;
    test::fillProject(*first.ctx);
    // Real files for the photos and attachments, so that every copy can be made.
    for (int k = 1; k <= TBilderForm::SlotCount; ++k)
        first.forms().BilderForm->setPhoto(k, decodePhoto(pictureFile({64 + k, 48}, "jpeg")));
    // Only the file name is kept, because the entry itself is pointed at a new source below. That
    // source has the same name, and the opened project is expected to hold the copy under it in
    // the project's photo folder.
    const QString pipe = QFileInfo(first.shared().attachments.pipeProtocols[9]).fileName();
    for (QString *entry : {&first.shared().attachments.installationProtocols[1][0], &first.shared().attachments.pipeProtocols[9],
                           &first.shared().attachments.drainagePlanFile}) {
        const QString source = first.file("Quelle/" + QFileInfo(*entry).fileName());
        test::writeFile(source, "%PDF-1.4 " + source.toUtf8(), QDateTime::currentDateTime());
        *entry = source;
    }
    // The entries not redirected above are emptied, so that the save is asked only for files that
    // exist. The test on the temporary folder's path spares the redirected ones; no structure
    // protocol was redirected, so those are cleared without a test.
    Attachments &a = first.shared().attachments;
    for (auto &row : a.installationProtocols)
        for (QString &slot : row)
            if (!slot.startsWith(first.tmp.path()))
                slot.clear();
    for (QString &slot : a.pipeProtocols)
        if (!slot.startsWith(first.tmp.path()))
            slot.clear();
    for (QString &slot : a.structureProtocols)
        slot.clear();
    first.saveAs(first.file("Anlage"));
    ASSERT_TRUE(first.prompt.messages.empty()) << first.prompt.lastText().toStdString();
    const QByteArray saved = test::content(first.file("Anlage.vrx"));
    const QString folder = first.folder("Anlage.vrx");

    Program second;
    // Without this the second program would look for the photos below its own temporary folder and
    // find none.
    second.shared().paths.photoRoot = first.shared().paths.photoRoot;
    second.open(first.file("Anlage.vrx"));
    // Slots count from 1, the photos array from 0. Each photo was given its own width, so one that
    // lands in the wrong slot is noticed: slot 2 must hold 66 x 48.
    for (int k = 1; k <= TBilderForm::SlotCount; ++k)
        EXPECT_EQ(second.forms().BilderForm->photos[static_cast<size_t>(k - 1)].size, QSize(64 + k, 48)) << k;
    EXPECT_EQ(second.shared().attachments.pipeProtocols[9], folder + '/' + pipe);
    EXPECT_EQ(second.shared().attachments.drainagePlanFile, folder + QString::fromUtf8("/Entwässerungsplan.pdf"));
    EXPECT_EQ(second.main()->windowTitle(), "Rendal - Generalinspektion nach DIN 1999-100/101 - Anlage.vrx");
    EXPECT_TRUE(second.main()->Neu1->isEnabled());
    EXPECT_TRUE(second.main()->BilderBlatterstellen1->isEnabled());
    EXPECT_FALSE(second.shared().project.loading);
    EXPECT_FALSE(second.forms().Drucken2->JvProgressDialog2->isVisible());

    // Saved by the opening program and opened by a third: the third writes
    // every byte again, and shows what the second showed.
    const QByteArray full = test::content(folder + "/Full_0002.jpg");
    second.saveAs(first.file("Zwei"));
    EXPECT_EQ(test::content(first.folder("Zwei.vrx") + "/Full_0002.jpg"), full);
    // Read before the third program opens and overwrites the same file; afterwards the old bytes
    // would be gone.
    const QByteArray two = test::content(first.file("Zwei.vrx"));
    Program third;
    third.shared().paths.photoRoot = first.shared().paths.photoRoot;
    third.open(first.file("Zwei.vrx"));
    third.main()->Neu1->trigger();
    const QList<QByteArray> was = two.split('\n'), now = test::content(first.file("Zwei.vrx")).split('\n');
    // Has to be fatal, since the loop indexes both lists by the length of the first. Comparing
    // line by line names the line that differs, where one comparison of the whole file would not.
    ASSERT_EQ(now.size(), was.size());
    for (qsizetype i = 0; i < was.size(); ++i)
        EXPECT_EQ(now[i], was[i]) << "line " << i;
    EXPECT_EQ(test::content(first.folder("Zwei.vrx") + "/Full_0002.jpg"), full);
    const QStringList seen = second.state(), again = third.state();
    ASSERT_EQ(seen.size(), again.size());
    for (qsizetype i = 0; i < seen.size(); ++i) {
        // The caption and the plan name the file.
        if (!seen[i].startsWith("Form1: title") && !seen[i].contains("WebBrowser1")) {
            // Only the first 300 characters of an entry are compared, which also keeps a failure's
            // output short.
            EXPECT_EQ(seen[i].left(300), again[i].left(300));
        }
    }
}

TEST(ProjektOeffnen, ASludgeTrapDefectSetsItsTankConditionFlag)
{
    Program t;
    t.write(t.file("SF.vrx"), {{lineOf("BaulicherZustandSF.sfinnenedit1"), QStringLiteral("2")}});
    t.open(t.file("SF.vrx"));
    EXPECT_EQ(t.shared().ratings.tankConditionFlags[TankSludgeTrap], 1);
    EXPECT_EQ(t.shared().ratings.tankConditionSteps[TankSludgeTrap], 2);
    EXPECT_EQ(t.shared().ratings.tankConditionFlags[TankClassI], 0);
}

// A file that cannot be read as a project must leave the one on screen alone: same state, same
// file name, no loading flag left up, and one message that names the cause. Three refusals are
// tried in turn: a bad value, a missing file and a FIFO.
TEST(ProjektOeffnen, ARefusedFileChangesNothing)
{
    Program t;
    // Written before the text below is typed, so the file does not contain "bleibt"; an open that
    // applied part of it would overwrite that text and change the state.
    t.write(t.file("Kaputt.vrx"), {{lineOf("OrdnungspruefungForm.WaschmittelRadioGroup"), QStringLiteral("abc")}});
    t.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("bleibt"));
    t.shared().project.projectFileName = QStringLiteral("Vorher.vrx");
    const QStringList before = t.state();
    t.open(t.file("Kaputt.vrx"));
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.messages[0].text.contains("abc")) << t.prompt.messages[0].text.toStdString();
    EXPECT_EQ(t.state(), before);
    EXPECT_EQ(t.shared().project.projectFileName, "Vorher.vrx");
    EXPECT_FALSE(t.shared().project.loading);
    EXPECT_FALSE(t.main()->Neu1->isEnabled());

    // Emptied so that the count of one below belongs to this open alone.
    t.prompt.messages.clear();
    t.open(t.file("fehlt.vrx"));
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.messages[0].text.startsWith("Datei " + QDir::toNativeSeparators(t.file("fehlt.vrx")) + " kann nicht geöffnet werden."));
    EXPECT_EQ(t.state(), before);

    // A FIFO under a project's name is refused at once instead of waiting for a writer.
    t.prompt.messages.clear();
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.file("Rohr.vrx")).constData(), 0600), 0);
    t.open(t.file("Rohr.vrx"));
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.messages[0].text.contains("Keine gewöhnliche Datei")) << t.prompt.messages[0].text.toStdString();
    EXPECT_EQ(t.state(), before);
}

// The writer sets a text, two combo boxes and a photo that B leaves as a fresh program has them.
// If the open reset only what B's file names, one of these would survive from A and differ from
// the program that opened B alone.
TEST(ProjektOeffnen, OpeningAThenAShorterBEqualsOpeningBInAFreshProgram)
{
    Program writer;
    writer.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Firma A"));
    writer.forms().BaulicherZustandSF->sfinnenedit1->setCurrentIndex(3);
    writer.forms().AbscheideranlageForm->AnordnungCombo->setCurrentIndex(1);
    writer.forms().BilderForm->setPhoto(5, decodePhoto(pictureFile({320, 200}, "jpeg")));
    writer.saveAs(writer.file("A"));
    Program fresh;
    fresh.write(writer.file("B.vrx"), {{0, QStringLiteral("Firma B")}});

    Program both;
    both.shared().paths.photoRoot = writer.shared().paths.photoRoot;
    both.open(writer.file("A.vrx"));
    both.open(writer.file("B.vrx"));
    Program onlyB;
    onlyB.shared().paths.photoRoot = writer.shared().paths.photoRoot;
    onlyB.open(writer.file("B.vrx"));
    EXPECT_EQ(both.main()->AuftraggeberFirmaEdit->text(), "Firma B");
    EXPECT_FALSE(both.forms().BilderForm->hasPhoto(5));
    const QStringList a = both.state(), b = onlyB.state();
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], b[i]);
}

// With commandLineLoad set, the load takes its path from the program's arguments, so no file
// answer is queued here. The flag must be down afterwards, or the next load from the menu would
// take the command line's path again.
TEST(ProjektOeffnen, ACommandLineProjectIsSavedBackWhereItCameFrom)
{
    Program t;
    t.write(t.file("Ort/Projekt.vrx"), {{0, QStringLiteral("Alt")}});
    t.ctx->arguments = {t.file("Ort/Projekt.vrx")};
    t.shared().project.commandLineLoad = true;
    t.main()->Laden1Click();
    EXPECT_FALSE(t.shared().project.commandLineLoad);
    EXPECT_EQ(t.main()->AuftraggeberFirmaEdit->text(), "Alt");
    t.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Neu"));
    t.main()->Neu1->trigger();
    EXPECT_EQ(parse(test::content(t.file("Ort/Projekt.vrx"))).lines[0], "Neu");

    QDir().mkpath(t.file("Woanders"));
    t.saveAs(t.file("Woanders/Kopie"));
    t.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Danach"));
    // Two files are now in play, and the last two checks tell them apart: "Danach" goes into the
    // copy, while the command line's file keeps the "Neu" saved before it.
    t.main()->Neu1->trigger();  // the file saved last through the dialog
    EXPECT_EQ(parse(test::content(t.file("Woanders/Kopie.vrx"))).lines[0], "Danach");
    EXPECT_EQ(parse(test::content(t.file("Ort/Projekt.vrx"))).lines[0], "Neu");
}

// Opening a project that still names a bitmap converts the photo and saves the project at once.
// The bitmap may go only when that save has succeeded; otherwise the file on disk would name a
// photo that no longer exists. Both outcomes are run with the same 800 x 500 picture.
TEST(ProjektOeffnen, AnOldBitmapIsConvertedAndDeletedOnlyAfterTheSave)
{
    for (bool saveFails : {false, true}) {
        SCOPED_TRACE(saveFails);
        Program t;
        t.write(t.file("Alt.vrx"), {{lineOf("@Fotodatei3"), QStringLiteral("Bild3.BMP")}});
        const QString folder = t.folder("Alt.vrx");
        test::writeFile(folder + "/Bild3.BMP", pictureFile({800, 500}, "bmp"), QDateTime::currentDateTime());
        // Set before the open, because the open itself does the saving. The seam is given the path
        // of a file about to be written; a text in return counts as that write's error, an empty
        // string lets it go ahead.
        if (saveFails)  // the full-size copy cannot be written
            t.shared().project.fileSeam = [](const QString &path) {
                return path.endsWith("Full_0003.jpg") ? QStringLiteral("Zugriff verweigert") : QString();
            };
        t.open(t.file("Alt.vrx"));
        // Holds in both runs: the photo of slot 3 sits at index 2 and has its new name in memory
        // even when the save failed. Only the files on disk and the Neu1 action differ between the
        // two.
        EXPECT_EQ(t.forms().BilderForm->photoFileNames[2], "0003.jpg");
        EXPECT_EQ(t.forms().BilderForm->photos[2].size, QSize(800, 500));
        EXPECT_FALSE(t.shared().project.conversion);
        if (saveFails) {
            EXPECT_TRUE(QFileInfo::exists(folder + "/Bild3.BMP"));
            EXPECT_TRUE(t.anyMessageStarts("Das Projekt wurde nicht gespeichert. In den Fotoordner \"" +
                                           QDir::toNativeSeparators(folder) + "\" kann \"Full_0003.jpg\""));
            EXPECT_FALSE(t.main()->Neu1->isEnabled());
            // Still the name written through lineOf above, so 182 is the line of "@Fotodatei3".
            // After a successful save the same line reads "0003.jpg".
            EXPECT_EQ(parse(test::content(t.file("Alt.vrx"))).lines[182], "Bild3.BMP");
        } else {
            EXPECT_FALSE(QFileInfo::exists(folder + "/Bild3.BMP"));
            EXPECT_EQ(QImageReader(folder + "/Print_0003.jpg").size(), QSize(320, 240));
            EXPECT_EQ(QImageReader(folder + "/Full_0003.jpg").size(), QSize(800, 500));
            EXPECT_EQ(parse(test::content(t.file("Alt.vrx"))).lines[182], "0003.jpg");
            EXPECT_TRUE(t.main()->Neu1->isEnabled());
        }
        EXPECT_EQ(t.forms().Drucken2->JvProgressDialog3->windowTitle(), "Projekt speichern");
    }
}

// Photo 1 has no file, photo 2 has one that is no JPEG, and photo 4 is sound. The first two slots
// end up empty and are named together in the last message, and the project still counts as opened.
// No print copy is written for any of them, so slot 4 shows that the full-size copy alone is
// enough.
TEST(ProjektOeffnen, AMissingOrDamagedPhotoIsNamedAndItsSlotEmptied)
{
    Program t;
    t.write(t.file("P.vrx"), {{lineOf("@Fotodatei1"), QStringLiteral("0001.jpg")}, {lineOf("@Fotodatei2"), QStringLiteral("0002.jpg")},
                              {lineOf("@Fotodatei4"), QStringLiteral("0004.jpg")}});
    test::writeFile(t.folder("P.vrx") + "/Full_0002.jpg", "kein JPEG", QDateTime::currentDateTime());
    test::writeFile(t.folder("P.vrx") + "/Full_0004.jpg", pictureFile({100, 80}, "jpeg"), QDateTime::currentDateTime());
    t.open(t.file("P.vrx"));
    EXPECT_FALSE(t.forms().BilderForm->hasPhoto(1));
    EXPECT_FALSE(t.forms().BilderForm->hasPhoto(2));
    EXPECT_TRUE(t.forms().BilderForm->hasPhoto(4));
    const QString last = t.prompt.lastText();
    EXPECT_TRUE(last.contains("Full_0001.jpg") && last.contains("Full_0002.jpg") && !last.contains("0004")) << last.toStdString();
    EXPECT_TRUE(t.main()->Neu1->isEnabled());
}

TEST(ProjektOeffnen, TheReplayShowsWhatIsMissing)
{
    Program t;
    // Nothing answered in the order check; the other configuration without a density factor.
    t.write(t.file("Leer.vrx"), {{lineOf("AbscheideranlageForm.AnordnungCombo"), QStringLiteral("4")}});
    t.open(t.file("Leer.vrx"));
    EXPECT_TRUE(t.anyMessageStarts("Sie haben einen Punkt übersehen: "));
    // The prompt records the names of the dialogs shown modally, so the list is searched for the
    // one this configuration must bring up; other dialogs in it do not matter. The loading flag
    // has to be down again in spite of the messages and dialogs on the way.
    EXPECT_NE(std::find(t.prompt.modalShown.begin(), t.prompt.modalShown.end(), "LFAKonfigForm"), t.prompt.modalShown.end());
    EXPECT_FALSE(t.shared().project.loading);
}

// Controls that an open leaves disabled are drawn as disabled: the restored
// fresh state keeps every colour group, not only the active colours.
TEST(ProjektOeffnen, DisabledControlsStillLookDisabledAfterAnOpen)
{
    // The same file is opened twice so that the second open resets controls that the first one has
    // already set once.
    Program t;
    t.write(t.file("P.vrx"), {});
    t.open(t.file("P.vrx"));
    t.open(t.file("P.vrx"));
    TAbscheideranlageForm *plant = t.forms().AbscheideranlageForm;
    for (QWidget *w : std::initializer_list<QWidget *>{plant->Celsius2Combo, plant->Bar3Combo,
                                                       t.forms().WievielSFForm->ButtonedEdit2}) {
        ASSERT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        const QPalette &p = w->palette();
        EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), QApplication::palette().color(QPalette::Disabled, QPalette::Text))
            << w->objectName().toStdString();
        // The check above compares with the application's colour for disabled text; this one makes
        // sure that it differs from the colour of enabled text, as equal colours would make the
        // control look usable.
        EXPECT_NE(p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Active, QPalette::Text))
            << w->objectName().toStdString();
    }
}

// A project file may hold more taps than the sizing table: the open shows the
// counts it holds, names the limit on the lines without a message and keeps
// no flow of the project opened before; its save keeps the counts, and the
// dialog's own "OK" refuses them until they fit.
TEST(ProjektOeffnen, TapsBeyondTheTableStayAsTheFileHoldsThem)
{
    Program t;
    const int dn15 = lineOf("SchmutzwasserForm.Edit1"), dn20 = lineOf("SchmutzwasserForm.Edit2"),
              dn25 = lineOf("SchmutzwasserForm.Edit3");
    t.write(t.file("A.vrx"), {{dn15, QStringLiteral("5")}});
    t.write(t.file("B.vrx"), {{dn15, QStringLiteral("9")}, {dn20, QStringLiteral("6")}, {dn25, QStringLiteral("3")}});
    t.open(t.file("A.vrx"));
    // The flow from A's five taps has to be there first; otherwise the zero expected after B would
    // prove nothing about it being cleared.
    ASSERT_GT(t.shared().sizing.Qs1, 0);
    t.prompt.messages.clear();
    t.open(t.file("B.vrx"));

    TSchmutzwasserForm *w = t.forms().SchmutzwasserForm;
    // The replay names what the file leaves unanswered, never the taps.
    for (const QString &text : t.prompt.texts())
        EXPECT_FALSE(text.contains("Auslaufventil")) << text.toStdString();
    // The counts stay as stored although 9 + 6 + 3 = 18 is above the limit of 11. Only the lines
    // computed from them give way to the text naming the limit, and both flows go to zero.
    EXPECT_EQ(w->Edit1->text(), "9");
    EXPECT_EQ(w->Edit2->text(), "6");
    EXPECT_EQ(w->Edit3->text(), "3");
    for (QLabel *line : {w->Label4, w->Label5, w->Label6, w->Label7, w->Label21})
        EXPECT_EQ(line->text(), "mehr als 11 Auslaufventile") << line->objectName().toStdString();
    EXPECT_EQ(t.forms().BemessungLFAForm->JvgLabel5->text(), "Insgesamt 18 Auslaufventile: mehr als 11 Auslaufventile");
    EXPECT_EQ(t.shared().sizing.Qs1, 0);
    EXPECT_EQ(t.shared().sizing.Qs, 0);

    t.main()->Neu1->trigger();
    const auto saved = parse(test::content(t.file("B.vrx"))).lines;
    EXPECT_EQ(saved[static_cast<size_t>(dn15)], "9");
    EXPECT_EQ(saved[static_cast<size_t>(dn20)], "6");
    EXPECT_EQ(saved[static_cast<size_t>(dn25)], "3");

    w->show();
    w->OKButton->click();
    EXPECT_TRUE(t.prompt.lastText().contains("höchstens 11 Auslaufventile")) << t.prompt.lastText().toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Edit1->text(), "9");
    EXPECT_EQ(t.forms().BemessungLFAForm->JvgLabel5->text(), "Insgesamt 18 Auslaufventile: mehr als 11 Auslaufventile");
    // Lowered one field at a time: a count still too many is refused but not
    // set back to the file's, or the user could never get below the limit.
    w->Edit1->setText(QStringLiteral("4"));
    // 4 + 6 + 3 = 13 is still above 11, so the dialog stays open, but the field keeps the 4 just
    // typed.
    w->OKButton->click();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Edit1->text(), "4");
    w->Edit1->setText(QStringLiteral("2"));
    // 2 + 6 + 3 = 11 is exactly the limit and is accepted: the dialog closes and the hub shows a
    // flow again.
    w->OKButton->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(t.forms().BemessungLFAForm->JvgLabel5->text(), "Insgesamt 11 Auslaufventile: 6,30 l/s");
}

namespace {

// What a reader sees of an opened project: the main window's overview lines,
// the sizing hub's lines and every field of the inspection report.
QStringList seenOf(Program &t)
{
    // Building the report and its messages change the program, so tests take state() before
    // calling this. The messages come last in the list so that those raised by the report are
    // included, along with what has gathered since they were last cleared.
    QStringList seen;
    // The colour is part of the entry, so that a line with the right words in the colour of the
    // project before is still seen as a difference.
    const auto line = [&seen](const QString &where, const QLabel *l) {
        seen << QStringLiteral("%1 %2: %3 %4").arg(where, l->objectName(), l->text(),
                                                    l->palette().color(QPalette::WindowText).name());
    };
    // Numbers without a label are skipped, and so are the hub's unnamed labels below, which could
    // not be told apart in a failure.
    for (int n = 0; n < 30; ++n)
        if (const QLabel *l = t.main()->overviewLabel(n))
            line(QStringLiteral("Übersicht %1").arg(n), l);
    for (const QLabel *l : t.forms().BemessungLFAForm->findChildren<QLabel *>())
        if (!l->objectName().isEmpty())
            line(QStringLiteral("Bemessung"), l);
    t.forms().Drucken2->JvProgressDialog1->showProgress();
    generateInspectionReport(*t.ctx);
    for (auto it = t.word->texts.cbegin(); it != t.word->texts.cend(); ++it)
        seen << QStringLiteral("Bericht %1: %2").arg(it.key(), it.value());
    for (auto it = t.word->checks.cbegin(); it != t.word->checks.cend(); ++it)
        seen << QStringLiteral("Bericht %1: %2").arg(it.key()).arg(it.value());
    for (const auto &m : t.prompt.messages)
        seen << QStringLiteral("Meldung: ") + m.text;
    return seen;
}

} // namespace

// Two whole projects: B opened after A shows what B opened in a fresh program shows.
TEST(ProjektOeffnen, AWholeProjectOpenedAfterAnotherShowsNothingOfIt)
{
    Program a;
    test::fillProject(*a.ctx);
    for (QLineEdit *e : {a.forms().SchmutzwasserForm->Edit1, a.forms().SchmutzwasserForm->Edit2,
                         a.forms().SchmutzwasserForm->Edit3})
        e->setText(QStringLiteral("2"));
    // A yard so large that the sludge trap it asks for is beyond the standard's sizes.
    a.forms().RegenabflussForm->LabeledEdit1->setText(QStringLiteral("900"));
    a.forms().RegenabflussForm->LabeledEdit2->setText(QStringLiteral("900"));
    a.forms().SchlammVolumenForm->ComboBox1->setCurrentIndex(2);
    a.saveAs(a.file("A"));
    // B is chosen to have no result where A has one: its 18 taps are beyond the table, while A's 2
    // + 2 + 2 = 6 fit, and it has no sludge, while A asks for an oversized trap. A figure left
    // over from A would therefore stand where B shows none.
    Program b;
    b.shared().paths.photoRoot = a.shared().paths.photoRoot;
    test::fillInspection(*b.ctx);
    b.forms().SchmutzwasserForm->Edit1->setText(QStringLiteral("9"));
    b.forms().SchmutzwasserForm->Edit2->setText(QStringLiteral("6"));
    b.forms().SchmutzwasserForm->Edit3->setText(QStringLiteral("3"));
    b.forms().SchlammVolumenForm->ComboBox1->setCurrentIndex(3);  // no sludge: no sludge trap is sized
    b.saveAs(a.file("B"));
    ASSERT_TRUE(QFileInfo::exists(a.file("A.vrx")) && QFileInfo::exists(a.file("B.vrx")));

    Program both;
    both.shared().paths.photoRoot = a.shared().paths.photoRoot;
    both.open(a.file("A.vrx"));
    ASSERT_TRUE(both.forms().BemessungLFAForm->JvgLabel14->text().endsWith("(größer als die Standardgrößen)"))
        << both.forms().BemessungLFAForm->JvgLabel14->text().toStdString();
    // The inspector goes through the first trap's dialog of A.
    sludgeTrap(*both.ctx, 1)->OKButtonClick();
    // Makes sure the trap is marked as done before B is opened; the last line of the test expects
    // the arrow again, which would mean nothing if the mark had never been set.
    ASSERT_EQ(both.forms().WievielSFForm->nameEdit(1)->rightImage(), TWievielSFForm::DoneImage);
    // seenOf lists the messages too. Those of A's open must go, or the two lists would differ in
    // length even if B were shown correctly.
    both.prompt.messages.clear();
    both.open(a.file("B.vrx"));
    Program onlyB;
    onlyB.shared().paths.photoRoot = a.shared().paths.photoRoot;
    onlyB.open(a.file("B.vrx"));

    const QStringList after = both.state(), fresh = onlyB.state();
    ASSERT_EQ(after.size(), fresh.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], fresh[i]);
    const QStringList seenAfter = seenOf(both), seenFresh = seenOf(onlyB);
    ASSERT_EQ(seenAfter.size(), seenFresh.size());
    for (qsizetype i = 0; i < seenAfter.size(); ++i)
        EXPECT_EQ(seenAfter[i], seenFresh[i]);
    // Two empty reports would also be equal, so one field is checked for the real text.
    EXPECT_TRUE(seenFresh.contains(QStringLiteral("Bericht AuftraggeberFirma: Stadtwerke Musterstadt")));
    EXPECT_EQ(both.forms().WievielSFForm->nameEdit(1)->rightImage(), TWievielSFForm::ArrowImage);
}

// A whole project whose file holds 18 taps: the open leaves Qs without them,
// so the hub, the main window and the report's appendix name the taps in
// place of Qs, the required sizes and their verdicts, and judge neither size:
// section 4 leaves its class and deadline fields unwritten, as for any size
// left unrated. The same
// project with a tap the table takes shows its figures and verdicts.
TEST(ProjektOeffnen, TapsBeyondTheTableAreNamedInPlaceOfTheSizing)
{
    const QString taps = QStringLiteral("mehr als 11 Auslaufventile");
    // Report fields that hold a number or a size when the sizing works, and the text about the
    // taps when it does not. The second list holds the boxes that give a verdict, for and against.
    const char *const figures[] = {"MessQs", "MessNsohneFame", "MessNsmitFame", "NSErrechnetGross",
                                   "MessVerforderlich", "SFErrechnetGross"};
    const char *const verdicts[] = {"NS4OK", "NS4NichtOK", "NSFame4OK", "NSFame4NichtOK", "SFInhaltOK",
                                    "SFInhaltnichtOK", "MessNSVorhanden", "MessNSvorhandenNein",
                                    "MessNSFamevorhanden", "MessNSFameVorhandNei", "MessVvorhandenJa",
                                    "MessVvorhandenNein", "Messausreichend", "Messnichtausreichend"};
    // The two runs differ only in the taps, 9 + 6 + 3 = 18 against 1 + 0 + 0 = 1, so whatever
    // differs in the result comes from the limit and not from the rest of the inspection.
    for (const bool beyond : {true, false}) {
        SCOPED_TRACE(beyond ? "18 taps" : "1 tap");
        Program b;
        test::fillInspection(*b.ctx);
        b.forms().DichtefaktorForm->CheckBox2->setChecked(true);  // diesel
        b.forms().SchlammVolumenForm->ComboBox1->setCurrentIndex(1);
        TSchmutzwasserForm *w = b.forms().SchmutzwasserForm;
        w->Edit1->setText(beyond ? QStringLiteral("9") : QStringLiteral("1"));
        w->Edit2->setText(beyond ? QStringLiteral("6") : QStringLiteral("0"));
        w->Edit3->setText(beyond ? QStringLiteral("3") : QStringLiteral("0"));
        b.saveAs(b.file("B"));

        // A second program opens the saved file, so the figures checked are those the open works
        // out, not those left by typing into the first.
        Program t;
        t.shared().paths.photoRoot = b.shared().paths.photoRoot;
        t.open(b.file("B.vrx"));
        const TBemessungLFAForm *hub = t.forms().BemessungLFAForm;
        const QString nominalLine = t.main()->overviewLabel(overview::NominalSizeVerdictLine)->text();
        const QString sludgeLine = t.main()->overviewLabel(overview::SludgeVolumeLine)->text();
        t.forms().Drucken2->JvProgressDialog1->showProgress();
        generateInspectionReport(*t.ctx);
        const auto &texts = t.word->texts;
        if (beyond) {
            EXPECT_EQ(hub->JvgLabel13->text(), "Geforderte Nenngröße: " + taps);
            EXPECT_EQ(hub->JvgLabel14->text(), "Geforderte Schlammfanggröße: " + taps);
            EXPECT_EQ(nominalLine, "Nenngröße: " + taps);
            EXPECT_EQ(sludgeLine, "Schlammfang: " + taps);
            // A default Rating stands for not rated: neither size may get a good or a bad mark
            // when it could not be worked out.
            EXPECT_EQ(t.shared().ratings.sizing[2], Rating{});
            EXPECT_EQ(t.shared().ratings.sizing[3], Rating{});
            for (const char *field : figures)
                EXPECT_EQ(texts.value(field), taps) << field;
            // contains() is asked here because value() gives an empty text both for a field never
            // written and for one written empty, and these four must not be written at all.
            for (const char *field : {"Klasse4", "Frist4", "Klasse4SF", "Frist4SF"})
                EXPECT_FALSE(texts.contains(field)) << field;
        } else {
            EXPECT_TRUE(hub->JvgLabel13->text().startsWith("Geforderte Nenngröße: NS ")) << hub->JvgLabel13->text().toStdString();
            EXPECT_TRUE(nominalLine.startsWith("Vorhandene")) << nominalLine.toStdString();
            EXPECT_TRUE(sludgeLine.startsWith("Vorhandene")) << sludgeLine.toStdString();
            for (const char *field : figures)
                EXPECT_NE(texts.value(field), taps) << field;
            // The loop above would also pass for a field that was never written, so one figure is
            // checked to be there.
            EXPECT_FALSE(texts.value("MessQs").isEmpty());
        }
        QStringList ticked;
        for (const char *box : verdicts)
            if (t.word->checks.value(box))
                ticked << box;
        // Reads both ways: with 18 taps no verdict box may be ticked, with one tap at least one
        // must be. The boxes found ticked are printed on failure.
        EXPECT_EQ(ticked.isEmpty(), beyond) << ticked.join(' ').toStdString();
    }
}
