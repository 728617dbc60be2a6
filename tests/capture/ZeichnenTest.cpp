#include "capture/Zeichnen.h"
#include "CaptureTestSupport.h"

#include "capture/DocumentViewer.h"
#include "capture/Entwaesserungsplan.h"
#include "capture/ZeichnenUserText.h"
#include "state/Attachments.h"
#include "state/Paths.h"
#include "support/Deadline.h"
#include "support/SpecialFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

class Zeichnen : public ::testing::Test {
protected:
    test::ChecklistContext t;
    TZeichnenForm *f = t.forms().ZeichnenForm;

    // A drag from a to b, then the pop-up menu's answer (0 Übernehmen, 1 Abbrechen).
    void drag(QPoint a, QPoint b, int answer = 0)
    {
        t.prompt.menuAnswers.push_back(answer);
        f->Image1MouseDown(Qt::LeftButton, {}, a.x(), a.y());
        f->Image1MouseMove({}, (a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
        f->Image1MouseMove({}, b.x(), b.y());
        f->Image1MouseUp(Qt::LeftButton, {}, b.x(), b.y());
    }
    void click(QPoint p, int answer = 0) { drag(p, p, answer); }
    QColor at(int x, int y) const { return f->sheet.pixelColor(x, y); }
    bool anyDark(QRect r) const
    {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (f->sheet.pixelColor(x, y).value() < 80)
                    return true;
        return false;
    }
};

} // namespace

TEST_F(Zeichnen, StartState)
{
    EXPECT_EQ(f->windowTitle(), "Entwässerungsschema erstellen ");
    EXPECT_EQ(f->drawingTool, 1);
    EXPECT_EQ(f->sheet.size(), QSize(842, 595));
    EXPECT_EQ(at(400, 300), QColor(Qt::white));
    EXPECT_EQ(f->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(f->ComboBox2->currentText(), "Ohne Füllung");
    EXPECT_EQ(f->SpeedButton(6)->toolTip(), "Probenahmeschacht zeichnen");
}

TEST_F(Zeichnen, SymbolButtonsSelectTheirTools)
{
    const int tools[] = {7, 8, 9, 10, 11, 13, 12, 14, 15, 16, 17, 18, 19, 20};
    for (int n = 1; n <= 14; ++n) {
        f->SpeedButtonClick(n);
        EXPECT_EQ(f->drawingTool, tools[n - 1]) << n;
    }
}

// A click places the symbol with its top-left corner there: the sludge trap's
// light green circle with its label "SF", the floor inlet's red cross-hatch.
TEST_F(Zeichnen, SymbolPlacedAtThePointShowsFillAndLabel)
{
    f->SpeedButtonClick(1);
    click({100, 100});
    EXPECT_EQ(at(108, 127), QColor(192, 220, 192));  // inside the circle, left of the label
    EXPECT_EQ(at(98, 98), QColor(Qt::white));
    EXPECT_TRUE(anyDark(QRect(121, 122, 14, 10)));   // the label "SF"
    EXPECT_EQ(at(180, 127), QColor(Qt::white));

    f->SpeedButtonClick(7);  // floor inlet (tool 12)
    click({300, 300});
    int red = 0;
    for (int x = 301; x < 330; ++x)
        red += at(x, 305).red() > 200 && at(x, 305).green() < 60;
    EXPECT_GT(red, 0);
    EXPECT_TRUE(anyDark(QRect(310, 310, 14, 10)));  // "BE"
}

TEST_F(Zeichnen, AbbrechenDropsThePendingShape)
{
    f->SpeedButtonClick(1);
    click({100, 100}, 1);
    EXPECT_EQ(at(108, 127), QColor(Qt::white));
    EXPECT_EQ(t.prompt.menusShown.back(), QStringList({"Übernehmen", "Abbrechen"}));
}

TEST_F(Zeichnen, FiguresFollowTheirGeometry)
{
    EXPECT_EQ(circleRect({100, 100}, {103, 104}), QRect(QPoint(95, 95), QPoint(105, 105)));
    // mirrored points give the same ellipse
    EXPECT_EQ(ellipseRect({200, 200}, {190, 185}), ellipseRect({200, 200}, {210, 215}));
    f->ComboBox2->setCurrentIndex(0);
    f->ComboBox2Change();
    f->RectButtonClick();
    drag({50, 50}, {90, 80});
    EXPECT_EQ(at(70, 65), QColor(Qt::black));  // "Vollfüllung" with the start colours: black
    t.prompt.colorAnswers = {QColor(Qt::blue)};
    f->BrushColorButtonClick();
    f->CircleButtonClick();
    drag({300, 300}, {320, 300});
    EXPECT_EQ(at(300, 300), QColor(Qt::blue));
    f->BrushColorButtonClick();  // cancelled: the colour stays
    EXPECT_EQ(f->style.fill, QColor(Qt::blue));
}

TEST_F(Zeichnen, TextToolAsksThroughThePopup)
{
    t.prompt.onModal = [&](QDialog *d) {
        t.forms().ZeichnenUserTextForm->LabeledEdit1->setText("Hof");
        return int(d == t.forms().ZeichnenUserTextForm);
    };
    f->TextButtonClick();
    EXPECT_EQ(f->drawingTool, 6);
    EXPECT_EQ(f->drawingText, "Hof");
    click({400, 400});
    EXPECT_TRUE(anyDark(QRect(400, 400, 20, 12)));
}

TEST_F(Zeichnen, NewDrawingEmptiesTheSheet)
{
    f->SpeedButtonClick(2);
    click({10, 10});
    f->NewButtonClick();
    EXPECT_EQ(at(20, 37), QColor(Qt::white));
}

// The export is a baseline JPEG of 842 x 595 that the plan viewer then shows;
// it attaches no plan.
TEST_F(Zeichnen, ExportIsABaselineJpegShownInThePlanViewer)
{
    t.shared().paths.templateFolder = t.tmp.path();
    f->SpeedButtonClick(3);
    click({200, 200});
    f->SaveButtonClick();
    const QString file = t.tmp.filePath("TempImageZeichnung.jpg");
    QFile jpeg(file);
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    const QByteArray bytes = jpeg.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8"));
    EXPECT_TRUE(bytes.contains("\xFF\xC0"));   // baseline frame
    EXPECT_FALSE(bytes.contains("\xFF\xC2"));  // no progressive frame
    EXPECT_EQ(QImage(file).size(), QSize(842, 595));
    TEntwasserungsplanForm *viewer = t.forms().EntwasserungsplanForm;
    EXPECT_EQ(viewer->WebBrowser1->location(), file);
    EXPECT_EQ(viewer->WebBrowser1->pageCount(), 1);
    EXPECT_TRUE(t.shared().attachments.drainagePlanFile.isEmpty());
    viewer->AbbrechenButtonClick();
    EXPECT_FALSE(test::hasDoneTick(t, 9));
}

// A missing template folder, and a FIFO or a link to /dev/zero under the
// export's name: the export says so without waiting, nothing is written into
// or over the entry, and the viewer shows nothing.
TEST_F(Zeichnen, AnExportThatCannotBeWrittenIsReported)
{
    t.shared().paths.templateFolder = t.tmp.filePath("fehlt");
    f->SaveButtonClick();
    EXPECT_TRUE(t.prompt.lastText().contains("TempImageZeichnung.jpg"));
    EXPECT_TRUE(t.forms().EntwasserungsplanForm->WebBrowser1->location().isEmpty());

    for (const test::SpecialEntry &entry : test::specialEntries()) {
        SCOPED_TRACE(entry.what);
        const QString folder = t.tmp.filePath(QString::fromLatin1(entry.what));
        t.shared().paths.templateFolder = folder;
        const QString file = folder + "/TempImageZeichnung.jpg";
        entry.make(file);
        const QByteArray before = test::entryState(file);
        QElapsedTimer took;
        took.start();
        {
            const test::Deadline deadline(std::chrono::milliseconds(2000), {file});
            f->SaveButtonClick();
        }
        EXPECT_LT(took.elapsed(), 2000);
        EXPECT_EQ(t.prompt.lastText(), "Das Entwässerungsschema konnte nicht als \"" + file +
                                           "\" gespeichert werden (keine gewöhnliche Datei).");
        EXPECT_EQ(test::entryState(file), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"TempImageZeichnung.jpg"});
        EXPECT_TRUE(t.forms().EntwasserungsplanForm->WebBrowser1->location().isEmpty());
    }
}
