/*
 * Covers the three dialogs that collect tightness-test documents and the viewer that shows and
 * prints them. A launcher button on the tightness form sets the installation kind, which selects a
 * row of the shared attachments, and then opens the first protocol dialog for that row. Each slot
 * k of a dialog owns two buttons and two labels: 2k-1 chooses a file and names it, 2k shows the
 * file and carries the caption. Showing resolves the stored entry to a path and hands it to the
 * viewer, which loads in two steps, navigate and then read. File, print and modal dialogs are
 * answered from queues in the test context.
 */
#include "capture/Dichtheit.h"
#include "capture/DocumentViewer.h"
#include "capture/PDFAnzeige.h"
#include "capture/PrufProtokoll1.h"
#include "capture/PrufProtokoll2.h"
#include "capture/PrufProtokoll3.h"
#include "CaptureTestSupport.h"
#include "platform/Places.h"
#include "state/Attachments.h"
#include "state/Paths.h"
#include "state/ProjectState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

// A PDF of the given number of pages, each with its number written on it.
QString writePdf(const QString &path, int pages)
{
    // QPdfWriter begins with one page already open, so newPage is called only from the second page
    // on: three pages need two calls.
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(200, 200, QStringLiteral("Seite %1").arg(i + 1));
    }
    // Finishes the document before the path is handed back, because callers open the file straight
    // away.
    painter.end();
    return path;
}

// The context comes first because the other members are taken from it. The attachments are held by
// reference, so the tests see what the dialogs write and can fill in entries themselves.
class Protokolle : public ::testing::Test {
protected:
    test::ChecklistContext t;
    TDichtheitForm *tight = t.forms().DichtheitForm;
    TPrufProtokoll1Form *p1 = t.forms().PrufProtokoll1Form;
    Attachments &a = t.shared().attachments;
};

} // namespace

TEST_F(Protokolle, LaunchersWriteTheSlotCaptionsOfTheirKind)
{
    struct Case {
        // A pointer to member function lets the table name the launcher buttons, whose numbers do
        // not follow the kinds: Button4 sets kind 1 and Button1 sets kind 2.
        void (TDichtheitForm::*launcher)();
        int kind;
        const char *caption2;
    };
    const Case cases[] = {
        {&TDichtheitForm::Button4Click, 1, "Prüfung 2    -  Kompaktanlage  -"},
        {&TDichtheitForm::Button1Click, 2, "Prüfung 2    -  Schlammfang   -"},
        {&TDichtheitForm::Button2Click, 3, "Prüfung 2    -  LFA Klasse II   -"},
        {&TDichtheitForm::Button3Click, 4, "Prüfung 2    -  LFA Klasse I   -"},
        {&TDichtheitForm::Button6Click, 5, "Prüfung 2    -  Probenahmeschacht  -"},
        {&TDichtheitForm::Button7Click, 6, "Prüfung Ablaufleitung 2"},
    };
    for (const Case &c : cases) {
        // Cleared before each launch, so that the comparison below proves exactly one dialog was
        // opened by this button.
        t.prompt.modalShown.clear();
        (tight->*c.launcher)();
        EXPECT_EQ(a.installationKind, c.kind);
        EXPECT_EQ(p1->Label(4)->text(), QString::fromUtf8(c.caption2)) << c.kind;
        EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"PrufProtokoll1Form"});
    }
    // These two dialogs have not been launched here, so their captions do not depend on the
    // installation kind. Label 20 is the caption of slot 10, as 2 * 10 = 20.
    EXPECT_EQ(t.forms().PrufProtokoll2Form->Label(20)->text(), "Prüfung Leitung 10");
    EXPECT_EQ(t.forms().PrufProtokoll3Form->Label(2)->text(), "Prüfung Bauwerk 1");
    EXPECT_EQ(t.forms().PrufProtokoll3Form->windowTitle(), "Weitere Bauwerke");
}

