/*
 * Tests the two database classes directly, without forms: creating the tables, storing text,
 * waiting for locks, undoing failed deletions and wording errors. Most tests look at the file
 * twice, once through the class and once through a plain SQLite connection or the raw bytes, so an
 * error in the class cannot hide itself. Failures have to arrive as RendalError with a German text
 * that names the file. Every test works in its own temporary folder.
 */
#include "records/CatalogueDatabase.h"
#include "records/ClientDatabase.h"
#include "RecordsTestSupport.h"

#include "platform/Formats.h"

#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <thread>

using namespace rendal;
using namespace rendal::records;
using test::count;
using test::rawColumn;

namespace {

// A file that cannot be opened yields an empty array, so a comparison means something only once
// the file exists.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// name and SQL text of every table and index, as the file keeps them.
std::vector<std::pair<QByteArray, QByteArray>> master(const QString &path)
{
    // Opened read-only, so that looking at the file can neither create nor change it.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    // Rowid order is the order of creation, which lets the caller compare against the schema array
    // from first to last.
    SQLite::Statement st(db, "SELECT name, sql FROM sqlite_master ORDER BY rowid");
    std::vector<std::pair<QByteArray, QByteArray>> out;
    while (st.executeStep())
        out.emplace_back(st.getColumn(0).getText(), st.getColumn(1).getText());
    return out;
}

// What the file keeps of a creating statement: the statement without its ";".
QByteArray kept(const char *statement)
{
    // Relies on the statement ending in exactly one ";" with nothing after it, since one character
    // is cut off whatever it is.
    QByteArray s(statement);
    s.chop(1);
    return s;
}

// Runs each test for the client tables and for the catalogue tables. The parameter is a view of
// the schema array itself, not a copy.
class Schema : public ::testing::TestWithParam<std::span<const TableSchema>> {
protected:
    QTemporaryDir tmp;
    // Initialised from tmp, so it has to be declared after it.
    QString path = tmp.filePath("test.db");

    void open() const
    {
        // Recognises the schema by the address of its array, not by its content. The database
        // object lives only for its own branch, so the file is closed again when open() returns.
        if (GetParam().data() == ClientSchema)
            ClientDatabase db(path);
        else
            CatalogueDatabase db(path);
    }
};

} // namespace

TEST_P(Schema, FirstOpeningCreatesTheTablesWithTheirStatementsAndASecondChangesNothing)
{
    open();
    std::vector<std::pair<QByteArray, QByteArray>> expected;
    for (const TableSchema &t : GetParam()) {
        expected.emplace_back(t.name, kept(t.create));
        // The third word of "CREATE INDEX name ON ..." is the index name. Splitting at single
        // spaces means the schema text must keep exactly this spacing.
        if (t.index)
            expected.emplace_back(QByteArray(t.index).split(' ').at(2), kept(t.index));
    }
    EXPECT_EQ(master(path), expected);
    const QByteArray before = fileBytes(path);
    open();
    // Compares the whole file byte by byte, so even a rewrite with the same content in another
    // layout would show.
    EXPECT_EQ(fileBytes(path), before);
}

// Opening creates only tables that are missing and adds an index only along with its table. A file
// made elsewhere keeps the form it has.
TEST_P(Schema, ATableWithoutItsIndexStaysSoAndOtherLetterCaseCountsAsExisting)
{
    const TableSchema &first = GetParam()[0];
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(first.create);  // without its index
        // The odd single column x shows that existence is judged by name alone. SQLite ignores
        // letter case in table names, so trying to create this table again would fail.
        db.exec(QByteArray("CREATE TABLE ").append(QByteArray(GetParam()[1].name).toUpper()).append(" (x)").constData());
    }
    open();
    // the second table exists in upper case and the third has no index
    EXPECT_EQ(count(path, "SELECT count(*) FROM sqlite_master WHERE type='index'"), 0);
    // Two tables were made by hand above and the opening added the third.
    EXPECT_EQ(count(path, "SELECT count(*) FROM sqlite_master WHERE type='table'"), 3);
}

INSTANTIATE_TEST_SUITE_P(Records, Schema,
                         ::testing::Values(std::span<const TableSchema>(ClientSchema),
                                           std::span<const TableSchema>(CatalogueSchema)));

TEST(Database, TextIsStoredAsOneByteAPlaceInWindows1252AndComparesAsText)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("a.db");
    ClientDatabase db(path);
    const qint64 id = db.addClient({0, "Jürgen € Straße", "", "", "", "", ""});
    // The bytes are FC for "ü", 80 for "€" and DF for "ß". The literal is split before "e" because
    // a hex escape would take that letter as another digit.
    EXPECT_EQ(rawColumn(path, "SELECT Firma FROM Daten"), std::vector<QByteArray>{"J\xFCrgen \x80 Stra\xDF" "e"});
    // The type matters for searching: SQLite never treats a blob as equal to a text, even with the
    // same bytes.
    EXPECT_EQ(rawColumn(path, "SELECT typeof(Firma) FROM Daten"), std::vector<QByteArray>{"text"});
    EXPECT_EQ(db.clientByFirma("Jürgen € Straße"), id);
    EXPECT_EQ(db.client(id)->firma, "Jürgen € Straße");
    // a character the code page cannot hold is stored as "?"
    db.addClient({0, "Łódź", "", "", "", "", ""});
    // "Ł" and "ź" have no place in Windows-1252 while "ó" has, hence "?ód?". The search text is
    // typed here with real question marks.
    EXPECT_TRUE(db.clientByFirma("?ód?"));
}

