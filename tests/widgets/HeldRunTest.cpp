// A held work: its thread keeps open files of its own and wakes the window's
// thread, which waits in its event loop, as soon as it has an answer; where
// it is held, its window names the place it waits on, and a work let go
// holds what it holds then until its thread ends.
#include "platform/HeldRun.h"
#include "platform/ThreadFiles.h"
#include "project/ProjectLock.h"
#include "support/HeldWindow.h"
#include "widgets/HeldWindow.h"

#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rendal;

// A work's thread keeps open files of its own, and hands what it found to the
// window's thread, which sleeps in its event loop: the answer wakes it at
// once (a photo read off the window's thread is shown without the user
// moving the mouse). The program's own files stay out of the thread's reach.
TEST(HeldRun, AThreadWithFilesOfItsOwnWakesTheWindowsThread)
{
    QTemporaryDir dir;
    QFile programs(dir.filePath("Anlage.vrx"));
    ASSERT_TRUE(programs.open(QIODevice::WriteOnly));
    QEventLoop loop;
    QObject receiver;
    bool answered = false;
    bool programsFileReached = true;
    // Far beyond any wake-up: where it runs out, the answer waited for it.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    std::thread work;
    QTimer::singleShot(0, &loop, [&] {
        work = std::thread([&, fd = programs.handle()] {
            keepOwnFiles();
            programsFileReached = ::fcntl(fd, F_GETFD) != -1;
            // The window's thread is asleep in its loop by now.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            QMetaObject::invokeMethod(
                &receiver,
                [&] {
                    answered = true;
                    loop.quit();
                },
                Qt::QueuedConnection);
        });
    });
    limit.start(10000);
    loop.exec();
    work.join();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(limit.isActive()) << "the answer waited for the next event of the window system";
    EXPECT_FALSE(programsFileReached);
}

namespace {

using namespace std::chrono_literals;

// A read that only the test answers, as a share holds one: the work's
// thread waits in the kernel until the test opens the other end.
class HeldRead {
public:
    explicit HeldRead(const QString &path) : path_(QFile::encodeName(path))
    {
        EXPECT_EQ(::mkfifo(path_.constData(), 0600), 0);
    }
    ~HeldRead() { answer(); }
    // On the work's thread: waits until answered.
    void wait() const
    {
        const int fd = ::open(path_.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    // Lets a waiting (or the next) read through.
    void answer()
    {
        if (answered_)
            return;
        const auto end = std::chrono::steady_clock::now() + 10s;
        for (;;) {
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                break;
            }
            if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << "nobody read " << path_.constData();
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        answered_ = true;
    }

private:
    QByteArray path_;
    bool answered_ = false;
};

// Asks the run what it waits on, as its window does, until it names a place.
std::optional<HeldRun::Waiting> waitingOf(HeldRun &run)
{
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
        if (const auto waiting = run.waiting())
            return waiting;
        QTest::qWait(20);
    }
    return std::nullopt;
}

void waitForEnd(HeldRun &run)
{
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!run.ended() && std::chrono::steady_clock::now() < end)
        QTest::qWait(10);
    EXPECT_TRUE(run.ended());
}

std::string shownPlace(const Place &p)
{
    return (p.what + " \"" + QDir::cleanPath(p.shown) + '"').toStdString();
}

} // namespace

// A work held while it reads or writes is named by the place its step lies
// in; a step outside the places it lists (a folder a journal names, the
// source of a copy) by its own folder, never by another place.
TEST(HeldRun, AHeldStepIsNamedByThePlaceItLiesIn)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("Fotos"), customer = dir.filePath("Kunde"), elsewhere = dir.filePath("Vorlagen");
    for (const QString &folder : {root, customer, elsewhere})
        QDir().mkpath(folder);
    const QList<Place> places{Place::folder(places::PhotoRoot, root),
                              Place::fileIn(places::ProjectFile, customer + "/Anlage.vrx")};
    const struct {
        const char *what;
        QString step;  // empty: none taken
        Place named;
    } rows[] = {
        {"in the photo root", root + "/Anlage.vrx/Full_0001.jpg", places[0]},
        {"beside the project file", customer + "/.~rendal-Anlage.vrx-1.tmp", places[1]},
        {"in a folder of its own", elsewhere + "/Bericht.docx", Place::folder(places::Folder, elsewhere)},
        {"before its first step", QString(), places[0]},
    };
    std::vector<std::unique_ptr<HeldRead>> reads;
    std::vector<std::shared_ptr<HeldRun>> runs;
    for (const auto &row : rows) {
        reads.push_back(std::make_unique<HeldRead>(dir.filePath(QStringLiteral("fifo%1").arg(runs.size()))));
        runs.push_back(HeldRun::start(places, QString(), {},
                                      [step = row.step, read = reads.back().get()](HeldRun &, const HeldRun::Gate &) {
                                          if (!step.isEmpty())
                                              heldAt(step);
                                          read->wait();
                                      }));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(rows[i].what);
        const auto waiting = waitingOf(*runs[i]);
        ASSERT_TRUE(waiting);
        EXPECT_EQ(shownPlace(waiting->place), shownPlace(rows[i].named));
        EXPECT_TRUE(waiting->answers);
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        reads[i]->answer();
        waitForEnd(*runs[i]);
    }
}