TEST_F(Protokolle, ShowButtonsFollowTheEntriesOfTheRow)
{
    // Rows count from 0 and kinds from 1, so row 1 belongs to kind 2, which Button1 launches.
    // Index 2 is slot 3, hence show button 6 and name label 5 below.
    a.installationProtocols[1][2] = "/daten/SF Prüfung.pdf";
    tight->Button1Click();
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(p1->Button(2 * k)->isEnabled(), k == 3) << k;
    EXPECT_EQ(p1->Label(5)->text(), "Dokumentenname: SF Prüfung.pdf");
    EXPECT_EQ(p1->Label(1)->text(), "Dokumentenname: ");
    // The same dialog object serves every kind. Launching kind 3, whose row is empty, must
    // therefore disable the button that the previous row had enabled.
    tight->Button2Click();
    EXPECT_FALSE(p1->Button(6)->isEnabled());

    // A path with backslashes is also cut down to its file name. Index 9 is slot 10, so its name
    // is on label 19 and its show button is 20.
    a.pipeProtocols[9] = "C:\\Protokolle\\Leitung10.pdf";
    tight->Button5Click();
    EXPECT_TRUE(t.forms().PrufProtokoll2Form->Button(20)->isEnabled());
    EXPECT_EQ(t.forms().PrufProtokoll2Form->Label(19)->text(), "Dokumentenname: Leitung10.pdf");
}

TEST_F(Protokolle, AChosenFileFillsOnlyItsRowAndSlot)
{
    tight->Button7Click();
    // Only one answer is queued. The first choice uses it up, and the next request for a file
    // finds none, which counts as cancelling.
    t.prompt.fileAnswers = {"/daten/Ablauf.PDF"};
    // Button 3 chooses the file for slot 2, index (3 - 1) / 2 = 1, in row 5 because Button7 set
    // kind 6.
    p1->ButtonClick(3);
    EXPECT_EQ(a.installationProtocols[5][1], "/daten/Ablauf.PDF");
    // Goes through all 24 cells, so a file written to a wrong row or slot as well is noticed.
    for (int row = 0; row < 6; ++row)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(a.installationProtocols[row][k].isEmpty(), row != 5 || k != 1) << row << k;
    EXPECT_EQ(p1->Label(3)->text(), "Dokumentenname: Ablauf.PDF");
    EXPECT_TRUE(p1->Button(4)->isEnabled());

    p1->ButtonClick(1);  // cancelled: nothing changes
    EXPECT_TRUE(a.installationProtocols[5][0].isEmpty());
    EXPECT_FALSE(p1->Button(2)->isEnabled());

    t.prompt.fileAnswers = {"/daten/Bauwerk7.pdf"};
    // Button 13 belongs to slot 7, which is index (13 - 1) / 2 = 6.
    t.forms().PrufProtokoll3Form->ButtonClick(13);
    EXPECT_EQ(a.structureProtocols[6], "/daten/Bauwerk7.pdf");
}

// A long document name widens the dialog (as far as the screen allows): its
// label gets more room, and the buttons beside it stay clear of it.
TEST_F(Protokolle, ALongDocumentNameWidensTheDialog)
{
    tight->Button1Click();
    p1->show();
    // Lets the layout settle first; the width read below would otherwise not be the one the user
    // sees.
    QCoreApplication::processEvents();
    QLabel *label = p1->Label(1);
    const int before = label->width();
    t.prompt.fileAnswers = {"/daten/Dichtheitspruefung_Schlammfang_2026.pdf"};
    p1->ButtonClick(1);
    QCoreApplication::processEvents();
    EXPECT_GT(label->width(), before);
    EXPECT_LE(p1->frameGeometry().width(), p1->screen()->availableGeometry().width());
    EXPECT_LT(label->geometry().right(), p1->Button(1)->geometry().left());
    p1->hide();
}

