// The Word outputs with their places on a share served by this test: a
// folder that does not answer is named as what it is, and where the share
// holds the making or the writing of the document, or a photo's read, the
// window names the place and "Abbrechen" gives the program back at once and
// lets the document go.
#include "platform/Places.h"
#include "report/Druck2.h"
#include "report/WordOutputs.h"
#include "state/Paths.h"
#include "support/Deadline.h"
#include "support/HeldWindow.h"
#include "support/SilentMount.h"
#include "support/TestFiles.h"
#include "support/WrittenDocuments.h"
#include "widgets/ProgressDialog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

using namespace rendal;

namespace {

// A share whose server holds, in `server`, what the program is given there.
struct Server {
    const test::Deadline deadline{std::chrono::seconds(60)};
    QTemporaryDir server;
    test::SilentMount share{test::SilentMount::Share{server.path()}};
    QString onShare(const QString &below) const { return share.mountPoint() + '/' + below; }
};

// While it lives, notes the longest the window's thread went without
// running a timer of its own, and presses "Abbrechen" of the held window
// once that names the place its work waits on, noting what it said and
// which window it was.
class Watch {
public:
    Watch()
    {
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            longest = std::max(longest, sinceTick_.restart());
            QDialog *window = test::heldWindow();
            auto *waiting = window ? window->findChild<QLabel *>(QStringLiteral("WaitingLabel")) : nullptr;
            if (!waiting || waiting->isHidden() || !named.isEmpty())
                return;
            named = waiting->text();
            window_ = window->objectName();
            sinceCancel.start();
            window->findChild<QPushButton *>(QStringLiteral("AbbrechenButton"))->click();
        });
        sinceTick_.start();
        tick_.start(20);
    }
    QString named;
    QString window_;
    QElapsedTimer sinceCancel;
    qint64 longest = 0;

private:
    QTimer tick_;
    QElapsedTimer sinceTick_;
};

// The share answers again: the held request is done, and the thread that
// asked it ends within a while. False where it does not.
bool answeredAndEnded(Server &s, const test::SilentMount::HeldRequest &held)
{
    s.share.answerAgain();
    const QString task = QStringLiteral("/proc/self/task/%1").arg(held.thread);
    const QDeadlineTimer until(std::chrono::seconds(10));
    while (QFileInfo::exists(task) && !until.hasExpired())
        QThread::msleep(10);
    return !QFileInfo::exists(task);
}

} // namespace

// The documents folder on a share whose server is down: every output names
// that folder, none blames its template, and nothing is written or opened.
TEST(DocumentsOnAShare, AnOutputFolderThatDoesNotAnswerIsNamedAndNoTemplateBlamed)
{
    test::SilentMount share(true, false, false);
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    const Place output = Place::folder(places::Documents, share.mountPoint() + "/Dokumente/Kalvorn/Ausgabe");
    for (const test::Output &o : test::outputs) {
        SCOPED_TRACE(o.name);
        test::TestContext t;
        test::writeDocuments(t);
        t.system.folders[CSIDL_COMMON_DOCUMENTS] = share.mountPoint() + "/Dokumente";
        o.run(t);
        ASSERT_EQ(t.prompt.messages.size(), 1u) << t.prompt.texts().join('\n').toStdString();
        EXPECT_EQ(t.prompt.lastText(), notStartedText(output, QStringLiteral("Das Dokument wurde nicht erstellt.")));
        EXPECT_EQ(t.system.opened, QStringList{});
    }
}

