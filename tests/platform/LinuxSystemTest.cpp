#include "platform/LinuxSystem.h"

#include "platform/FolderProbe.h"
#include "support/Deadline.h"
#include "support/OrdinaryUser.h"
#include "support/SilentMount.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rendal;

namespace {

// The volume listed at `mountPoint`; a volume with an empty mount point where there is none.
Volume listed(const QList<Volume> &volumes, const QString &mountPoint)
{
    for (const Volume &v : volumes)
        if (v.mountPoint == mountPoint)
            return v;
    return {};
}

} // namespace

TEST(MountTable, ReadsEachMountAsTheKernelListsIt)
{
    const struct {
        const char *what;
        QByteArray line;
        QByteArray mountPoint, type, source;
        bool readOnly;
    } cases[] = {
        {"a stick with optional fields", "36 35 8:17 / /media/anna/USB\\040STICK rw,nosuid shared:1 master:2 - vfat /dev/sdb1 rw,fmask=0022",
         "/media/anna/USB STICK", "vfat", "/dev/sdb1", false},
        {"read-only by the mount", "40 35 0:52 / /mnt/cd ro,relatime - iso9660 /dev/sr0 rw", "/mnt/cd", "iso9660", "/dev/sr0", true},
        {"read-only by the file system", "41 35 0:53 / /mnt/k rw - ext4 /dev/sdc1 ro,errors=remount-ro", "/mnt/k", "ext4",
         "/dev/sdc1", true},
        {"a share with a backslash and a tab", "42 35 0:54 / /mnt/a\\134b\\011c rw - nfs4 server:/export rw", "/mnt/a\\b\tc",
         "nfs4", "server:/export", false},
    };
    for (const auto &c : cases) {
        const QList<MountEntry> mounts = mountTable(c.line + "\nunreadable line\n");
        ASSERT_EQ(mounts.size(), 1) << c.what;
        EXPECT_EQ(mounts[0].mountPoint, c.mountPoint) << c.what;
        EXPECT_EQ(mounts[0].type, c.type) << c.what;
        EXPECT_EQ(mounts[0].source, c.source) << c.what;
        EXPECT_EQ(mounts[0].readOnly, c.readOnly) << c.what;
    }
}

TEST(MountTable, AMountOverAnotherTakesItsPlace)
{
    const QList<MountEntry> mounts = mountTable("36 35 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n"
                                                "37 35 0:40 / /mnt/share rw - nfs server:/x rw\n"
                                                "38 36 8:33 / /media/stick ro - ext4 /dev/sdc1 rw\n");
    ASSERT_EQ(mounts.size(), 2);
    EXPECT_EQ(mounts[0].mountPoint, "/mnt/share");
    EXPECT_EQ(mounts[1].source, "/dev/sdc1");
    EXPECT_TRUE(mounts[1].readOnly);
}

TEST(LinuxSystem, TransferVolumesTellSharesThatAnswerFromOnesThatDoNot)
{
    const struct {
        const char *what;
        bool answering, readOnly;
    } cases[] = {
        {"a share that answers", true, false},
        {"a read-only share that answers", true, true},
        {"a share that does not answer", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::SilentMount share(c.answering, c.readOnly);
        ASSERT_TRUE(share.mounted());
        const test::Deadline deadline(std::chrono::seconds(20));
        const Volume v = listed(LinuxSystem().transferVolumes(), share.mountPoint());
        EXPECT_EQ(v.mountPoint, share.mountPoint());
        EXPECT_TRUE(v.network);
        EXPECT_EQ(v.answering, c.answering);
        EXPECT_EQ(v.writable, !c.readOnly);
        EXPECT_EQ(share.statfsAsked(), 1);
    }
}

TEST(LinuxSystem, AShareThatDoesNotAnswerIsAskedOnceHoweverOftenTheListIsMade)
{
    test::SilentMount share;
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(20));
    for (int i = 0; i < 3; ++i) {
        const Volume v = listed(LinuxSystem().transferVolumes(), share.mountPoint());
        EXPECT_EQ(v.mountPoint, share.mountPoint()) << i;
        EXPECT_FALSE(v.answering) << i;
    }
    EXPECT_EQ(share.statfsAsked(), 1);
}

