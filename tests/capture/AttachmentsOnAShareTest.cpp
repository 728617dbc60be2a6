// The attachments, the protocols and the drainage plan may lie on a share
// whose server stops answering at any moment: every action that chooses,
// copies or shows them does its file work on a thread of its own, and the
// window's thread asks the share nothing. Where the share holds a read, the
// window names the place, "Abbrechen" gives the program back at once, and
// nothing half is left.
#include "CaptureTestSupport.h"

#include "capture/DocumentViewer.h"
#include "capture/Entwaesserungsplan.h"
#include "capture/PDFAnzeige.h"
#include "capture/PrufProtokoll2.h"
#include "capture/Zeichnen.h"
#include "platform/Places.h"
#include "state/Attachments.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "support/Deadline.h"
#include "support/HeldWindow.h"
#include "support/SilentMount.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace rendal;

namespace {

// A share serving a folder of the test, answering until told otherwise.
struct OnAShare : ::testing::Test {
    QTemporaryDir server;
    test::SilentMount share{test::SilentMount::Share{server.path()}};
    const test::Deadline deadline{std::chrono::seconds(90)};
    void SetUp() override { ASSERT_TRUE(share.mounted()); }

    // `below` on the server, as the program sees it through the share.
    QString shared(const QString &below) const { return share.mountPoint() + '/' + below; }
    QString pdf(const QString &below, int pages)
    {
        QDir().mkpath(QFileInfo(server.filePath(below)).absolutePath());
        QPdfWriter writer(server.filePath(below));
        QPainter painter(&writer);
        for (int i = 1; i <= pages; ++i) {
            if (i > 1)
                writer.newPage();
            painter.drawText(200, 200, QStringLiteral("Seite %1").arg(i));
        }
        painter.end();
        return shared(below);
    }
    QString picture(const QString &below, const char *format, Qt::GlobalColor colour = Qt::darkGreen)
    {
        QDir().mkpath(QFileInfo(server.filePath(below)).absolutePath());
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(server.filePath(below), format));
        return shared(below);
    }
    // The photo root on the share, with the project "Anlage.vrx" opened.
    void projectOnTheShare(test::ChecklistContext &t)
    {
        QDir().mkpath(server.filePath("Fotos/Anlage.vrx"));
        t.shared().paths.photoRoot = shared("Fotos") + '/';
        t.shared().project.projectFileName = "Anlage.vrx";
    }
};

// One action on places on the share: what it needs, the action as the user
// starts it, and what it did.
struct ShareAction {
    const char *name;
    std::function<void(OnAShare &, test::ChecklistContext &)> prepare;
    std::function<void(OnAShare &, test::ChecklistContext &)> act;
    std::function<void(OnAShare &, test::ChecklistContext &)> check;
};

void showPipeProtocol(OnAShare &, test::ChecklistContext &t)
{
    t.forms().PrufProtokoll2Form->ButtonClick(2);
}

void addPlan(OnAShare &, test::ChecklistContext &t)
{
    t.forms().EntwasserungsplanForm->Lgeplanhinzuggen1Click();
}

// What the open does once it has read the project, then the main window's button.
void showRestoredPlan(OnAShare &, test::ChecklistContext &t)
{
    t.forms().EntwasserungsplanForm->WebBrowser1->navigate(t.shared().attachments.drainagePlanFile);
    t.forms().Form1->sButton2Click();
}

void importBitmap(OnAShare &, test::ChecklistContext &t)
{
    t.forms().ZeichnenForm->OpenButtonClick();
}

const ShareAction ProtocolChosen{
    "Prüfprotokoll anzeigen: die gewählte Datei",
    [](OnAShare &s, test::ChecklistContext &t) {
        t.shared().attachments.pipeProtocols[0] = s.pdf("Protokolle/Leitung 1.pdf", 2);
    },
    showPipeProtocol,
    [](OnAShare &, test::ChecklistContext &t) {
        EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"PDFAnzeigeForm"});
        EXPECT_EQ(t.forms().PDFAnzeigeForm->WebBrowser1->pageCount(), 2);
    }};