// The report's documents folder on a share that holds the making of the
// folder, the claim of the document's name or its writing: "MS Word Dokument
// vorbereiten" names the documents folder once the work has taken no step for
// a while, while the window's thread keeps running; "Abbrechen" gives the
// program back within a second, and the message names the folder and what is
// left there. Once the share answers again, the work takes no step more.
TEST(DocumentsOnAShare, AnOutputFolderThatHoldsTheDocumentIsNamedAndLetGo)
{
    const struct {
        const char *what;
        test::SilentMount::Requests stops;
        uint32_t held;
        const char *said;  // how the message goes on after the folder
    } rows[] = {
        {"the share makes no file", test::SilentMount::only(FUSE_CREATE), FUSE_CREATE,
         " Steht die Datei \"%1\" danach leer in ihm, löschen Sie sie bitte. Bitte erstellen Sie das Dokument erneut, "
         "wenn er wieder antwortet."},
        {"the share makes and writes nothing", test::SilentMount::MakingAndWriting, FUSE_MKDIR,
         " Bitte erstellen Sie das Dokument erneut, wenn er wieder antwortet."},
        {"the share writes nothing", test::SilentMount::only(FUSE_WRITE), FUSE_WRITE,
         " Die unvollständige Datei \"%1\" bleibt liegen; bitte löschen Sie sie, wenn er wieder antwortet, und "
         "erstellen Sie das Dokument erneut."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        Server s;
        ASSERT_TRUE(s.share.mounted());
        QDir().mkpath(s.server.filePath("Dokumente"));
        test::TestContext t;
        test::writeDocuments(t);
        t.system.programs[QStringLiteral(".docx")] = QStringLiteral("libreoffice");
        t.system.folders[CSIDL_COMMON_DOCUMENTS] = s.onShare("Dokumente");
        const QString folder = s.onShare("Dokumente/Kalvorn/Ausgabe");
        s.share.stopAnswering(row.stops);

        Watch watch;
        t.forms().Drucken2->Button1->click();
        const qint64 afterCancel = watch.sinceCancel.isValid() ? watch.sinceCancel.elapsed() : -1;
        const qint64 longest = watch.longest;

        const Place output = Place::folder(places::Documents, folder);
        EXPECT_EQ(watch.window_, "JvProgressDialog1");
        EXPECT_EQ(watch.named, notAnsweringText(output) +
                                   " Sie können warten, bis er wieder antwortet, oder mit \"Abbrechen\" abbrechen.");
        EXPECT_GE(afterCancel, 0);
        EXPECT_LT(afterCancel, 1000) << "the program came back " << afterCancel << " ms after \"Abbrechen\"";
        EXPECT_LT(longest, 1000) << "the window's thread ran no timer for " << longest << " ms";
        EXPECT_EQ(test::heldWindow(), nullptr);
        EXPECT_FALSE(t.forms().Drucken2->JvProgressDialog1->isVisible());
        const std::vector<test::SilentMount::HeldRequest> held = s.share.heldHere();
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].opcode, row.held);
        const QString claimed = row.held == FUSE_MKDIR ? QString() : held[0].path;
        ASSERT_EQ(t.prompt.messages.size(), 1u) << t.prompt.texts().join('\n').toStdString();
        const QString opening = row.held == FUSE_WRITE ? "Das Dokument wurde nicht fertig geschrieben. "
                                                       : "Das Dokument wurde nicht geschrieben. ";
        EXPECT_EQ(t.prompt.lastText(), opening + notAnsweringText(output) +
                                           (claimed.isEmpty() ? QString::fromUtf8(row.said)
                                                              : QString::fromUtf8(row.said).arg(claimed)));
        EXPECT_EQ(t.system.opened, QStringList{});

        // The share answers again: the held request is done, and the work
        // makes, writes and removes nothing more.
        ASSERT_TRUE(answeredAndEnded(s, held[0])) << "the work did not end";
        QStringList after;
        for (const auto &r : s.share.askedAfter(held[0], test::SilentMount::MakingAndWriting))
            after << QStringLiteral("%1 %2").arg(QString::fromLatin1(test::SilentMount::requestName(r.opcode)), r.path);
        EXPECT_EQ(after, QStringList{});
    }
}