// The program ends the ordinary way while its question to a share is still
// open: its files close (its window's connection among them), and its last
// thread ends once the share is taken away.
TEST(LinuxSystem, TheProgramEndsWhileAShareDoesNotAnswer)
{
    const test::Deadline deadline(std::chrono::seconds(30));
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    pid_t child = -1;
    {
        test::SilentMount share;
        ASSERT_TRUE(share.mounted());
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ends[0]);
            ::close(share.device());
            const Volume v = listed(LinuxSystem().transferVolumes(), share.mountPoint());
            std::exit(v.mountPoint == share.mountPoint() && !v.answering ? 0 : 2);
        }
        ::close(ends[1]);
        // The other end reads the end of the pipe once the program's files are closed.
        char byte;
        while (::read(ends[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::close(ends[0]);
        EXPECT_EQ(share.statfsAsked(), 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A folder on a share that answers whether it is ready and then sleeps in
// every lookup of a name: the look comes back, says the folder does not
// answer, and the folder is not asked again while the first look waits.
TEST(FolderProbe, AFolderOnAShareThatSleepsInItsLookupsDoesNotHoldTheLook)
{
    test::SilentMount share(true, false, false);
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(20));
    const QString photos = share.mountPoint() + QStringLiteral("/Fotos");
    for (int i = 0; i < 3; ++i) {
        const PlaceLook look = lookAt(photos);
        EXPECT_FALSE(look.answered) << i;
        EXPECT_FALSE(look.usableFolder()) << i;
    }
    EXPECT_EQ(share.lookupsAsked(), 1);
    // Its volume itself answers: the drive list offers it.
    const Volume v = listed(LinuxSystem().transferVolumes(), share.mountPoint());
    EXPECT_TRUE(v.answering);
    EXPECT_TRUE(v.usable);
}

// What a look finds where the file system answers.
TEST(FolderProbe, TellsWhatStandsThere)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Fotos")), file = dir.filePath(QStringLiteral("Anlage.vrx"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(folder, dir.filePath(QStringLiteral("Verknüpfung"))));
    const struct {
        QString path;
        int error;
        bool folder, file;
    } cases[] = {
        {folder, 0, true, false},
        {file, 0, false, true},
        {dir.filePath(QStringLiteral("Verknüpfung")), 0, true, false},
        {dir.filePath(QStringLiteral("fehlt")), ENOENT, false, false},
        {QString(), ENOENT, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const PlaceLook look = lookAt(c.path);
        EXPECT_TRUE(look.answered);
        EXPECT_EQ(look.error, c.error);
        EXPECT_EQ(look.folder, c.folder);
        EXPECT_EQ(look.file, c.file);
        EXPECT_EQ(look.mayUse, c.error == 0);
        EXPECT_EQ(look.mayWrite, c.error == 0);
    }
}

// A window hears of a look's answer as soon as it is there: the look's
// thread wakes the window's event loop, which has nothing else to wake it,
// long before the look's wait runs out.
TEST(FolderProbe, ALooksAnswerWakesTheWindowsThread)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Anlage.vrx")));
    for (const LookFor what : {LookFor::Place, LookFor::Entries}) {
        QEventLoop loop;
        QObject receiver;
        FolderListing found;
        bool answered = false;
        QElapsedTimer took;
        took.start();
        lookLater(dir.path(), what, &receiver,
                  [&](const FolderListing &listing) {
                      found = listing;
                      answered = true;
                      loop.quit();
                  },
                  std::chrono::seconds(20));
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        if (!answered)
            loop.exec();
        ASSERT_TRUE(answered);
        EXPECT_LT(took.elapsed(), 5000) << "the answer waited for the look's wait to run out";
        EXPECT_TRUE(found.look.answered);
        if (what == LookFor::Entries) {
            ASSERT_EQ(found.entries.size(), 1);
            EXPECT_EQ(found.entries[0].name, QStringLiteral("Anlage.vrx"));
        }
    }
}

// Root's FUSE mount without "allow_other" answers an ordinary user's statfs
// and refuses everything else: the drive list shows it as not usable, and
// root, who mounted it, may use it.
TEST(LinuxSystem, AMountThisUserMayNotUseIsListedAsNotUsable)
{
    test::SilentMount share(true);
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(20));
    const QString point = share.mountPoint();
    test::asOrdinaryUser([&point] {
        const Volume v = listed(LinuxSystem().transferVolumes(), point);
        EXPECT_EQ(v.mountPoint, point);
        EXPECT_TRUE(v.answering);
        EXPECT_FALSE(v.usable);
        EXPECT_TRUE(lookAt(point).refused());
    });
    if (test::runningAsRoot()) {
        const Volume v = listed(LinuxSystem().transferVolumes(), point);
        EXPECT_TRUE(v.answering);
        EXPECT_TRUE(v.usable);
    }
}

// The tests' working share is listed as a network share that answers, and,
// once it stops answering, as one that does not, while the window's thread
// never waits on it.
TEST(LinuxSystem, TheTestsShareIsListedAsANetworkShare)
{
    const test::Deadline deadline(std::chrono::seconds(20));
    QTemporaryDir server;
    test::SilentMount share(test::SilentMount::Share{server.path()});
    ASSERT_TRUE(share.mounted());
    Volume v = listed(LinuxSystem().transferVolumes(), share.mountPoint());
    EXPECT_EQ(v.mountPoint, share.mountPoint());
    EXPECT_TRUE(v.network);
    EXPECT_TRUE(v.answering);
    EXPECT_TRUE(v.usable);
    EXPECT_TRUE(v.writable);
    share.stopAnswering();
    v = listed(LinuxSystem().transferVolumes(), share.mountPoint());
    EXPECT_EQ(v.mountPoint, share.mountPoint());
    EXPECT_FALSE(v.answering);
    // Under load the probe's thread may reach the share only after the list
    // has given up on it.
    EXPECT_TRUE(share.waitUntilHeldHere());
    EXPECT_EQ(share.heldHere().size(), 1u);
}
