// The volume chooser of the two transfer windows: when it asks the machine for
// its volumes, and how it lists one that does not answer.
#include "project/TransferWidgets.h"

#include "app/Hauptfenster.h"
#include "platform/FolderProbe.h"
#include "platform/LinuxSystem.h"
#include "platform/ui/FileChooser.h"
#include "project/Transferstickerstellen.h"
#include "project/Transfersticklesen.h"
#include "support/Deadline.h"
#include "support/HeldWindow.h"
#include "support/SavedProject.h"
#include "support/TestFiles.h"
#include "support/SilentMount.h"
#include "support/TestContext.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "widgets/FileControls.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace rendal;

namespace {

// The two windows' choosers.
QList<VolumeCombo *> choosers(test::TestContext &tc)
{
    return {tc.forms().TransfersdiskerstellenForm->JvDriveCombo1, tc.forms().TransferdisklesenForm->JvDriveCombo1};
}

bool enabled(VolumeCombo *combo, int index)
{
    auto *items = qobject_cast<QStandardItemModel *>(combo->model());
    return items && items->item(index) && items->item(index)->isEnabled();
}

} // namespace

TEST(VolumeCombo, TheVolumesAreAskedForWhenAWindowOpensNotAtTheStart)
{
    test::TestContext tc;
    tc.system.volumes = {{QStringLiteral("TESTSTICK"), tc.tmp.filePath("stick"), true, false}};
    EXPECT_EQ(tc.system.volumeLookups, 0);
    for (VolumeCombo *combo : choosers(tc))
        EXPECT_EQ(combo->count(), 1);  // "Anderer Ordner ..." alone
    tc.forms().TransfersdiskerstellenForm->show();
    EXPECT_EQ(tc.system.volumeLookups, 1);
    tc.forms().TransferdisklesenForm->show();
    EXPECT_EQ(tc.system.volumeLookups, 2);
    for (VolumeCombo *combo : choosers(tc)) {
        EXPECT_EQ(combo->itemText(0), "TESTSTICK (" + QDir::toNativeSeparators(tc.tmp.filePath("stick")) + ")");
        Volume v;
        ASSERT_TRUE(combo->chosen(v));
        EXPECT_EQ(v.displayName, "TESTSTICK");
    }
}

TEST(VolumeCombo, AVolumeThatDoesNotAnswerOrThisUserMayNotUseIsShownButCannotBeChosen)
{
    const struct {
        const char *what;
        bool answering, usable;
        QString shownAfter;
    } cases[] = {
        {"a share that does not answer", false, true, rendal::NotAnsweringMark},
        // root's FUSE mount without "allow_other"
        {"a mount this user may not use", true, false, rendal::NoAccessMark},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::TestContext tc(false);
        Volume share{QString(), QStringLiteral("/mnt/nas"), true, true};
        share.answering = c.answering;
        share.usable = c.usable;
        tc.system.volumes = {share, {QStringLiteral("TESTSTICK"), tc.tmp.filePath("stick"), true, false}};
        tc.ctx->forms.createAll(*tc.ctx);
        for (VolumeCombo *combo : choosers(tc)) {
            combo->refresh();
            ASSERT_EQ(combo->count(), 3);
            EXPECT_EQ(combo->itemText(0), QDir::toNativeSeparators("/mnt/nas") + c.shownAfter);
            EXPECT_FALSE(enabled(combo, 0));
            EXPECT_TRUE(enabled(combo, 1));
            Volume v;
            ASSERT_TRUE(combo->chosen(v));  // the first that can be used, never the other
            EXPECT_EQ(v.displayName, "TESTSTICK");
            combo->setCurrentIndex(0);
            EXPECT_FALSE(combo->chosen(v));
        }
        // Set there all the same, the export asks for a volume and writes nothing.
        auto *out = tc.forms().TransfersdiskerstellenForm;
        out->AdvFileNameEdit1->edit->setText(tc.tmp.filePath("Anlage.vrx"));
        out->Button1Click();
        EXPECT_EQ(tc.prompt.lastText(), "Bitte wählen Sie den Ziel-USB-Stick aus.");
    }
}

// The start builds every window and each transfer window opens while a share
// does not answer the question whether it is ready; it is asked once, when
// the first window opens, and shown as not answering.
TEST(VolumeCombo, NeitherTheStartNorAWindowWaitsOnAShareThatDoesNotAnswer)
{
    test::SilentMount share;
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    test::TestContext tc(false);
    const LinuxSystem machine;
    tc.system.volumesOfMachine = [&machine] { return machine.transferVolumes(); };
    tc.ctx->forms.createAll(*tc.ctx);
    EXPECT_EQ(share.statfsAsked(), 0);
    tc.forms().TransfersdiskerstellenForm->show();
    tc.forms().TransferdisklesenForm->show();
    for (VolumeCombo *combo : choosers(tc)) {
        const int entry = combo->findText(QDir::toNativeSeparators(share.mountPoint()) + rendal::NotAnsweringMark);
        ASSERT_GE(entry, 0);
        EXPECT_FALSE(enabled(combo, entry));
        EXPECT_NE(combo->currentIndex(), entry);
    }
    EXPECT_EQ(share.statfsAsked(), 1);
}