const ShareAction ProtocolCopy{
    "Prüfprotokoll anzeigen: die Kopie im Projektordner",
    [](OnAShare &s, test::ChecklistContext &t) {
        s.projectOnTheShare(t);
        s.pdf("Fotos/Anlage.vrx/Leitung.pdf", 3);
        t.shared().attachments.pipeProtocols[0] = "Leitung.pdf";
    },
    showPipeProtocol,
    [](OnAShare &, test::ChecklistContext &t) {
        EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"PDFAnzeigeForm"});
        EXPECT_EQ(t.forms().PDFAnzeigeForm->WebBrowser1->pageCount(), 3);
    }};

const ShareAction PlanAdded{
    "Entwässerungsplan hinzufügen",
    [](OnAShare &s, test::ChecklistContext &t) { t.prompt.fileAnswers = {s.picture("Pläne/Lageplan.png", "PNG")}; },
    addPlan,
    [](OnAShare &s, test::ChecklistContext &t) {
        EXPECT_EQ(t.shared().attachments.drainagePlanFile, s.shared("Pläne/Lageplan.png"));
        EXPECT_EQ(t.forms().EntwasserungsplanForm->WebBrowser1->pageCount(), 1);
    }};

const ShareAction PlanRestored{
    "Entwässerungsplan anzeigen, den ein Öffnen zurückgeholt hat",
    [](OnAShare &s, test::ChecklistContext &t) {
        s.projectOnTheShare(t);
        t.shared().attachments.drainagePlanFile = s.pdf("Fotos/Anlage.vrx/Plan.pdf", 1);
    },
    showRestoredPlan,
    [](OnAShare &, test::ChecklistContext &t) {
        EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"EntwasserungsplanForm"});
        EXPECT_EQ(t.forms().EntwasserungsplanForm->WebBrowser1->pageCount(), 1);
    }};

const ShareAction BitmapImported{
    "Bitmap importieren",
    [](OnAShare &s, test::ChecklistContext &t) {
        t.prompt.fileAnswers = {s.picture("Zeichnungen/Skizze.bmp", "BMP", Qt::red)};
    },
    importBitmap,
    [](OnAShare &, test::ChecklistContext &t) {
        EXPECT_EQ(t.forms().ZeichnenForm->sheet.pixelColor(400, 300), QColor(Qt::red));
    }};

// The template folder on the share, where the sketch's export goes.
void templatesOnTheShare(OnAShare &s, test::ChecklistContext &t)
{
    QDir().mkpath(s.server.filePath("Vorlagen"));
    t.shared().paths.templateFolder = s.shared("Vorlagen");
}

const ShareAction SketchExported{
    "Entwässerungsschema exportieren",
    templatesOnTheShare,
    [](OnAShare &, test::ChecklistContext &t) { t.forms().ZeichnenForm->SaveButtonClick(); },
    [](OnAShare &s, test::ChecklistContext &t) {
        EXPECT_EQ(QImage(s.server.filePath("Vorlagen/TempImageZeichnung.jpg")).size(), QSize(842, 595));
        EXPECT_EQ(t.forms().EntwasserungsplanForm->WebBrowser1->location(), s.shared("Vorlagen/TempImageZeichnung.jpg"));
        EXPECT_EQ(t.forms().EntwasserungsplanForm->WebBrowser1->pageCount(), 1);
    }};

} // namespace

// Every action, with each of its places on the share, answering: the
// window's thread asks the share nothing, and the action does what it does
// on a local disk.
TEST_F(OnAShare, TheWindowsThreadAsksTheShareNothing)
{
    for (const ShareAction &a :
         {ProtocolChosen, ProtocolCopy, PlanAdded, PlanRestored, BitmapImported, SketchExported}) {
        SCOPED_TRACE(a.name);
        test::ChecklistContext t;
        a.prepare(*this, t);
        const int mark = share.askedSoFar();
        a.act(*this, t);
        const QStringList asked = share.askedByWindow(mark);
        EXPECT_TRUE(asked.isEmpty()) << "the window's thread asked the share during \"" << a.name << "\" "
                                     << asked.size() << " times: " << asked.mid(0, 8).join(", ").toStdString();
        a.check(*this, t);
    }
}