// After a save the entry is a bare name: it means the project folder's copy.
TEST_F(Protokolle, ABareNameOpensTheProjectFoldersCopy)
{
    t.shared().paths.photoRoot = t.tmp.filePath("Fotos") + "/";
    // The project's folder is the photo root followed by the project file name, so "Anlage.vrx" is
    // created here as a directory.
    t.shared().project.projectFileName = "Anlage.vrx";
    QDir().mkpath(t.tmp.filePath("Fotos/Anlage.vrx"));
    const QString copy = writePdf(t.tmp.filePath("Fotos/Anlage.vrx/Leitung.pdf"), 2);
    a.pipeProtocols[0] = "Leitung.pdf";
    a.pipeProtocols[1] = "Fehlt.pdf";
    TPrufProtokoll2Form *p2 = t.forms().PrufProtokoll2Form;
    // Button 2 shows slot 1, whose copy exists; button 4 below shows slot 2, whose copy does not.
    p2->ButtonClick(2);
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"PDFAnzeigeForm"});
    EXPECT_EQ(t.forms().PDFAnzeigeForm->WebBrowser1->location(), copy);
    EXPECT_EQ(t.forms().PDFAnzeigeForm->WebBrowser1->pageCount(), 2);

    p2->ButtonClick(4);
    EXPECT_EQ(t.prompt.lastText(), "Die Datei \"" + QDir::toNativeSeparators(t.tmp.filePath("Fotos/Anlage.vrx/Fehlt.pdf")) +
                                       "\" wurde nicht gefunden.");
    // Still the one dialog from the first click: a missing file gives a message and the viewer is
    // not opened.
    EXPECT_EQ(t.prompt.modalShown.size(), 1u);
}

TEST_F(Protokolle, ViewerShowsEveryPageAndPrintsThem)
{
    DocumentViewer viewer;
    EXPECT_EQ(viewer.pageCount(), 0);
    // Navigating only notes the document. Until read is called the viewer reports it as unread
    // with 0 pages. The upper-case extension must be recognised as well.
    viewer.navigate(writePdf(t.tmp.filePath("drei.PDF"), 3));
    EXPECT_TRUE(viewer.unread());
    EXPECT_EQ(viewer.pageCount(), 0);
    EXPECT_TRUE(viewer.read(nullptr, places::AttachmentFile));
    EXPECT_FALSE(viewer.unread());
    EXPECT_EQ(viewer.pageCount(), 3);
    viewer.zoomIn();
    EXPECT_GT(viewer.zoom(), 0);

    TPDFAnzeigeForm *form = t.forms().PDFAnzeigeForm;
    form->WebBrowser1->navigate(t.tmp.filePath("drei.PDF"));
    // The form's viewer needs its document read before the print button has pages to print, so a
    // failure here ends the test.
    ASSERT_TRUE(form->WebBrowser1->read(nullptr, places::AttachmentFile));
    const QString printed = t.tmp.filePath("gedruckt.pdf");
    t.prompt.printAnswers = {printed};
    form->Button1Click();
    // The print answer is a file name, so the output can be loaded again and its pages counted.
    QPdfDocument out;
    ASSERT_EQ(out.load(printed), QPdfDocument::Error::None);
    EXPECT_EQ(out.pageCount(), 3);

    form->Button1Click();  // print dialog cancelled: nothing printed, nothing said
    EXPECT_TRUE(t.prompt.messages.empty());

    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(t.tmp.filePath("plan.png")));
    // A picture replaces the three-page PDF in the same viewer and counts as one page.
    viewer.navigate(t.tmp.filePath("plan.png"));
    EXPECT_TRUE(viewer.read(nullptr, places::AttachmentFile));
    EXPECT_EQ(viewer.pageCount(), 1);
    viewer.navigate(t.tmp.filePath("fehlt.pdf"));
    EXPECT_FALSE(viewer.read(nullptr, places::AttachmentFile));
    // A failed read leaves no pages, not the picture's one from before.
    EXPECT_EQ(viewer.pageCount(), 0);
}
