// A place counts as not answering only where its own request has waited:
// a look's thread that a busy machine has not run yet has asked nothing. A
// share that holds the request is still named within about the wait, and a
// thread that never runs holds nobody for ever.
#include "platform/FolderProbe.h"
#include "platform/Places.h"

#include "support/Deadline.h"
#include "support/SilentMount.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

using namespace rendal;

namespace {

// The wait the looks are given here, counted from their request.
constexpr std::chrono::milliseconds Wait{400};
// How long a test waits for an answer that must come: many times the wait,
// so that a loaded machine passes.
constexpr int AnswerLimitMs = 10000;

// Holds the look's thread for each of `paths` before it asks anything, as a
// machine too busy to run it would, for `hold` or until released.
class HeldBeforeTheirRequest {
public:
    HeldBeforeTheirRequest(const QStringList &paths, std::chrono::milliseconds hold)
    {
        setBeforeLookHook([state = state_, paths, hold](const QString &path) {
            if (!paths.contains(path))
                return;
            std::unique_lock lock(state->mutex);
            ++state->held;
            state->changed.wait_for(lock, hold, [&state] { return state->released; });
        });
    }
    ~HeldBeforeTheirRequest()
    {
        setBeforeLookHook({});
        release();
    }
    HeldBeforeTheirRequest(const HeldBeforeTheirRequest &) = delete;
    HeldBeforeTheirRequest &operator=(const HeldBeforeTheirRequest &) = delete;

