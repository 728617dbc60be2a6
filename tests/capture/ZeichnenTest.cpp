#include "capture/Zeichnen.h"
#include "CaptureTestSupport.h"

#include "capture/DocumentViewer.h"
#include "capture/Entwaesserungsplan.h"
#include "capture/ZeichnenUserText.h"
#include "state/Attachments.h"
#include "state/Paths.h"
#include "support/Deadline.h"
#include "support/OrdinaryUser.h"
#include "support/SpecialFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

// A missing template folder: the export says so, and the viewer shows nothing.
TEST_F(Zeichnen, AnExportIntoAMissingFolderIsReported)
{
    t.shared().paths.templateFolder = t.tmp.filePath("fehlt");
    f->SaveButtonClick();
    EXPECT_TRUE(t.prompt.lastText().contains("TempImageZeichnung.jpg"));
    EXPECT_TRUE(t.forms().EntwasserungsplanForm->WebBrowser1->location().isEmpty());
}

namespace {

struct ExportCase {
    const char *what;
    // Puts the entry under `file`; `elsewhere` is a folder of the inspector's own beside the template folder.
    std::function<void(const QString &file, const QString &elsewhere)> make;
    bool otherUser;   // the entry belongs to another user of the shared folder
    QString refused;  // the reason in the message; empty where the drawing is saved
};

void writeAs(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void linkTo(const QString &target, const QString &file)
{
    ASSERT_TRUE(QFile::link(target, file)) << file.toStdString();
}

} // namespace

// The picture is the program's own file in a template folder others may
// share: it is written where nothing stands yet or over a plain file of the
// inspector's own; whatever else stands there (a link to anything, another
// user's file, a FIFO, a folder) is left byte for byte as it is, and the
// message names the entry. Played as two users of one group when run as root.
TEST_F(Zeichnen, TheExportWritesOnlyItsOwnFile)
{
    const QString inUse = QStringLiteral("dort steht eine Verknüpfung auf \"%1\"");
    const std::vector<ExportCase> cases = {
        {"nothing", [](const QString &, const QString &) {}, false, {}},
        {"a plain file of the inspector's own", [](const QString &file, const QString &) { writeAs(file, "alt"); },
         false, {}},
        {"a link to a file of the inspector's own",
         [](const QString &file, const QString &elsewhere) {
             writeAs(elsewhere + "/Gutachten.txt", "eigene Arbeit");
             linkTo(elsewhere + "/Gutachten.txt", file);
         },
         true, "link"},
        {"a link to nothing",
         [](const QString &file, const QString &elsewhere) { linkTo(elsewhere + "/neu.jpg", file); }, false, "link"},
        {"a link to another user's file",
         [](const QString &file, const QString &) {
             writeAs(QFileInfo(file).absolutePath() + "/fremd.txt", "fremd");
             linkTo(QFileInfo(file).absolutePath() + "/fremd.txt", file);
         },
         true, "link"},
        {"another user's plain file", [](const QString &file, const QString &) { writeAs(file, "fremdes Bild"); },
         true, "dort steht eine Datei eines anderen Benutzers"},
        {"a FIFO", [](const QString &file, const QString &) { test::specialEntries()[0].make(file); }, false,
         "keine gewöhnliche Datei"},
        {"a link to /dev/zero", [](const QString &file, const QString &) { test::specialEntries()[1].make(file); },
         false, "link"},
        {"a folder", [](const QString &file, const QString &) { QDir().mkpath(file); }, false,
         "an dieser Stelle steht ein Ordner statt einer Datei"},
    };
    for (const ExportCase &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherUser && !test::canPlayTwoUsers())
            continue;  // only root can make another user's entries; the build machines run as root
        const QString top = t.tmp.filePath(QString::fromLatin1(c.what));
        const QString folder = top + "/Vorlagen";
        const QString elsewhere = top + "/Eigenes";
        const QString file = folder + "/TempImageZeichnung.jpg";
        QDir().mkpath(folder);
        QDir().mkpath(elsewhere);
        c.make(file, elsewhere);
        // The inspector owns the whole place, then the other user what they left in it.
        test::handOver(top, test::UserA);
        if (c.otherUser) {
            for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                test::handOver(folder + '/' + name, test::UserB);
        }
        test::shareWithGroup(folder, t.tmp.path());
        const QByteArray before = test::entryState(file);
        const QByteArray elsewhereBefore = test::entryState(elsewhere + "/Gutachten.txt");
        const QString link = QFileInfo(file).isSymLink() ? QFileInfo(file).symLinkTarget() : QString();
        const QString reason = c.refused == "link" ? inUse.arg(link) : c.refused;
        t.shared().paths.templateFolder = folder;
        t.prompt.messages.clear();
        test::asOrdinaryUser([&] {
            {
                const test::Deadline deadline(std::chrono::milliseconds(2000), {file});
                f->SaveButtonClick();
            }
            if (reason.isEmpty()) {
                EXPECT_TRUE(t.prompt.texts().isEmpty());
                struct stat st {};
                ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
                EXPECT_TRUE(S_ISREG(st.st_mode));
                EXPECT_EQ(st.st_uid, ::geteuid());
                EXPECT_EQ(QImage(file).size(), QSize(842, 595));
                EXPECT_EQ(t.forms().EntwasserungsplanForm->WebBrowser1->location(), file);
            } else {
                EXPECT_EQ(t.prompt.texts(), QStringList{"Das Entwässerungsschema konnte nicht als \"" + file +
                                                        "\" gespeichert werden (" + reason + ")."});
                EXPECT_TRUE(t.forms().EntwasserungsplanForm->WebBrowser1->location().isEmpty());
            }
        }, test::UserA);
        if (!reason.isEmpty()) {
            EXPECT_EQ(test::entryState(file), before);
        }
        EXPECT_EQ(test::entryState(elsewhere + "/Gutachten.txt"), elsewhereBefore);
        EXPECT_EQ(test::entryState(elsewhere + "/neu.jpg"), "<missing>");
        // Nothing left beside it.
        QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.removeAll("fremd.txt");
        EXPECT_EQ(left, QStringList{"TempImageZeichnung.jpg"}) << left.join(", ").toStdString();
        t.forms().EntwasserungsplanForm->WebBrowser1->navigate(QString());
    }
}