// "Anderer Ordner ..." chooses a folder on a share that sleeps in its
// lookups: the window comes back at once, names the folder that does not
// answer, and shows it greyed; choosing it again asks the share no more.
TEST(VolumeCombo, AnOtherFolderOnAShareThatDoesNotAnswerIsNamedAndNotChosen)
{
    test::SilentMount share(true, false, false);
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    test::TestContext tc(false);
    tc.ctx->forms.createAll(*tc.ctx);
    const QString folder = share.mountPoint() + QStringLiteral("/RendalTransfer");
    VolumeCombo *combo = tc.forms().TransfersdiskerstellenForm->JvDriveCombo1;
    for (int round = 0; round < 2; ++round) {
        tc.prompt.fileAnswers = {folder};
        combo->chooseOtherFolder();
        EXPECT_EQ(tc.prompt.lastText(), notAnsweringText(QStringLiteral("Der Ordner"), folder)) << round;
        const int entry = combo->findText(QDir::toNativeSeparators(folder) + rendal::NotAnsweringMark);
        ASSERT_GE(entry, 0) << round;
        EXPECT_FALSE(enabled(combo, entry));
        Volume v;
        EXPECT_FALSE(combo->chosen(v) && v.mountPoint == folder);
    }
    EXPECT_EQ(share.lookupsAsked(), 1);
}

namespace {

// Holds the run's steps at one place until let go, as a place that stops
// answering holds them; lets go whatever way the test ends.
struct HeldStep {
    std::mutex mutex;
    std::condition_variable released;
    bool free = false;
    std::atomic<int> holding{0};
    project::FileSeam at(const QString &part)
    {
        return [this, part](const QString &path) {
            if (!path.contains(part))
                return QString();
            std::unique_lock lock(mutex);
            ++holding;
            released.wait(lock, [this] { return free; });
            return QString();
        };
    }
    void letGo()
    {
        std::lock_guard lock(mutex);
        free = true;
        released.notify_all();
    }
    ~HeldStep() { letGo(); }
};

} // namespace

// An export whose copy stops at the stick: after the wait the window says
// which place does not answer; "Abbrechen" closes it without waiting for the
// copy, and the message says how the cut transfer is settled. A second
// export to the stick meanwhile is told that one still runs. Once the held
// step returns, the run takes none more; after it ended, the next export
// clears the stick and carries the project.
TEST(TransferProgress, AnExportThatStopsAtTheStickIsNamedAndLetGo)
{
    test::TestContext tc;
    const test::Deadline deadline(std::chrono::seconds(60));
    const QString stick = tc.tmp.filePath("stick"), transfer = stick + "/RendalTransfer";
    const QString projects = tc.tmp.filePath("Projekte");
    test::writeFile(projects + "/Muster.vrx", "datei");
    test::writeFile(tc.tmp.filePath("Fotos/Muster.vrx/Foto1.jpg"), "foto");
    QDir().mkpath(stick);
    tc.system.volumes = {{QStringLiteral("TESTSTICK"), stick, true, false}};
    tc.shared().paths.photoRoot = tc.tmp.filePath("Fotos/");
    auto *form = tc.forms().TransfersdiskerstellenForm;
    form->JvDriveCombo1->refresh();
    form->AdvFileNameEdit1->setText(projects + "/Muster.vrx");
    HeldStep held;
    tc.shared().project.fileSeam = held.at(QStringLiteral("/Foto1.jpg"));
    QString shownWhileHeld;

    {
        const test::CancelOnceNamed cancel;
        form->Button1->click();
        shownWhileHeld = cancel.named;
    }
    EXPECT_EQ(held.holding, 1);
    EXPECT_EQ(test::heldWindow(), nullptr);
    const Place stickPlace{places::Volume, transfer, stick};
    EXPECT_EQ(shownWhileHeld, notAnsweringText(stickPlace) +
                                  " Sie können warten, bis er wieder antwortet, oder mit \"Abbrechen\" abbrechen.");
    EXPECT_EQ(tc.prompt.lastText(),
              letGoText(stickPlace, "beim nächsten Übertragen auf diesen Datenträger",
                            "Das Projekt \"Muster.vrx\" und die nach ihm gewählten wurden nicht übertragen."));
    EXPECT_TRUE(transferStillHeld(transfer));

    // A second export to the stick: told at once, nothing asked or changed.
    const auto whileHeld = test::snapshot(transfer);
    const size_t told = tc.prompt.messages.size();
    form->Button1->click();
    ASSERT_EQ(tc.prompt.messages.size(), told + 1);
    EXPECT_EQ(tc.prompt.lastText(), stillRunningText("auf den Datenträger TESTSTICK"));

    // The held step returns: the run writes, renames and removes nothing more, then ends.
    held.letGo();
    while (transferStillHeld(transfer))
        QThread::msleep(10);
    EXPECT_EQ(test::snapshot(transfer), whileHeld);
    EXPECT_TRUE(std::any_of(whileHeld.begin(), whileHeld.end(), [](const auto &entry) {
        return entry.first.startsWith("Fotos/.~rendal-Muster.vrx~transfer-");
    }));

    // The next export clears what the cut one left and carries the project whole.
    tc.shared().project.fileSeam = {};
    tc.prompt.answers = {MsgButton::Yes};
    form->Button1->click();
    EXPECT_EQ(tc.prompt.lastText(), "Es wurde 1 Projekt auf Laufwerk TESTSTICK übertragen.");
    EXPECT_EQ(test::snapshot(transfer), (std::map<QString, QByteArray>{{"", "folder"},
                                                                       {"Fotos", "folder"},
                                                                       {"Fotos/Muster.vrx", "folder"},
                                                                       {"Fotos/Muster.vrx/Foto1.jpg", "foto"},
                                                                       {"Projekte", "folder"},
                                                                       {"Projekte/Muster.vrx", "datei"}}));
}