// A work let go holds only the folders it holds at that moment: each by what
// it is, so that a link to it leads to it too, and a folder that does not
// stand yet by its path. One it let go of before is not held, nor the
// folder they lie in. What is held names the place the work waits on, and
// once its thread ends nothing is held.
TEST(HeldRun, AWorkLetGoHoldsOnlyTheFoldersItHoldsThen)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("Fotos"), share = dir.filePath("Kunde");
    QDir().mkpath(root + "/Anlage.vrx");
    QDir().mkpath(root + "/Alt.vrx");
    QDir().mkpath(share);
    ASSERT_TRUE(QFile::link(root + "/Anlage.vrx", root + "/Verknüpfung.vrx"));
    HeldRead read(dir.filePath("fifo"));
    const auto run = HeldRun::start({Place::folder(places::PhotoRoot, root)}, QString(), {},
                                    [&](HeldRun &, const HeldRun::Gate &) {
                                        { const HeldFolder settled(root + "/Alt.vrx"); }
                                        const HeldFolder settling(root + "/Anlage.vrx");
                                        const HeldFolder made(root + "/Neu.vrx");
                                        heldAt(share + "/.~rendal-Anlage.vrx-1.tmp");
                                        read.wait();
                                    });
    ASSERT_TRUE(waitingOf(*run));
    ASSERT_TRUE(run->letGo());
    const std::string waitsOn = shownPlace(Place::folder(places::Folder, share));
    for (const char *held : {"Anlage.vrx", "Verknüpfung.vrx", "Neu.vrx"}) {
        SCOPED_TRACE(held);
        const auto holder = HeldRun::holderOf(root + '/' + held);
        ASSERT_TRUE(holder);
        EXPECT_EQ(shownPlace(*holder), waitsOn);
    }
    for (const QString &free : {root + "/Alt.vrx", root, root + "/Zweite.vrx"})
        EXPECT_FALSE(HeldRun::holderOf(free)) << free.toStdString();
    // The window's thread asks by the path alone.
    EXPECT_TRUE(HeldRun::stillHeld(root + "/Anlage.vrx/"));
    EXPECT_FALSE(HeldRun::stillHeld(root));
    read.answer();
    waitForEnd(*run);
    EXPECT_FALSE(HeldRun::holderOf(root + "/Anlage.vrx"));
    EXPECT_FALSE(HeldRun::stillHeld(root + "/Anlage.vrx"));
}

// A question the work of a window asks once that window let it go is never
// put to the user: the work ends there.
TEST(HeldRun, AQuestionOfAWorkLetGoIsNeverPutToTheUser)
{
    QTemporaryDir dir;
    HeldRead read(dir.filePath("fifo"));
    bool asked = false;
    const auto run = HeldRun::start({Place::folder(places::PhotoRoot, dir.path())}, QString(), {},
                                    [&](HeldRun &run, const HeldRun::Gate &) {
                                        heldAt(dir.filePath("Anlage.vrx"));
                                        read.wait();
                                        run.onWindow([&] { asked = true; });
                                    });
    {
        test::CancelOnceNamed cancel;
        EXPECT_TRUE(runHeld(nullptr, {QStringLiteral("Rendal"), QStringLiteral("...")}, run).letGo);
        EXPECT_FALSE(cancel.named.isEmpty());
    }
    read.answer();
    waitForEnd(*run);
    QTest::qWait(100);
    EXPECT_FALSE(asked);
}

// A work that waits for the user's answer, or for another program to let go
// of a project's lock, waits on no place: its window names none, and it
// ends as it would without a window.
TEST(HeldRun, AWorkWaitingForTheUserOrAnotherProgramIsNotNamed)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Anlage.vrx");
    QDir().mkpath(folder);
    const struct {
        const char *what;
        std::function<void(HeldRun &)> work;
    } rows[] = {
        {"the user's answer", [](HeldRun &run) { run.onWindow([] { QTest::qWait(2500); }); }},
        {"another program's lock",
         [folder](HeldRun &) {
             const project::ProjectLock lock(folder, 2500ms);
             EXPECT_EQ(lock.state(), project::ProjectLock::State::Busy);
         }},
    };
    // The other program's hold: a lock of its own on the same project.
    const project::ProjectLock other(folder, 0ms);
    ASSERT_EQ(other.state(), project::ProjectLock::State::Held);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        bool named = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QDialog *window = test::heldWindow())
                named = named || !window->findChild<QLabel *>(QStringLiteral("WaitingLabel"))->isHidden();
        });
        watch.start(20);
        const auto run = HeldRun::start({Place::folder(places::PhotoRoot, dir.path())}, QString(), {},
                                        [work = row.work](HeldRun &run, const HeldRun::Gate &) { work(run); });
        const HeldEnd end = runHeld(nullptr, {QStringLiteral("Rendal"), QStringLiteral("...")}, run);
        EXPECT_FALSE(end.letGo);
        EXPECT_FALSE(named);
        EXPECT_TRUE(run->ended());
    }
}
