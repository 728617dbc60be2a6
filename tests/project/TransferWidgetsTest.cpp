// The volume chooser of the two transfer windows: when it asks the machine for
// its volumes, and how it lists one that does not answer.
#include "project/TransferWidgets.h"

#include "app/Hauptfenster.h"
#include "platform/FolderProbe.h"
#include "platform/LinuxSystem.h"
#include "project/Transferstickerstellen.h"
#include "project/Transfersticklesen.h"
#include "support/Deadline.h"
#include "support/SilentMount.h"
#include "support/TestContext.h"
#include "widgets/FileControls.h"

#include <QDir>
#include <QStandardItemModel>
#include <gtest/gtest.h>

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
        {"a share that does not answer", false, true, VolumeCombo::NotAnswering},
        // root's FUSE mount without "allow_other"
        {"a mount this user may not use", true, false, VolumeCombo::NoAccess},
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
        const int entry = combo->findText(QDir::toNativeSeparators(share.mountPoint()) + VolumeCombo::NotAnswering);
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
        const int entry = combo->findText(QDir::toNativeSeparators(folder) + VolumeCombo::NotAnswering);
        ASSERT_GE(entry, 0) << round;
        EXPECT_FALSE(enabled(combo, entry));
        Volume v;
        EXPECT_FALSE(combo->chosen(v) && v.mountPoint == folder);
    }
    EXPECT_EQ(share.lookupsAsked(), 1);
}
