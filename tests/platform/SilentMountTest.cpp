// The tests' share: a folder of the test served as a network share, which
// stops answering when told to.
#include "support/Deadline.h"
#include "support/OrdinaryUser.h"
#include "support/SilentMount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rendal;
using namespace std::chrono_literals;

namespace {

QByteArray name(const QString &path) { return QFile::encodeName(path); }

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unlesbar>");
}

// errno of a call that failed, 0 for one that did not.
int errorOf(int result) { return result == 0 ? 0 : errno; }

// A thread of the program (a look, a copy) that asks the share something and
// says when it got its answer.
class ProgramThread {
public:
    explicit ProgramThread(std::function<int()> ask)
        : thread_([this, ask] {
              tid_ = ::gettid();
              error_ = ask();
              done_ = true;
          })
    {
    }
    ~ProgramThread() { thread_.join(); }
    bool done() const { return done_; }
    pid_t tid() const { return tid_; }
    int error() const { return error_; }

private:
    std::atomic<pid_t> tid_{0};
    std::atomic<int> error_{-1};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// A share of a folder that holds a file, both open to everyone.
struct ShareFixture {
    QTemporaryDir server;
    std::unique_ptr<test::SilentMount> share;
    QString root;

    ShareFixture()
    {
        ::chmod(name(server.path()).constData(), 0755);
        writeFile(server.filePath(QStringLiteral("Anlage.vrx")), "Anlage");
        share = std::make_unique<test::SilentMount>(test::SilentMount::Share{server.path()});
        root = share->mountPoint();
    }
};

} // namespace

