// The folder a file dialog shows, without the dialog: its order, and the
// answers of a share that come after the user has moved on.
#include "platform/FolderLoading.h"

#include "support/Deadline.h"
#include "support/SilentMount.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>

using namespace rendal;

namespace {

constexpr int AnswerLimitMs = 5000;

FolderEntry entry(const char *name, bool folder, qint64 size, const QDateTime &modified)
{
    return {QString::fromUtf8(name), folder, size, modified};
}

QStringList names(const QList<FolderEntry> &entries)
{
    QStringList out;
    for (const FolderEntry &e : entries)
        out << e.name;
    return out;
}

QStringList sortedNames(const QList<FolderEntry> &entries)
{
    return names(sortedEntries(entries));
}

} // namespace

// Folders before files whichever way round; names as a reader sorts them,
// sizes by their bytes (not "10,00 KiB" before "900 Bytes"), dates by their
// time (not "09.01.2027" before "10.12.2026").
TEST(FolderLoading, SortsFoldersFirstThenByNameSizeOrTime)
{
    const QDateTime dec2026(QDate(2026, 12, 10), QTime(9, 0)), jan2027(QDate(2027, 1, 9), QTime(8, 0)),
        feb2025(QDate(2025, 2, 1), QTime(12, 0));
    const QList<FolderEntry> entries = {
        entry("klein.vrx", false, 900, dec2026),       entry("Anlage 10", true, 4096, feb2025),
        entry("groß.vrx", false, 2 * 1024 * 1024, jan2027), entry("Ärger", true, 4096, jan2027),
        entry("mittel.vrx", false, 10 * 1024, feb2025), entry("Anlage 2", true, 4096, dec2026),
        entry("gleich.vrx", false, 900, dec2026),
    };
    const struct {
        EntryOrder by;
        Qt::SortOrder order;
        QStringList expected;
    } cases[] = {
        {EntryOrder::Name, Qt::AscendingOrder,
         {"Anlage 2", "Anlage 10", "Ärger", "gleich.vrx", "groß.vrx", "klein.vrx", "mittel.vrx"}},
        {EntryOrder::Name, Qt::DescendingOrder,
         {"Ärger", "Anlage 10", "Anlage 2", "mittel.vrx", "klein.vrx", "groß.vrx", "gleich.vrx"}},
        {EntryOrder::Size, Qt::AscendingOrder,
         {"Anlage 2", "Anlage 10", "Ärger", "gleich.vrx", "klein.vrx", "mittel.vrx", "groß.vrx"}},
        {EntryOrder::Size, Qt::DescendingOrder,
         {"Ärger", "Anlage 10", "Anlage 2", "groß.vrx", "mittel.vrx", "klein.vrx", "gleich.vrx"}},
        {EntryOrder::Date, Qt::AscendingOrder,
         {"Anlage 10", "Anlage 2", "Ärger", "mittel.vrx", "gleich.vrx", "klein.vrx", "groß.vrx"}},
        {EntryOrder::Date, Qt::DescendingOrder,
         {"Ärger", "Anlage 2", "Anlage 10", "groß.vrx", "klein.vrx", "gleich.vrx", "mittel.vrx"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.by) << " " << int(c.order));
        EXPECT_EQ(names(sortedEntries(entries, c.by, c.order)), c.expected);
    }
    EXPECT_EQ(sortedNames({entry("Foto 10", false, 1, feb2025), entry("foto 2", false, 1, feb2025)}),
              (QStringList{"foto 2", "Foto 10"}));
}

// The user opens a folder on a share that holds the look, and moves on to a
// folder of his own disk before the share answers. When it answers at last,
// its folder never takes the place of the one the user moved to, neither with
// its entries nor as a folder that gave nothing.
TEST(FolderLoading, ALateAnswerNeverReplacesTheFolderTheUserMovedTo)
{
    QTemporaryDir server, local;
    ASSERT_TRUE(QDir().mkpath(server.filePath("Kunden/Alt")));
    ASSERT_TRUE(QDir().mkpath(local.filePath("Neu")));
    test::SilentMount share(test::SilentMount::Share{server.path()});
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    const QString onShare = share.mountPoint() + QStringLiteral("/Kunden");

    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the share answers late" : "the share's look gives up late");
        // Long enough for the share to answer within the look's wait, or short
        // enough for the look to give up while the user is elsewhere.
        const auto wait = answers ? std::chrono::milliseconds(30000) : std::chrono::milliseconds(300);
        FolderLoading loading(nullptr, wait);
        QStringList heard;
        share.stopAnswering();
        loading.load(onShare, [&](const FolderListing &) { heard << onShare; });
        // A second listener of the same look, asked after it, hears of its
        // end after the loading does.
        bool lookEnded = false;
        QObject listener;
        lookLater(onShare, LookFor::Entries, &listener, [&](const FolderListing &) { lookEnded = true; }, wait);
        ASSERT_TRUE(share.waitUntilHeldHere());
        loading.load(local.path(), [&](const FolderListing &) { heard << local.path(); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return loading.folder() == local.path(); }, AnswerLimitMs));
        if (answers)
            share.answerAgain();
        ASSERT_TRUE(QTest::qWaitFor([&] { return lookEnded; }, AnswerLimitMs));
        QCoreApplication::processEvents();
        EXPECT_EQ(loading.folder(), local.path());
        EXPECT_EQ(names(loading.entries()), QStringList{"Neu"});
        EXPECT_EQ(heard, QStringList{local.path()});
        share.answerAgain();
    }
}