// The file and its tables are made first, so that the second connection finds Daten to insert
// into.
TEST(Database, WaitsForAnotherProgramsWriteLockAndThenSucceeds)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("a.db");
    { ClientDatabase db(path); }
    std::promise<void> locked;
    std::thread other([&] {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        // An exclusive transaction keeps other connections from writing and, with SQLite's usual
        // rollback journal, from reading too.
        db.exec("BEGIN EXCLUSIVE");
        db.exec("INSERT INTO Daten(Firma) VALUES ('Andere')");
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        db.exec("COMMIT");
    });
    // The clock starts only once the lock is surely held. Without this wait the main thread could
    // finish before the other one begins.
    locked.get_future().wait();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NO_THROW({
        ClientDatabase db(path);
        db.addClient({0, "Muster", "", "", "", "", ""});
    });
    const auto waited = std::chrono::steady_clock::now() - start;
    other.join();
    // The lock lasts about 400 ms. Half of that is demanded, which leaves room for a main thread
    // that wakes up late.
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    EXPECT_EQ(count(path, "SELECT count(*) FROM Daten"), 2);
}

// Two kinds of failure: a path whose folder does not exist, and an existing file that is no
// database. The second must already fail in the constructor, not at the first query.
TEST(Database, AFileThatCannotBeOpenedIsNamedInGerman)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("fehlt/a.db");
    try {
        ClientDatabase db(path);
        FAIL() << "opened";
    } catch (const RendalError &e) {
        EXPECT_EQ(e.text, QStringLiteral("Fehler in der Datenbank \"%1\":\nDie Datei kann nicht geöffnet oder angelegt "
                                         "werden.").arg(path));
    }
    QFile notADatabase(tmp.filePath("b.db"));
    notADatabase.open(QIODevice::WriteOnly);
    notADatabase.write(QByteArray(2048, 'x'));
    notADatabase.close();
    try {
        CatalogueDatabase db(notADatabase.fileName());
        FAIL() << "opened";
    } catch (const RendalError &e) {
        EXPECT_TRUE(e.text.contains(notADatabase.fileName())) << e.text.toStdString();
        EXPECT_TRUE(e.text.contains("keine gültige Datenbank")) << e.text.toStdString();
    }
}

// The client has an operator, a site of that operator and a site of its own, so the deletion
// touches all three tables before the trigger stops it.
TEST(Database, AFailedStepOfACascadeLeavesEverythingAsItWas)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("a.db");
    ClientDatabase db(path);
    const qint64 client = db.addClient({0, "A", "", "", "", "", ""});
    const qint64 op = db.addOperator({0, "B", "", "", "", "", ""}, client);
    db.addOperatorSite("S", op);
    db.addClientSite("T", client);
    // a trigger makes the last step of the cascade fail
    {
        SQLite::Database raw(path.toStdString(), SQLite::OPEN_READWRITE);
        // RAISE(ABORT) undoes only the statement that fired the trigger. Rows deleted by earlier
        // steps come back only if the whole cascade runs in one transaction.
        raw.exec("CREATE TRIGGER keep BEFORE DELETE ON Daten BEGIN SELECT RAISE(ABORT, 'nein'); END");
    }
    EXPECT_THROW(db.deleteClient(client), RendalError);
    EXPECT_EQ(count(path, "SELECT count(*) FROM Daten3"), 2);
    EXPECT_EQ(count(path, "SELECT count(*) FROM Daten2"), 1);
}

// Opening succeeds because NSDaten exists by name. The row with ID 1 exists too, so the error
// comes from the missing columns and not from a missing record.
TEST(Database, AnErrorWithoutAGermanReasonSaysTheLayoutIsUnknown)
{
    // A catalogue of another program's making: its size table lacks the document columns.
    QTemporaryDir tmp;
    const QString path = tmp.filePath("AbscheiderHV.db");
    {
        SQLite::Database raw(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        raw.exec("CREATE TABLE NSDaten (ID INTEGER PRIMARY KEY, NS VARCHAR(255));"
                 "INSERT INTO NSDaten(NS) VALUES ('10');");
    }
    CatalogueDatabase db(path);
    try {
        db.size(1);
        FAIL() << "read";
    } catch (const RendalError &e) {
        EXPECT_EQ(e.text, QStringLiteral("Fehler in der Datenbank \"%1\":\nDie Datenbank hat einen unbekannten Aufbau.")
                              .arg(path));
    }
}