namespace {

// An action whose read or write the share holds: the folder it names, and
// what stands once "Abbrechen" let it go.
struct HeldAction {
    ShareAction action;
    test::SilentMount::Requests held;
    const char *heldName;
    std::function<Place(OnAShare &)> place;  // what the window names
    std::function<void(OnAShare &, test::ChecklistContext &)> letGo;
    // Where set, what the action does once the share answers again.
    std::function<void(OnAShare &, test::ChecklistContext &)> again = {};
};

QString expectedNotAdded(OnAShare &s, const QString &file)
{
    return notStartedText(Place::fileIn(places::AttachmentFile, s.shared(file)),
                          "Der Entwässerungsplan \"" + s.shared(file) + "\" wurde nicht hinzugefügt.");
}

// A plan added before stays the plan, and the view keeps showing it.
void keepsTheFormerPlan(OnAShare &s, test::ChecklistContext &t)
{
    EXPECT_EQ(t.prompt.texts(), QStringList{expectedNotAdded(s, "Pläne/Lageplan.png")});
    EXPECT_EQ(t.shared().attachments.drainagePlanFile, s.server.filePath("alt.png"));
    EXPECT_EQ(t.forms().EntwasserungsplanForm->WebBrowser1->location(), s.server.filePath("alt.png"));
    EXPECT_EQ(t.forms().EntwasserungsplanForm->WebBrowser1->pageCount(), 1);
}

void showsNoProtocol(OnAShare &s, test::ChecklistContext &t)
{
    const QString copy = s.shared("Fotos/Anlage.vrx/Leitung.pdf");
    EXPECT_EQ(t.prompt.texts(), QStringList{notAnsweringText(places::AttachmentFile, s.shared("Fotos/Anlage.vrx")) +
                                            " Die Datei \"" + copy + "\" wurde nicht angezeigt."});
    EXPECT_TRUE(t.prompt.modalShown.empty());
}

// The window opens, and its view says why it shows nothing.
void showsTheWindowWithoutThePlan(OnAShare &, test::ChecklistContext &t)
{
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"EntwasserungsplanForm"});
    EXPECT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();
    EXPECT_EQ(t.forms().EntwasserungsplanForm->WebBrowser1->pageCount(), 0);
}

// The plan is read again at the next showing.
void showsThePlanNextTime(OnAShare &, test::ChecklistContext &t)
{
    t.forms().Form1->sButton2Click();
    EXPECT_EQ(t.forms().EntwasserungsplanForm->WebBrowser1->pageCount(), 1);
}

void keepsTheSheet(OnAShare &s, test::ChecklistContext &t)
{
    EXPECT_EQ(t.prompt.texts(), QStringList{notStartedText(
                                    Place::fileIn("Der Ordner der Bitmap", s.shared("Zeichnungen/Skizze.bmp")),
                                    "Die Bitmap \"" + s.shared("Zeichnungen/Skizze.bmp") + "\" wurde nicht importiert.")});
    EXPECT_EQ(t.forms().ZeichnenForm->sheet.pixelColor(400, 300), QColor(Qt::white));
}

// No export stands under the name, and the viewer shows nothing.
void exportsNoSketch(OnAShare &s, test::ChecklistContext &t)
{
    const QString file = s.shared("Vorlagen/TempImageZeichnung.jpg");
    EXPECT_EQ(t.prompt.texts(), QStringList{notAnsweringText(places::Templates, s.shared("Vorlagen")) +
                                            " Das Entwässerungsschema wurde nicht als \"" + file + "\" gespeichert."});
    EXPECT_FALSE(QFileInfo::exists(s.server.filePath("Vorlagen/TempImageZeichnung.jpg")));
    EXPECT_TRUE(t.forms().EntwasserungsplanForm->WebBrowser1->location().isEmpty());
}