// A photo chosen from a share that answers its looks but holds the read: the
// photo documentation waits for it in the event loop, and its window names
// the photo's folder once the read has taken no step for a while;
// "Abbrechen" leaves the document unstarted.
TEST(DocumentsOnAShare, APhotoStillBeingReadIsWaitedForNamedAndCanBeLeft)
{
    Server s;
    test::writeFile(s.server.filePath("Kamera/Foto.jpg"), "ein Foto");
    ASSERT_TRUE(s.share.mounted());
    test::TestContext t;
    test::writeDocuments(t);
    t.system.programs[QStringLiteral(".docx")] = QStringLiteral("libreoffice");
    const QString photo = s.onShare("Kamera/Foto.jpg");
    s.share.stopAnswering(test::SilentMount::only(FUSE_READ));
    t.prompt.fileAnswers = {photo};
    t.forms().BilderForm->ImageClick(2);
    ASSERT_TRUE(s.share.waitUntilHeldHere());

    Watch watch;
    test::click(t, [&] { t.forms().Form1->BilderBlatterstellen1Click(); });
    const qint64 afterCancel = watch.sinceCancel.isValid() ? watch.sinceCancel.elapsed() : -1;
    EXPECT_TRUE(watch.named.contains(QDir::toNativeSeparators(s.onShare("Kamera")))) << watch.named.toStdString();
    EXPECT_GE(afterCancel, 0);
    EXPECT_LT(afterCancel, 1000) << "the program came back " << afterCancel << " ms after \"Abbrechen\"";
    EXPECT_LT(watch.longest, 1000) << "the window's thread ran no timer for " << watch.longest << " ms";
    EXPECT_EQ(t.prompt.texts(), QStringList{"Das Dokument wurde nicht erstellt, weil ein Foto noch gelesen wird. "
                                            "Es wurde nichts geändert."});
    EXPECT_EQ(QDir(t.documentFolder()).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(t.system.opened, QStringList{});
    s.share.answerAgain();
}

// The logbook's cover photo on a share that holds its read: the window names
// the photo's folder, and "Abbrechen" lets the whole document go. It is
// neither filled on nor written, the one message says so, and once the share
// answers again its work takes no step more: nothing is ever written.
TEST(DocumentsOnAShare, ADocumentLetGoWhileItReadsIsNeverWritten)
{
    Server s;
    ASSERT_TRUE(s.share.mounted());
    QImage cover(64, 48, QImage::Format_RGB32);
    cover.fill(Qt::darkGreen);
    QDir().mkpath(s.server.filePath("Fotos/Muster.vrx"));
    ASSERT_TRUE(cover.save(s.server.filePath("Fotos/Muster.vrx/Full_0001.jpg"), "JPG"));
    test::TestContext t;
    test::writeDocuments(t);
    t.system.programs[QStringLiteral(".docx")] = QStringLiteral("libreoffice");
    t.shared().paths.photoRoot = s.onShare("Fotos") + '/';
    t.forms().BilderForm->photoFileNames[0] = QStringLiteral("0001.jpg");
    s.share.stopAnswering(test::SilentMount::only(FUSE_READ));

    Watch watch;
    test::click(t, [&] { t.forms().Form1->BetriebstagebuchVorlage1Click(); });
    const qint64 afterCancel = watch.sinceCancel.isValid() ? watch.sinceCancel.elapsed() : -1;
    const Place photoFolder = Place::fileIn(places::PhotoFile, s.onShare("Fotos/Muster.vrx/Full_0001.jpg"));
    EXPECT_EQ(watch.named, notAnsweringText(photoFolder) +
                               " Sie können warten, bis er wieder antwortet, oder mit \"Abbrechen\" abbrechen.");
    EXPECT_GE(afterCancel, 0);
    EXPECT_LT(afterCancel, 1000) << "the program came back " << afterCancel << " ms after \"Abbrechen\"";
    EXPECT_LT(watch.longest, 1000) << "the window's thread ran no timer for " << watch.longest << " ms";
    EXPECT_EQ(t.prompt.texts(), QStringList{notAnsweringText(photoFolder) +
                                            " Das Dokument wurde nicht erstellt. Es wurde nichts geändert."});
    EXPECT_EQ(t.system.opened, QStringList{});

    const std::vector<test::SilentMount::HeldRequest> held = s.share.heldHere();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].opcode, uint32_t(FUSE_READ));
    ASSERT_TRUE(answeredAndEnded(s, held[0])) << "the work did not end";
    QCoreApplication::processEvents();
    EXPECT_EQ(QDir(t.documentFolder()).entryList(QDir::Files), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(t.documentFolder()));
    EXPECT_EQ(t.system.opened, QStringList{});
    EXPECT_EQ(t.prompt.messages.size(), 1u);
}
