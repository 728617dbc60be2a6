// A transfer whose share stops answering while it copies, through the
// program's own windows and a share this test serves: the progress window
// names the place, "Abbrechen" closes it while the share still holds the
// step, a second transfer there is told that one still runs, the run takes
// no step once the share answers again, and after it ended the next transfer
// settles what it left and carries the project.
#include "platform/FolderProbe.h"
#include "platform/Places.h"
#include "project/TransferWidgets.h"
#include "project/Transferstickerstellen.h"
#include "project/Transfersticklesen.h"
#include "state/Paths.h"
#include "support/Deadline.h"
#include "support/HeldWindow.h"
#include "support/SavedProject.h"
#include "support/SilentMount.h"
#include "support/TestContext.h"
#include "support/TestFiles.h"
#include "widgets/FileControls.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

#include <unistd.h>

using namespace rendal;
using test::writeFile;

namespace {

using Requests = test::SilentMount::Requests;
using Request = test::SilentMount::HeldRequest;

// One of the two transfer windows with its places; the share serves `server`.
struct Workstation {
    const test::Deadline deadline{std::chrono::seconds(60)};
    QTemporaryDir server;
    test::SilentMount share{test::SilentMount::Share{server.path()}};
    test::TestContext tc;
    QString onShare(const QString &below) const { return share.mountPoint() + '/' + below; }
};

struct Side {
    // Sets the places up and chooses them in the window.
    void (*prepare)(Workstation &w);
    void (*start)(Workstation &w);
    // The place the run waits on, as the window names it.
    Place (*waitedOn)(Workstation &w);
    // The folder whose turn the run holds, and what a second transfer there is told.
    QString (*held)(Workstation &w);
    QString (*told)(Workstation &w);
    // What the window says once it let the run go.
    QString when, outcome;
    // What the next transfer says, and the check of what it carried.
    void (*settled)(Workstation &w);
};

// The export of a local project to a folder on the share, chosen by
// "Anderer Ordner ...".
const Side Export{
    [](Workstation &w) {
        writeFile(w.tc.tmp.filePath("Projekte/Muster.vrx"), "datei");
        writeFile(w.tc.tmp.filePath("Fotos/Muster.vrx/Foto1.jpg"), "foto");
        QDir().mkpath(w.server.filePath("Transfer"));
        w.tc.shared().paths.photoRoot = w.tc.tmp.filePath("Fotos/");
        auto *form = w.tc.forms().TransfersdiskerstellenForm;
        form->AdvFileNameEdit1->setText(w.tc.tmp.filePath("Projekte/Muster.vrx"));
        w.tc.prompt.fileAnswers = {w.onShare("Transfer")};
        form->JvDriveCombo1->chooseOtherFolder();
    },
    [](Workstation &w) { w.tc.forms().TransfersdiskerstellenForm->Button1->click(); },
    [](Workstation &w) {
        return Place{places::Volume, w.onShare("Transfer/RendalTransfer"), w.onShare("Transfer")};
    },
    [](Workstation &w) { return w.onShare("Transfer/RendalTransfer"); },
    [](Workstation &w) { return stillRunningText("auf den Datenträger " + w.onShare("Transfer")); },
    "beim nächsten Übertragen auf diesen Datenträger",
    "Das Projekt \"Muster.vrx\" und die nach ihm gewählten wurden nicht übertragen.",
    [](Workstation &w) {
        w.tc.prompt.answers = {MsgButton::Yes};  // "Daten löschen?"
        w.tc.forms().TransfersdiskerstellenForm->Button1->click();
        EXPECT_EQ(w.tc.prompt.lastText(), "Es wurde 1 Projekt auf Laufwerk " + w.onShare("Transfer") + " übertragen.");
        EXPECT_EQ(test::snapshot(w.server.filePath("Transfer")),
                  (std::map<QString, QByteArray>{{"", "folder"},
                                                 {"RendalTransfer", "folder"},
                                                 {"RendalTransfer/Fotos", "folder"},
                                                 {"RendalTransfer/Fotos/Muster.vrx", "folder"},
                                                 {"RendalTransfer/Fotos/Muster.vrx/Foto1.jpg", "foto"},
                                                 {"RendalTransfer/Projekte", "folder"},
                                                 {"RendalTransfer/Projekte/Muster.vrx", "datei"}}));
    },
};

// The import from a local stick into a photo root on the share.
const Side Import{
    [](Workstation &w) {
        writeFile(w.tc.tmp.filePath("stick/RendalTransfer/Projekte/Muster.vrx"), "datei");
        writeFile(w.tc.tmp.filePath("stick/RendalTransfer/Fotos/Muster.vrx/Foto1.jpg"), "foto");
        QDir().mkpath(w.server.filePath("Fotos"));
        w.tc.shared().paths.photoRoot = w.onShare("Fotos/");
        w.tc.system.volumes = {{QStringLiteral("TESTSTICK"), w.tc.tmp.filePath("stick"), true, false}};
        auto *form = w.tc.forms().TransferdisklesenForm;
        form->JvDriveCombo1->refresh();
        form->AdvDirectoryEdit1->setText(w.tc.tmp.filePath("Ziel"));
    },
    [](Workstation &w) { w.tc.forms().TransferdisklesenForm->Button1->click(); },
    [](Workstation &w) { return Place::folder(places::PhotoRoot, w.onShare("Fotos/")); },
    [](Workstation &w) { return w.tc.tmp.filePath("Ziel"); },
    [](Workstation &w) {
        return stillRunningText("in den Zielordner \"" + QDir::toNativeSeparators(w.tc.tmp.filePath("Ziel")) + '"');
    },
    "beim nächsten Lesen eines Transfersticks in diesen Fotoordner und Zielordner",
    "Das Projekt \"Muster.vrx\" und die folgenden wurden nicht gelesen.",
    [](Workstation &w) {
        w.tc.forms().TransferdisklesenForm->Button1->click();
        EXPECT_EQ(w.tc.prompt.lastText(), "Transferdisk gelesen.");
        auto photos = test::snapshot(w.server.filePath("Fotos"));
        EXPECT_EQ(photos.erase("Muster.vrx/.~rendal-projektdatei"), 1u);
        EXPECT_EQ(photos, (std::map<QString, QByteArray>{
                              {"", "folder"}, {"Muster.vrx", "folder"}, {"Muster.vrx/Foto1.jpg", "foto"}}));
        EXPECT_EQ(test::snapshot(w.tc.tmp.filePath("Ziel")),
                  (std::map<QString, QByteArray>{{"", "folder"}, {"Muster.vrx", "datei"}}));
    },
};

// The same over the transfer data of an earlier export, which the window
// clears first.
const Side ExportOverEarlier = [] {
    Side side = Export;
    side.prepare = [](Workstation &w) {
        Export.prepare(w);
        writeFile(w.server.filePath("Transfer/RendalTransfer/Projekte/Alt.vrx"), "alt");
        writeFile(w.server.filePath("Transfer/RendalTransfer/Fotos/Alt.vrx/Foto1.jpg"), "altes foto");
        w.tc.prompt.answers = {MsgButton::Yes};  // "Daten löschen?"
    };
    side.outcome = "Es wurde kein Projekt übertragen.";
    return side;
}();

// Waits up to `limit` for `done`; false where it did not come.
template <class Done>
bool waitFor(Done done, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const QDeadlineTimer end(limit);
    while (!done()) {
        if (end.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

QString names(const std::vector<Request> &requests)
{
    QStringList said;
    for (const Request &r : requests)
        said << QStringLiteral("%1 %2").arg(QString::fromLatin1(test::SilentMount::requestName(r.opcode)), r.path);
    return said.join(", ");
}

} // namespace

TEST(TransferOnAShare, ATransferCutByAShareThatStopsAnsweringIsNamedLetGoAndSettledByTheNext)
{
    const struct {
        const char *what;
        const Side &side;
        Requests stops;
        QString at;         // the share stops answering as the run is about to take this step
        uint32_t heldFirst;  // the request of the run that it holds
    } rows[] = {
        {"export: the share stops making and writing as the run makes its folder", Export,
         test::SilentMount::MakingAndWriting, "/RendalTransfer/Fotos/.~rendal-Muster.vrx~transfer-", FUSE_MKDIR},
        {"export: the whole share stops as the run copies a photo", Export, test::SilentMount::Everything,
         "/Muster.vrx/Foto1.jpg", FUSE_GETATTR},
        {"export: the share stops making and writing as the window clears the earlier data", ExportOverEarlier,
         test::SilentMount::MakingAndWriting, "/Transfer/RendalTransfer", FUSE_UNLINK},
        {"import: the photo root's share stops making and writing as the run copies a photo", Import,
         test::SilentMount::MakingAndWriting, "/Muster.vrx/Foto1.jpg", FUSE_CREATE},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        Workstation w;
        ASSERT_TRUE(w.share.mounted());
        row.side.prepare(w);
        std::atomic<pid_t> worker{0};
        w.tc.shared().project.fileSeam = [&w, &row, &worker](const QString &path) {
            if (worker == 0 && path.startsWith(w.share.mountPoint() + '/') && path.contains(row.at)) {
                worker = pid_t(::gettid());
                w.share.stopAnswering(row.stops);
            }
            return QString();
        };

        // The window names the place after the wait; "Abbrechen" closes it
        // while the share still holds the run's step.
        QString named;
        {
            const test::CancelOnceNamed cancel;
            row.side.start(w);
            named = cancel.named;
        }
        ASSERT_NE(worker, 0) << w.tc.prompt.texts().join('\n').toStdString();
        std::vector<Request> held;
        for (const Request &r : w.share.heldHere())
            if (r.thread == worker)
                held.push_back(r);
        ASSERT_EQ(held.size(), 1u) << "the window closed once the share answered again";
        EXPECT_EQ(held[0].opcode, row.heldFirst) << names(held).toStdString();
        EXPECT_EQ(test::heldWindow(), nullptr);
        const Place place = row.side.waitedOn(w);
        EXPECT_EQ(named, notAnsweringText(place) +
                             " Sie können warten, bis er wieder antwortet, oder mit \"Abbrechen\" abbrechen.");
        EXPECT_EQ(w.tc.prompt.lastText(), letGoText(place, row.side.when, row.side.outcome));
        EXPECT_TRUE(transferStillHeld(row.side.held(w)));

        // A second transfer there is told that one still runs, and changes nothing.
        const auto whileHeld = test::snapshot(w.server.path());
        const size_t told = w.tc.prompt.messages.size();
        row.side.start(w);
        ASSERT_EQ(w.tc.prompt.messages.size(), told + 1);
        EXPECT_EQ(w.tc.prompt.lastText(), row.side.told(w));
        EXPECT_EQ(test::snapshot(w.server.path()), whileHeld);

        // The share answers again: the held step is done, the run takes
        // none more (its turn and locks let go, their files left to the next
        // transfer), and ends.
        w.tc.shared().project.fileSeam = {};
        w.share.answerAgain();
        ASSERT_TRUE(waitFor([&] { return !transferStillHeld(row.side.held(w)); }));
        EXPECT_EQ(names(w.share.askedAfter(held[0], test::SilentMount::MakingAndWriting)), QString());
        auto expected = whileHeld;
        const QString heldAt = held[0].path.mid(w.share.mountPoint().size() + 1);
        if (held[0].opcode == FUSE_MKDIR)
            expected[heldAt] = "folder";
        else if (held[0].opcode == FUSE_CREATE)
            expected[heldAt] = "";
        else if (held[0].opcode == FUSE_UNLINK)
            expected.erase(heldAt);
        EXPECT_EQ(test::snapshot(w.server.path()), expected);

        // Once the looks the window started while it waited have come back
        // too, the next transfer settles what the cut one left and carries
        // the project.
        ASSERT_TRUE(waitFor([&] { return lookAt(place.path).answered; }));
        row.side.settled(w);
    }
}