TEST(SilentMountShare, BrowsesAndChangesTheFolderItServes)
{
    const test::Deadline deadline(20s);
    ShareFixture f;
    ASSERT_TRUE(f.share->mounted());
    EXPECT_EQ(QDir(f.root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Anlage.vrx"});

    // The attributes are the server's own.
    struct stat through {}, there {};
    ASSERT_EQ(::stat(name(f.root + "/Anlage.vrx").constData(), &through), 0);
    ASSERT_EQ(::stat(name(f.server.filePath("Anlage.vrx")).constData(), &there), 0);
    EXPECT_EQ(through.st_ino, there.st_ino);
    EXPECT_EQ(through.st_mode, there.st_mode);
    EXPECT_EQ(through.st_uid, there.st_uid);
    EXPECT_EQ(through.st_size, there.st_size);
    EXPECT_EQ(through.st_nlink, there.st_nlink);
    EXPECT_EQ(through.st_mtim.tv_sec, there.st_mtim.tv_sec);
    EXPECT_EQ(through.st_mtim.tv_nsec, there.st_mtim.tv_nsec);

    // A folder made, photos saved into it as the program saves: written
    // beside, then renamed without replacing.
    ASSERT_TRUE(QDir(f.root).mkdir("Fotos"));
    QByteArray photo(3 << 20, 0);
    for (int i = 0; i < photo.size(); ++i)
        photo[i] = char(i * 7 + i / 4096);
    QSaveFile saved(f.root + "/neu.jpg");
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write(photo);
    ASSERT_TRUE(saved.commit());
    writeFile(f.root + "/Fotos/2.jpg", "zwei");
    EXPECT_EQ(errorOf(::renameat2(AT_FDCWD, name(f.root + "/neu.jpg"), AT_FDCWD, name(f.root + "/Fotos/1.jpg"),
                                  RENAME_NOREPLACE)), 0);
    EXPECT_EQ(errorOf(::renameat2(AT_FDCWD, name(f.root + "/Fotos/2.jpg"), AT_FDCWD, name(f.root + "/Fotos/1.jpg"),
                                  RENAME_NOREPLACE)), EEXIST);
    EXPECT_EQ(errorOf(::renameat2(AT_FDCWD, name(f.root + "/Fotos/2.jpg"), AT_FDCWD, name(f.root + "/Fotos/1.jpg"),
                                  RENAME_EXCHANGE)), 0);
    EXPECT_EQ(readFile(f.root + "/Fotos/1.jpg"), "zwei");

    // A folder renamed while a file in it is open: both still reach it.
    QFile open(f.root + "/Fotos/2.jpg");
    ASSERT_TRUE(open.open(QIODevice::ReadOnly));
    ASSERT_TRUE(QDir(f.root).rename("Fotos", "Bilder"));
    EXPECT_EQ(open.readAll(), photo);
    EXPECT_EQ(readFile(f.root + "/Bilder/2.jpg"), photo);
    EXPECT_EQ(readFile(f.server.filePath("Bilder/2.jpg")), photo);
    EXPECT_TRUE(QFile::copy(f.root + "/Bilder/2.jpg", f.root + "/Kopie.jpg"));
    EXPECT_EQ(readFile(f.server.filePath("Kopie.jpg")), photo);
    struct stat copied {};
    ASSERT_EQ(::stat(name(f.server.filePath("Kopie.jpg")).constData(), &copied), 0);
    EXPECT_EQ(copied.st_uid, ::getuid());

    // Locks are the kernel's, on folders and files alike: a second one is refused.
    for (const QString &path : {f.root + "/Bilder", f.root + "/Kopie.jpg"}) {
        const int one = ::open(name(path).constData(), O_RDONLY | O_CLOEXEC);
        const int two = ::open(name(path).constData(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(errorOf(::flock(one, LOCK_EX | LOCK_NB)), 0) << path.toStdString();
        EXPECT_EQ(errorOf(::flock(two, LOCK_EX | LOCK_NB)), EWOULDBLOCK) << path.toStdString();
        ::close(one);
        EXPECT_EQ(errorOf(::flock(two, LOCK_EX | LOCK_NB)), 0) << path.toStdString();
        ::close(two);
    }

    // Its attributes are set on the server's file, and links are made there.
    const QByteArray copy = name(f.root + "/Kopie.jpg");
    const timespec times[2] = {{1000000000, 0}, {1200000000, 500}};
    EXPECT_EQ(errorOf(::chmod(copy, 0600)), 0);
    EXPECT_EQ(errorOf(::chown(copy, test::UserA.uid, test::UserA.gid)), 0);
    EXPECT_EQ(errorOf(::truncate(copy, 10)), 0);
    EXPECT_EQ(errorOf(::utimensat(AT_FDCWD, copy, times, 0)), 0);
    EXPECT_EQ(errorOf(::symlink("Kopie.jpg", name(f.root + "/Verweis"))), 0);
    EXPECT_EQ(errorOf(::link(copy, name(f.root + "/Zweitname.jpg"))), 0);
    ASSERT_EQ(::stat(name(f.server.filePath("Kopie.jpg")).constData(), &copied), 0);
    EXPECT_EQ(copied.st_mode, S_IFREG | 0600);
    EXPECT_EQ(copied.st_uid, test::UserA.uid);
    EXPECT_EQ(copied.st_gid, test::UserA.gid);
    EXPECT_EQ(copied.st_size, 10);
    EXPECT_EQ(copied.st_mtim.tv_sec, 1200000000);
    EXPECT_EQ(copied.st_mtim.tv_nsec, 500);
    EXPECT_EQ(copied.st_nlink, 2u);
    EXPECT_EQ(QFile::symLinkTarget(f.root + "/Verweis"), f.root + "/Kopie.jpg");
    EXPECT_EQ(QFileInfo(f.server.filePath("Verweis")).symLinkTarget(), f.server.filePath("Kopie.jpg"));
    EXPECT_TRUE(QFile::remove(f.root + "/Verweis"));
    EXPECT_TRUE(QFile::remove(f.root + "/Zweitname.jpg"));
    EXPECT_TRUE(QFile::remove(f.root + "/Kopie.jpg"));
    EXPECT_TRUE(QDir(f.root + "/Bilder").removeRecursively());
    EXPECT_EQ(QDir(f.server.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Anlage.vrx"});
}

// A program thread's question waits while the share does not answer and
// comes back once it answers again, be it a look while nothing answers or a
// new file while the share reads but makes nothing.
TEST(SilentMountShare, AStoppedShareHoldsAProgramThreadUntilItAnswersAgain)
{
    const test::Deadline deadline(20s);
    const struct {
        const char *what;
        test::SilentMount::Requests which;
        QString path, heldPath;
        uint32_t opcode;
        bool readsMeanwhile;
    } cases[] = {
        // The kernel asks first for the rights on the share's root folder.
        {"nothing answers", test::SilentMount::Everything, "/Anlage.vrx", "", FUSE_GETATTR, false},
        {"nothing is made or written", test::SilentMount::MakingAndWriting, "/neu.vrx", "/neu.vrx", FUSE_CREATE, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ShareFixture f;
        ASSERT_TRUE(f.share->mounted());
        const QByteArray path = name(f.root + c.path);
        EXPECT_EQ(readFile(f.root + "/Anlage.vrx"), "Anlage");
        f.share->stopAnswering(c.which);
        ProgramThread asking([&path] {
            const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            const int error = fd < 0 ? errno : 0;
            if (fd >= 0)
                ::close(fd);
            return error;
        });
        ASSERT_TRUE(f.share->waitUntilHeldHere(1));
        const std::vector<test::SilentMount::HeldRequest> held = f.share->heldHere();
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].opcode, c.opcode) << test::SilentMount::requestName(held[0].opcode);
        EXPECT_EQ(held[0].thread, asking.tid());
        EXPECT_EQ(held[0].path, f.root + c.heldPath);
        if (c.readsMeanwhile) {
            EXPECT_EQ(readFile(f.root + "/Anlage.vrx"), "Anlage");
        }
        std::this_thread::sleep_for(100ms);
        EXPECT_FALSE(asking.done());
        f.share->answerAgain();
        EXPECT_EQ(f.share->heldCount(), 0);
        while (!asking.done())
            std::this_thread::sleep_for(1ms);
        EXPECT_EQ(asking.error(), 0);
        EXPECT_TRUE(QFile::exists(f.server.path() + c.path));
        EXPECT_EQ(f.share->asked(FUSE_CREATE), c.opcode == FUSE_CREATE ? 1 : 0);
    }
}

// The window's thread asks a share that stopped: the test fails at once, the
// question is refused within the set wait, and the next one at once.
TEST(SilentMountShare, TheWindowsThreadWaitingOnAStoppedShareFailsTheTestInSeconds)
{
    const test::Deadline deadline(20s);
    ShareFixture f;
    ASSERT_TRUE(f.share->mounted());
    f.share->setWindowWait(300ms);
    const QByteArray path = name(f.root + "/Anlage.vrx");
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    f.share->stopAnswering();
    int first = 0, second = 0;
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        {
            first = errorOf(::stat(path.constData(), &st));
            second = errorOf(::stat(path.constData(), &st));
        },
        "the window's thread waited on the share: GETATTR " + f.root.toStdString() + " ");
    EXPECT_EQ(first, EIO);
    EXPECT_EQ(second, EIO);
    f.share->answerAgain();
    EXPECT_EQ(errorOf(::stat(path.constData(), &st)), 0);
}

// The window's thread held in the kernel behind a program thread's question
// (a file being made keeps its folder locked): the test fails, and every
// question waiting is refused, so that the run goes on.
TEST(SilentMountShare, TheWindowsThreadHeldBehindAProgramThreadFailsTheTestInSeconds)
{
    const test::Deadline deadline(20s);
    ShareFixture f;
    ASSERT_TRUE(f.share->mounted());
    ASSERT_TRUE(QDir(f.root).mkdir("Fotos"));
    f.share->setWindowWait(300ms);
    f.share->stopAnswering(test::SilentMount::MakingAndWriting);
    const QByteArray made = name(f.root + "/Fotos/neu.jpg");
    std::unique_ptr<ProgramThread> copying;
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        {
            copying = std::make_unique<ProgramThread>([&made] {
                const int fd = ::open(made.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                if (fd >= 0)
                    ::close(fd);
                return fd < 0 ? errno : 0;
            });
            ASSERT_TRUE(f.share->waitUntilHeld(1));
            struct stat st {};
            EXPECT_EQ(errorOf(::stat(name(f.root + "/Fotos/anderes.jpg").constData(), &st)), ENOENT);
        },
        "held in the kernel behind CREATE " + f.root.toStdString() + "/Fotos/neu.jpg");
    while (!copying->done())
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(copying->error(), EIO);
    EXPECT_EQ(f.share->heldCount(), 0);
}

// Rights are checked from the server's modes, and what a user makes is his,
// with the group of a setgid folder and the modes asked for.
TEST(SilentMountShare, AnOrdinaryUserMeetsTheServersRights)
{
    const test::Deadline deadline(20s);
    ShareFixture f;
    ASSERT_TRUE(f.share->mounted());
    const QString server = f.server.path();
    ASSERT_TRUE(QDir(server).mkdir("privat") && QDir(server).mkdir("offen") && QDir(server).mkdir("Büro"));
    ::chmod(name(server + "/privat").constData(), 0700);
    ::chmod(name(server + "/offen").constData(), 0777);
    test::shareWithGroup(server + "/Büro");
    const QString root = f.root;
    const test::OrdinaryUser user = test::UserC;
    test::asOrdinaryUser(
        [&root] {
            struct stat st {};
            EXPECT_EQ(errorOf(::stat(name(root + "/privat/x").constData(), &st)), EACCES);
            EXPECT_EQ(::open(name(root + "/privat/neu.txt").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666), -1);
            EXPECT_EQ(errno, EACCES);
            EXPECT_EQ(::open(name(root + "/Anlage.vrx").constData(), O_WRONLY | O_CLOEXEC), -1);
            EXPECT_EQ(errno, EACCES);
            for (const char *made : {"/offen/neu.txt", "/Büro/neu.txt"}) {
                const int fd = ::open(name(root + made).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                EXPECT_GE(fd, 0) << made;
                ::close(fd);
            }
            EXPECT_EQ(errorOf(::mkdir(name(root + "/Büro/Fotos").constData(), 0777)), 0);
        },
        user, 002);
    if (!test::runningAsRoot())
        return;
    const struct {
        const char *path;
        uid_t uid;
        gid_t gid;
        mode_t mode;
    } made[] = {
        {"/offen/neu.txt", user.uid, user.gid, S_IFREG | 0664},
        {"/Büro/neu.txt", user.uid, test::SharedGroup, S_IFREG | 0664},
        {"/Büro/Fotos", user.uid, test::SharedGroup, S_IFDIR | S_ISGID | 0775},
    };
    for (const auto &m : made) {
        struct stat st {};
        ASSERT_EQ(::stat(name(server + m.path).constData(), &st), 0) << m.path;
        EXPECT_EQ(st.st_uid, m.uid) << m.path;
        EXPECT_EQ(st.st_gid, m.gid) << m.path;
        EXPECT_EQ(st.st_mode, m.mode) << m.path;
    }
}

// Taken away while a program thread still waits on it: the test goes on, and
// the thread gets its answer from the kernel.
TEST(SilentMountShare, TakenAwayItLetsAThreadStillWaitingOnItReturn)
{
    const test::Deadline deadline(20s);
    const auto returned = std::make_shared<std::atomic<int>>(-1);
    {
        ShareFixture f;
        ASSERT_TRUE(f.share->mounted());
        f.share->stopAnswering();
        const QByteArray path = name(f.root + "/Anlage.vrx");
        std::thread([path, returned] {
            struct stat st {};
            returned->store(errorOf(::stat(path.constData(), &st)));
        }).detach();
        ASSERT_TRUE(f.share->waitUntilHeldHere(1));
    }
    for (int i = 0; i < 1000 && *returned == -1; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(*returned == ECONNABORTED || *returned == ENOTCONN) << std::strerror(*returned);
}

// A step held by the test's share past the limit of the test's Deadline
// comes back with an error: the share is cut off first, so that the test
// fails where it went wrong instead of ending the whole run, and leaves no
// share mounted without a server.
TEST(SilentMountShare, PastTheTestsDeadlineItsSharesAreCutOff)
{
    ShareFixture f;
    ASSERT_TRUE(f.share->mounted());
    f.share->stopAnswering();
    const QByteArray path = name(f.root + "/Anlage.vrx");
    std::atomic<int> returned{-1};
    std::thread held([&] {
        struct stat st {};
        returned = errorOf(::stat(path.constData(), &st));
    });
    ASSERT_TRUE(f.share->waitUntilHeldHere(1));
    {
        const test::Deadline deadline(300ms);
        held.join();
    }
    EXPECT_TRUE(returned == ECONNABORTED || returned == ENOTCONN) << std::strerror(returned);
}

// The same for a program thread of a child forked from the test, which holds
// a copy of the server's device: the child ends.
TEST(SilentMountShare, TakenAwayItLetsAChildStillWaitingOnItEnd)
{
    const test::Deadline deadline(20s);
    pid_t child = -1;
    {
        ShareFixture f;
        ASSERT_TRUE(f.share->mounted());
        f.share->stopAnswering();
        const QByteArray path = name(f.root + "/Anlage.vrx");
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int error = 0;
            std::thread([&] {
                struct stat st {};
                error = errorOf(::stat(path.constData(), &st));
            }).join();
            ::_exit(error == ECONNABORTED || error == ENOTCONN ? 0 : 1);
        }
        ASSERT_TRUE(f.share->waitUntilHeld(1));
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