    void release()
    {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }
    // How many threads it held.
    int held() const
    {
        std::lock_guard lock(state_->mutex);
        return state_->held;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int held = 0;
        bool released = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The ways a caller asks: the action's look before it starts (lookAt, and
// the places' look built on it), a window's look and listing, the making of
// a folder.
enum class Way { Now, Places, Later, Entries, Make };

const char *nameOf(Way way)
{
    switch (way) {
    case Way::Now: return "lookAt";
    case Way::Places: return "firstNotAnswering";
    case Way::Later: return "lookLater";
    case Way::Entries: return "lookLater with entries";
    case Way::Make: return "makeFolderLater";
    }
    return "";
}

// Asks for `path` the way `way` does, and waits for the answer; none where
// it did not come within the test's limit.
std::optional<FolderListing> ask(Way way, const QString &path, std::chrono::milliseconds wait = Wait)
{
    if (way == Way::Now) {
        FolderListing found;
        found.look = lookAt(path, wait);
        return found;
    }
    if (way == Way::Places) {
        FolderListing found;
        found.look.answered = !firstNotAnswering({Place::folder(places::PhotoRoot, path)}, wait);
        return found;
    }
    QObject receiver;
    std::optional<FolderListing> answer;
    if (way == Way::Make)
        makeFolderLater(path, &receiver, [&answer](const PlaceLook &made) {
            answer = FolderListing();
            answer->look = made;
        }, wait);
    else
        lookLater(path, way == Way::Entries ? LookFor::Entries : LookFor::Place, &receiver,
                  [&answer](const FolderListing &found) { answer = found; }, wait);
    return QTest::qWaitFor([&answer] { return answer.has_value(); }, AnswerLimitMs) ? answer : std::nullopt;
}

constexpr Way AllWays[] = {Way::Now, Way::Places, Way::Later, Way::Entries, Way::Make};

} // namespace

// A look whose thread is held before its request for longer than the wait
// (the machine ran other work meanwhile) answers once it runs: the local
// folder is what it is, never a place that does not answer.
TEST(FolderProbe, AThreadHeldBeforeItsRequestLongerThanTheWaitIsNotCountedAsNotAnswering)
{
    QTemporaryDir dir;
    for (const Way way : AllWays) {
        SCOPED_TRACE(nameOf(way));
        const QString path = dir.filePath(QString::fromLatin1(nameOf(way)).replace(' ', '-'));
        if (way != Way::Make) {
            ASSERT_TRUE(QDir().mkpath(path));
            QFile(path + QStringLiteral("/Anlage.vrx")).open(QIODevice::WriteOnly);
        }
        HeldBeforeTheirRequest busy({path}, Wait * 3 / 2);
        QElapsedTimer took;
        took.start();
        const std::optional<FolderListing> found = ask(way, path);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(busy.held(), 1);
        EXPECT_GE(took.elapsed(), Wait.count()) << "the thread was not held as long as the wait";
        EXPECT_TRUE(found->look.answered);
        EXPECT_EQ(found->look.error, 0);
        if (way == Way::Entries) {
            ASSERT_EQ(found->entries.size(), 1);
            EXPECT_EQ(found->entries[0].name, QStringLiteral("Anlage.vrx"));
        }
        EXPECT_TRUE(QFileInfo(path).isDir());
    }
}

// The dialog's look at a folder is still waiting for its thread when the
// action asks for the same folder: the action waits for that look's own
// request too, asks nothing twice, and finds the folder there.
TEST(FolderProbe, AnEarlierLookWhoseThreadHasNotAskedYetIsWaitedFor)
{
    QTemporaryDir dir;
    for (const Way action : {Way::Now, Way::Places}) {
        SCOPED_TRACE(nameOf(action));
        const QString photos = dir.filePath(QStringLiteral("Fotos ") + QString::fromLatin1(nameOf(action)));
        ASSERT_TRUE(QDir().mkpath(photos));
        HeldBeforeTheirRequest busy({photos}, Wait * 3 / 2);
        QObject window;
        bool windowHeard = false;
        lookLater(photos, LookFor::Place, &window, [&windowHeard](const FolderListing &) { windowHeard = true; }, Wait);
        ASSERT_TRUE(QTest::qWaitFor([&busy] { return busy.held() == 1; }, AnswerLimitMs));
        const std::optional<FolderListing> found = ask(action, photos);
        ASSERT_TRUE(found.has_value());
        EXPECT_TRUE(found->look.answered);
        EXPECT_EQ(busy.held(), 1) << "the folder was asked twice";
        EXPECT_TRUE(QTest::qWaitFor([&windowHeard] { return windowHeard; }, AnswerLimitMs));
    }
}

// A thread that never runs holds no caller for ever: after a few waits its
// place counts as not answering all the same.
TEST(FolderProbe, AThreadThatNeverRunsHoldsTheCallerOnlyAFewWaits)
{
    constexpr std::chrono::milliseconds wait{200};
    QTemporaryDir dir;
    for (const Way way : AllWays) {
        SCOPED_TRACE(nameOf(way));
        const QString path = dir.filePath(QString::fromLatin1(nameOf(way)).replace(' ', '-'));
        ASSERT_TRUE(way == Way::Make || QDir().mkpath(path));
        HeldBeforeTheirRequest stuck({path}, std::chrono::milliseconds(AnswerLimitMs * 3));
        QElapsedTimer took;
        took.start();
        const std::optional<FolderListing> found = ask(way, path, wait);
        ASSERT_TRUE(found.has_value()) << "the caller waited for the thread";
        EXPECT_FALSE(found->look.answered);
        EXPECT_GE(took.elapsed(), wait.count());
        EXPECT_LT(took.elapsed(), 10 * wait.count());
        EXPECT_EQ(stuck.held(), 1);
        // Let go, the making still comes: not into a folder the test removes.
        stuck.release();
        if (way == Way::Make) {
            EXPECT_TRUE(QTest::qWaitFor([&path] { return QFileInfo(path).isDir(); }, AnswerLimitMs));
        }
    }
}

// A share that holds the request itself is named within about the wait, for
// every way of asking; asked again while it still holds, it is neither asked
// nor waited for again.
TEST(FolderProbe, AShareThatHoldsTheRequestIsNamedWithinAboutTheWait)
{
    QTemporaryDir server;
    test::SilentMount share(test::SilentMount::Share{server.path()});
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(120));
    for (const Way way : AllWays)
        ASSERT_TRUE(QDir().mkpath(server.filePath(QString::fromLatin1(nameOf(way)).replace(' ', '-'))));
    share.stopAnswering();
    int held = 0;
    for (const Way way : AllWays) {
        SCOPED_TRACE(nameOf(way));
        const QString path = share.mountPoint() + '/' + QString::fromLatin1(nameOf(way)).replace(' ', '-') +
                             (way == Way::Make ? QStringLiteral("/Neu") : QString());
        QElapsedTimer took;
        took.start();
        const std::optional<FolderListing> found = ask(way, path);
        ASSERT_TRUE(found.has_value());
        EXPECT_FALSE(found->look.answered);
        EXPECT_GE(took.elapsed(), Wait.count());
        EXPECT_LT(took.elapsed(), Wait.count() * 5 / 2) << "named only after the wait for a thread that never ran";
        EXPECT_TRUE(share.waitUntilHeldHere(++held));

        took.restart();
        const std::optional<FolderListing> again = ask(way, path);
        ASSERT_TRUE(again.has_value());
        EXPECT_FALSE(again->look.answered);
        EXPECT_LT(took.elapsed(), Wait.count()) << "the place that still holds was waited for again";
        EXPECT_EQ(int(share.heldHere().size()), held) << "the place that still holds was asked again";
    }
    share.answerAgain();
}