// The folder shown, asked again while its share no longer answers, lists
// nothing: its old entries may be gone. The folder stays the one shown.
TEST(FolderLoading, TheFolderShownThatStopsAnsweringListsNothing)
{
    QTemporaryDir server;
    ASSERT_TRUE(QDir().mkpath(server.filePath("Kunden/Anlage 1")));
    test::SilentMount share(test::SilentMount::Share{server.path()});
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    const QString kunden = share.mountPoint() + QStringLiteral("/Kunden");
    FolderLoading loading(nullptr, std::chrono::milliseconds(300));
    bool listed = false;
    loading.load(kunden, [&](const FolderListing &found) { listed = found.listed; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed; }, AnswerLimitMs));
    EXPECT_EQ(names(loading.entries()), QStringList{"Anlage 1"});

    share.stopAnswering();
    std::optional<FolderListing> again;
    loading.load(kunden, [&](const FolderListing &found) { again = found; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.has_value(); }, AnswerLimitMs));
    EXPECT_FALSE(again->look.answered);
    EXPECT_EQ(loading.folder(), kunden);
    EXPECT_TRUE(loading.entries().isEmpty());
}

// A folder is made in the folder shown, on a thread of its own: made, a name
// that stands there already, and a share that holds the making, which is
// named within the wait and asked once however often the user tries again.
TEST(FolderLoading, MakesAFolderInTheFolderShown)
{
    QTemporaryDir server;
    ASSERT_TRUE(QDir().mkpath(server.filePath("Stick/Alt")));
    test::SilentMount share(test::SilentMount::Share{server.path()});
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    const QString stick = share.mountPoint() + QStringLiteral("/Stick");
    FolderLoading loading(nullptr, std::chrono::milliseconds(300));
    bool shown = false;
    loading.load(stick, [&](const FolderListing &) { shown = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, AnswerLimitMs));

    const auto made = [&](const QString &name) {
        std::optional<PlaceLook> answer;
        loading.make(name, [&](const PlaceLook &look) { answer = look; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, AnswerLimitMs));
        return answer.value_or(PlaceLook());
    };
    const PlaceLook fresh = made(QStringLiteral("Projekte 2026"));
    EXPECT_TRUE(fresh.answered);
    EXPECT_EQ(fresh.error, 0);
    EXPECT_TRUE(QFileInfo(server.filePath("Stick/Projekte 2026")).isDir());
    EXPECT_EQ(made(QStringLiteral("Alt")).error, EEXIST);

    share.stopAnswering(test::SilentMount::MakingAndWriting);
    for (int round = 0; round < 2; ++round) {
        const PlaceLook held = made(QStringLiteral("Projekte 2027"));
        EXPECT_FALSE(held.answered);
    }
    EXPECT_EQ(share.heldHere().size(), 1u);
}

// A folder whose making a share held comes once the share answers. The
// folder shown that it was made in then lists it, once however often it was
// asked for; a folder the user moved to meanwhile does not, nor does the
// folder shown that stopped answering, whose other entries are not listed.
TEST(FolderLoading, AFolderTheShareMakesLateIsListedOnlyWhereItWasMade)
{
    QTemporaryDir server, local;
    ASSERT_TRUE(QDir().mkpath(server.filePath("Stick/Alt")));
    ASSERT_TRUE(QDir().mkpath(local.filePath("Neu")));
    test::SilentMount share(test::SilentMount::Share{server.path()});
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    const QString stick = share.mountPoint() + QStringLiteral("/Stick");
    enum class Then { Stays, MovesOn, FolderStopsAnswering };
    const struct {
        Then then;
        QString name;
        QString folder;
        QStringList entries;
    } cases[] = {
        {Then::Stays, QStringLiteral("Projekte 2026"), stick, {"Alt", "Projekte 2026"}},
        {Then::MovesOn, QStringLiteral("Projekte 2027"), local.path(), {"Neu"}},
        {Then::FolderStopsAnswering, QStringLiteral("Projekte 2028"), stick, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        FolderLoading loading(nullptr, std::chrono::milliseconds(300));
        bool shown = false;
        loading.load(stick, [&](const FolderListing &found) { shown = found.listed; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, AnswerLimitMs));
        share.stopAnswering(test::SilentMount::MakingAndWriting);
        QStringList late;
        for (int round = 0; round < 2; ++round) {
            std::optional<PlaceLook> answer;
            loading.make(c.name, [&](const PlaceLook &made) { answer = made; },
                         [&](const QString &path, const PlaceLook &made) {
                             late << path;
                             EXPECT_TRUE(made.answered && made.error == 0);
                         });
            ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, AnswerLimitMs));
            EXPECT_FALSE(answer->answered);
        }
        if (c.then == Then::MovesOn) {
            loading.load(local.path(), [](const FolderListing &) {});
            ASSERT_TRUE(QTest::qWaitFor([&] { return loading.folder() == local.path(); }, AnswerLimitMs));
        } else if (c.then == Then::FolderStopsAnswering) {
            share.stopAnswering();
            std::optional<FolderListing> again;
            loading.load(stick, [&](const FolderListing &found) { again = found; });
            ASSERT_TRUE(QTest::qWaitFor([&] { return again.has_value(); }, AnswerLimitMs));
            ASSERT_FALSE(again->listed);
        }
        share.answerAgain();
        ASSERT_TRUE(QTest::qWaitFor([&] { return late.size() == 2; }, AnswerLimitMs));
        EXPECT_EQ(late, QStringList(2, stick + '/' + c.name));
        EXPECT_TRUE(QFileInfo(server.filePath("Stick/" + c.name)).isDir());
        EXPECT_EQ(loading.folder(), c.folder);
        EXPECT_EQ(sortedNames(loading.entries()), c.entries);
    }
}