std::vector<HeldAction> heldActions()
{
    using M = test::SilentMount;
    const auto withFormerPlan = [](OnAShare &s, test::ChecklistContext &t) {
        PlanAdded.prepare(s, t);
        QImage former(40, 30, QImage::Format_RGB32);
        former.fill(Qt::blue);
        ASSERT_TRUE(former.save(s.server.filePath("alt.png")));
        t.prompt.fileAnswers.push_front(s.server.filePath("alt.png"));
        addPlan(s, t);
    };
    const ShareAction planAfterAnother{PlanAdded.name, withFormerPlan, addPlan, keepsTheFormerPlan};
    const auto plans = [](OnAShare &s) { return Place::folder(places::AttachmentFile, s.shared("Pläne")); };
    const auto projectFolder = [](OnAShare &s) {
        return Place::folder(places::AttachmentFile, s.shared("Fotos/Anlage.vrx"));
    };
    return {
        {planAfterAnother, M::only(FUSE_READ), "reads", plans, keepsTheFormerPlan},
        {planAfterAnother, M::only(FUSE_OPEN), "opens", plans, keepsTheFormerPlan},
        {ProtocolCopy, M::Everything, "everything", projectFolder, showsNoProtocol},
        {ProtocolCopy, M::only(FUSE_READ), "reads", projectFolder, showsNoProtocol},
        {PlanRestored, M::Everything, "everything", projectFolder, showsTheWindowWithoutThePlan, showsThePlanNextTime},
        {PlanRestored, M::only(FUSE_READ), "reads", projectFolder, showsTheWindowWithoutThePlan, showsThePlanNextTime},
        {BitmapImported, M::only(FUSE_READ), "reads",
         [](OnAShare &s) { return Place::folder("Der Ordner der Bitmap", s.shared("Zeichnungen")); }, keepsTheSheet},
        {SketchExported, M::only(FUSE_WRITE), "writes",
         [](OnAShare &s) { return Place::folder(places::Templates, s.shared("Vorlagen")); }, exportsNoSketch},
    };
}

} // namespace

// The share holds the action's read or write: within a few seconds the
// window names the folder it waits on, "Abbrechen" gives the program back
// within a second, and the action leaves nothing half: what stood before
// stands, and the thread let go takes no further step once the share
// answers again.
TEST_F(OnAShare, AHeldReadOrWriteIsNamedAndLetGo)
{
    using Clock = std::chrono::steady_clock;
    for (const HeldAction &h : heldActions()) {
        SCOPED_TRACE(std::string(h.action.name) + ", held: " + h.heldName);
        test::ChecklistContext t;
        h.action.prepare(*this, t);
        t.prompt.messages.clear();
        share.stopAnswering(h.held);
        test::CancelOnceNamed cancel;
        const auto started = Clock::now();
        h.action.act(*this, t);
        const auto returned = Clock::now();
        const std::vector<test::SilentMount::HeldRequest> held = share.heldHere();
        if (cancel.named.isEmpty()) {
            ADD_FAILURE() << "no window named the place";
            share.answerAgain();
            continue;
        }
        EXPECT_TRUE(cancel.named.startsWith(notAnsweringText(h.place(*this)))) << cancel.named.toStdString();
        EXPECT_LT(cancel.pressedAt - started, std::chrono::seconds(4));
        EXPECT_LT(returned - cancel.pressedAt, std::chrono::seconds(1));
        h.letGo(*this, t);
        share.answerAgain();
        // What the thread let go does once its request is answered: it
        // closes what it opened, and makes, writes, renames and removes nothing.
        for (const test::SilentMount::HeldRequest &request : held) {
            const auto end = Clock::now() + std::chrono::seconds(5);
            const auto closed = [&] {
                for (const test::SilentMount::HeldRequest &r : share.askedHere())
                    if (r.thread == request.thread && r.order > request.order &&
                        (r.opcode == FUSE_FLUSH || r.opcode == FUSE_RELEASE))
                        return true;
                return request.opcode != FUSE_CREATE;
            };
            while (!closed() && Clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            QStringList after;
            for (const test::SilentMount::HeldRequest &r : share.askedAfter(request, test::SilentMount::MakingAndWriting))
                after << QString::fromLatin1(test::SilentMount::requestName(r.opcode)) + ' ' + r.path;
            EXPECT_EQ(after, QStringList()) << "steps after the thread was let go";
        }
        if (h.again)
            h.again(*this, t);
    }
}
