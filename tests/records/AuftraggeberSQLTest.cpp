/*
 * Drives the client dialog and the main window's client, operator and site fields against a real
 * SQLite file. Each test prepares the file, calls the handlers or clicks the buttons, then
 * compares widget texts, recorded prompt messages and rows counted in the file. Daten holds
 * clients, Daten2 their operators and Daten3 sites, which belong to a client directly or to one of
 * its operators. The lists depend on each other in that order: FormShow fills the clients,
 * choosing a client fills operators and sites, and choosing an operator narrows the sites to its
 * own.
 */
#include "records/AuftraggeberSQL.h"
#include "RecordsTestSupport.h"

#include "app/Hauptfenster.h"
#include "app/Settings.h"
#include "support/TestContext.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace rendal;
using test::choose;
using test::count;
using test::texts;

namespace {

// Shared fixture: every test gets a fresh context with its own forms and works on the one file
// both forms use.
class ClientDialog : public ::testing::Test {
protected:
    // Must stay the first member, because d, f and path below are initialised from it in
    // declaration order.
    test::TestContext t;
    TAuftraggeberSQLForm *d = t.forms().AuftraggeberSQLForm;
    TForm1 *f = t.forms().Form1;
    // Asked from the dialog itself, so the tests inspect the same file the handlers write. Nothing
    // is created by asking: tests that skip useFixture start without a file.
    QString path = d->databasePath();

    // Builds the database from the SQL script before the program first opens it, so it must run
    // ahead of FormShow or any storing handler. The folder is made first because SQLite creates a
    // missing file but not a missing directory.
    void useFixture()
    {
        QDir().mkpath(companyDataFolder(*t.ctx));
        test::makeDatabase(path, RENDAL_FIXTURES "/records/Auftraggeber.sql");
    }
    // Sets the company name alone, which is enough for the storing handlers: they find an existing
    // client by this text.
    void setClient(const QString &firma) { f->AuftraggeberFirmaEdit->setText(firma); }
    // The main window's client fields in the order of the dialog's Label2 to Label7, so one
    // comparison checks the whole take-over.
    QStringList mainClient() const
    {
        return {f->AuftraggeberFirmaEdit->text(),   f->AuftraggeberAnsprechpartnerEdit->text(),
                f->AuftraggeberStrasseEdit->text(), f->AuftraggeberPLZEdit->text(),
                f->AuftraggeberOrtEdit->text(),     f->AuftraggeberTelefonEdit->text()};
    }
    // Same order of fields as mainClient, for the operator.
    QStringList mainOperator() const
    {
        return {f->BetreiberFirmaEdit->text(),   f->BetreiberAnsprechpartnerEdit->text(),
                f->BetreiberStrasseEdit->text(), f->BetreiberPLZEdit->text(),
                f->BetreiberOrtEdit->text(),     f->BetreiberTelefonEdit->text()};
    }
};

} // namespace

TEST_F(ClientDialog, FirstShowingCreatesTheFileAndThePhotoRootAndListsNothing)
{
    d->FormShow();
    EXPECT_TRUE(QFileInfo(defaultPhotoRoot(*t.ctx)).isDir());
    // sqlite_master has one row for each table and each index. Three tables and two indexes give
    // 5.
    EXPECT_EQ(count(path, "SELECT count(*) FROM sqlite_master"), 5);
    EXPECT_EQ(d->ListBox1->count(), 0);
    // isVisibleTo(d) tells whether the panel would show if the dialog did. isVisible() would be
    // false in any case here, since FormShow is called without showing the dialog.
    EXPECT_FALSE(d->sPanel1->isVisibleTo(d));
    EXPECT_FALSE(d->sPanel2->isVisibleTo(d));
}

// Follows one client from the file through list, labels and double-click into the main window,
// with umlauts surviving the whole way.
TEST_F(ClientDialog, AWindowsFileIsListedSortedChosenAndTakenOver)
{
    useFixture();
    // A marker in the operator field. It must still be there at the end, since no operator is
    // chosen.
    f->BetreiberFirmaEdit->setText("bleibt");
    d->FormShow();
    EXPECT_EQ(texts(d->ListBox1), (QStringList{"Firma", "Müller", "Müller \"Nord\""}));

    choose(d->ListBox1, "Müller");
    EXPECT_TRUE(d->sPanel1->isVisibleTo(d));
    EXPECT_EQ((QStringList{d->Label1->text(), d->Label2->text(), d->Label3->text(), d->Label4->text(),
                           d->Label5->text(), d->Label6->text(), d->Label7->text()}),
              (QStringList{"1", "Müller", "Hans Müller", "Hauptstraße 1", "50667", "Köln", "0221 12345"}));
    // Both operators of this client have the same name, so the list keeps two equal entries and
    // does not merge them.
    EXPECT_EQ(texts(d->ListBox2), (QStringList{"Shell", "Shell"}));
    EXPECT_EQ(texts(d->ListBox3), QStringList{"Waschplatz"});

    // double-click: the client alone; the click has just emptied the other choices
    emit d->ListBox1->itemDoubleClicked(d->ListBox1->currentItem());
    EXPECT_EQ(mainClient(), (QStringList{"Müller", "Hans Müller", "Hauptstraße 1", "50667", "Köln", "0221 12345"}));
    EXPECT_EQ(f->BetreiberFirmaEdit->text(), "bleibt");
    // No site was chosen, so the sample text in the site field is not replaced.
    EXPECT_EQ(f->Standortedit->text(), "z.B. Tankstelle Muster - Waschplatz");
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(t.prompt.messages.empty());
}

// Equal names can be told apart only by record ID. The second "Shell" must bring its own address,
// its own site and its own data into the main window.
TEST_F(ClientDialog, TwoOperatorsOfOneNameEachShowAndTakeOverTheirOwnRecord)
{
    useFixture();
    d->FormShow();
    choose(d->ListBox1, "Müller");
    choose(d->ListBox2, "Shell", 1);  // equal names keep the file's order: the second record
    EXPECT_TRUE(d->sPanel2->isVisibleTo(d));
    EXPECT_EQ((QStringList{d->Label13->text(), d->Label14->text(), d->Label15->text()}),
              (QStringList{"Zweitweg 2", "50669", "Köln"}));
    EXPECT_EQ(texts(d->ListBox3), QStringList{"Tankstelle Süd"});
    // Refilling the site list selects nothing, even when it holds a single entry, so the site has
    // to be chosen separately.
    EXPECT_EQ(d->ListBox3->selectedId(), std::nullopt);
    choose(d->ListBox3, "Tankstelle Süd");
    // The selected ID is the record's key in Daten3, not its row in the list: the only entry, row
    // 0, has ID 3.
    EXPECT_EQ(d->ListBox3->selectedId(), 3);
    // Starts from the sample text, so the last check passes only if sButton2Click has written the
    // site.
    f->Standortedit->setText("z.B. Tankstelle Muster - Waschplatz");
    d->sButton2Click();
    EXPECT_EQ(mainOperator(), (QStringList{"Shell", "Bernd Zweit", "Zweitweg 2", "50669", "Köln", "0221 2"}));
    EXPECT_EQ(f->Standortedit->text(), "Tankstelle Süd");
}

// The marker "bleibt" shows that the refusal comes before any field is written, and the dialog
// must not end as accepted.
TEST_F(ClientDialog, TakeOverWithoutAChosenClientChangesNothingAndSaysWhy)
{
    useFixture();
    d->FormShow();
    f->AuftraggeberFirmaEdit->setText("bleibt");
    d->sButton2Click();
    EXPECT_EQ(t.prompt.texts(), QStringList{"Bitte wählen Sie zuerst einen Auftraggeber aus der Liste aus."});
    EXPECT_EQ(f->AuftraggeberFirmaEdit->text(), "bleibt");
    EXPECT_NE(d->result(), QDialog::Accepted);
}

// Storing from the main window: what each case leaves in the file and says.
struct StoreCase {
    // Becomes the last part of the test's name. GoogleTest wants it unique in the suite and made
    // of letters and digits only.
    const char *name;
    // Texts for the main window's three fields, in UTF-8. An empty operator name means the site
    // belongs to the client itself.
    const char *client, *operatorName, *site;
    // The handler under test, called through a member pointer so that one test body serves all
    // three.
    void (TAuftraggeberSQLForm::*store)();
    const char *message;  // nullptr: none
    // The table whose rows are counted before and after the call.
    const char *table;
    int rowsAdded;
};

class Storing : public ClientDialog, public ::testing::WithParamInterface<StoreCase> {};

// Compares the difference in rows, not the total, so the cases do not depend on how many records
// the fixture brings.
TEST_P(Storing, StoresAtMostOneRecord)
{
    const StoreCase &c = GetParam();
    useFixture();
    setClient(QString::fromUtf8(c.client));
    f->BetreiberFirmaEdit->setText(QString::fromUtf8(c.operatorName));
    f->Standortedit->setText(QString::fromUtf8(c.site));
    // The table name goes into the statement as text because SQL parameters can stand for values
    // only, not for names.
    const QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(c.table);
    const int before = count(path, sql.toUtf8().constData());
    (d->*c.store)();
    EXPECT_EQ(count(path, sql.toUtf8().constData()) - before, c.rowsAdded);
    // The complete list of messages is compared, so an unexpected extra message fails the case as
    // well. A case without a message expects an empty list.
    EXPECT_EQ(t.prompt.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
}

// Only clients are kept unique, by exact spelling: "Müller" is refused while "MÜLLER" is added.
// Operators may repeat, so a second "Shell" for "Firma" adds a row. An operator or site needs its
// client stored first, and a site with an operator name needs that operator too, otherwise nothing
// is written.
INSTANTIATE_TEST_SUITE_P(
    Records, Storing,
    ::testing::Values(
        StoreCase{"ClientTwice", "Müller", "", "", &TAuftraggeberSQLForm::Datensatzerstellen,
                  "Ein Datensatz mit dieser Firmenbezeichnung existiert bereits!", "Daten", 0},
        StoreCase{"ClientInOtherLetterCase", "MÜLLER", "", "", &TAuftraggeberSQLForm::Datensatzerstellen, nullptr,
                  "Daten", 1},
        StoreCase{"ClientWithQuotes", "Schmidt \"Süd\"", "", "", &TAuftraggeberSQLForm::Datensatzerstellen, nullptr,
                  "Daten", 1},
        StoreCase{"ClientNamedLikeAColumn", "Name", "", "", &TAuftraggeberSQLForm::Datensatzerstellen, nullptr,
                  "Daten", 1},
        StoreCase{"OperatorWithoutClient", "Unbekannt", "Shell", "", &TAuftraggeberSQLForm::BetreiberDatensatzerstellen,
                  "Es existiert noch kein Datensatz mit dem obigen Auftraggeber", "Daten2", 0},
        StoreCase{"OperatorTwice", "Firma", "Shell", "", &TAuftraggeberSQLForm::BetreiberDatensatzerstellen, nullptr,
                  "Daten2", 1},
        StoreCase{"SiteWithoutClient", "Unbekannt", "", "Halle", &TAuftraggeberSQLForm::StandortDAtensatzerstellen,
                  "Es existiert noch kein Datensatz mit dem obigen Auftraggeber", "Daten3", 0},
        StoreCase{"SiteOfAnOperatorNotStored", "Firma", "Aral", "Halle",
                  &TAuftraggeberSQLForm::StandortDAtensatzerstellen,
                  "Es existiert noch kein Datensatz mit dem obigen Betreiber", "Daten3", 0}),
    [](const auto &info) { return std::string(info.param.name); });

// The operator field decides the owner of a new site: left alone, the site goes to the client;
// with "Shell" in it, to that client's operator.
TEST_F(ClientDialog, ASiteIsListedWhereItWasStored)
{
    useFixture();
    setClient("Firma");
    f->Standortedit->setText("Eigener Platz");
    d->StandortDAtensatzerstellen();
    // "Müller" has operators called "Shell" too, so the lookup must be limited to the operators of
    // "Firma". The final list proves it was.
    f->BetreiberFirmaEdit->setText("Shell");
    f->Standortedit->setText("Platz des Betreibers");
    d->StandortDAtensatzerstellen();
    d->FormShow();
    choose(d->ListBox1, "Firma");
    EXPECT_EQ(texts(d->ListBox3), (QStringList{"Eigener Platz", "Waschplatz"}));
    // the operator of that client, not one of the same name of another client
    choose(d->ListBox2, "Shell");
    EXPECT_EQ(texts(d->ListBox3), (QStringList{"Halle 7", "Platz des Betreibers"}));
}

// Covers names with quotation marks and a name equal to a column's. SQLite reads a double-quoted
// word as a column if one of that name exists, so "Firma" is found correctly only when it is
// treated as a value.
TEST_F(ClientDialog, ValuesThatBrokeTheStatementsAreStoredAndFoundAsThemselves)
{
    useFixture();
    d->FormShow();
    choose(d->ListBox1, "Müller \"Nord\"");
    EXPECT_EQ(d->Label3->text(), "Eva Nord");
    choose(d->ListBox1, "Firma");  // no longer compares the column with itself
    EXPECT_EQ(d->Label3->text(), "Name");
    EXPECT_EQ(texts(d->ListBox2), QStringList{"Shell"});
    // ID 2 confirms that the record of "Firma" was found and not the first row of the table, which
    // is "Müller" with ID 1.
    EXPECT_EQ(d->Label1->text(), "2");
}

// Clicks twice, refusing first and agreeing then, so the same choice shows both outcomes.
TEST_F(ClientDialog, DeletingAClientTakesItsOperatorsAndAllTheirSitesAndRefillsTheClients)
{
    useFixture();
    d->FormShow();
    choose(d->ListBox1, "Müller");
    // Only one answer is queued, for the first click. The second click falls back to the prompt's
    // default, which lets the deletion go ahead.
    t.prompt.answers = {MsgButton::No};
    d->sButton1Click();
    EXPECT_EQ(count(path, "SELECT count(*) FROM Daten"), 3);
    d->sButton1Click();
    EXPECT_EQ(t.prompt.texts(), (QStringList{"Aufraggeber wirklich löschen?", "Aufraggeber wirklich löschen?"}));
    EXPECT_EQ(count(path, "SELECT count(*) FROM Daten WHERE ID=1"), 0);
    // Of three operators two belonged to "Müller", so only the one of "Firma" is left.
    EXPECT_EQ(count(path, "SELECT count(*) FROM Daten2"), 1);
    EXPECT_EQ(count(path, "SELECT count(*) FROM Daten3"), 2);  // the other client's site and its operator's
    EXPECT_EQ(texts(d->ListBox1), (QStringList{"Firma", "Müller \"Nord\""}));
    EXPECT_EQ(d->ListBox2->count(), 0);
    EXPECT_EQ(d->ListBox3->count(), 0);
    EXPECT_EQ(d->Label2->text(), "Müller");  // the panels keep their texts
}

// Deletes by ID where names repeat, and afterwards the lists show the records of all clients, no
// longer those of one.
TEST_F(ClientDialog, DeletingAnOperatorOrASiteTouchesOnlyTheChosenRecordAndListsAll)
{
    useFixture();
    d->FormShow();
    choose(d->ListBox1, "Müller");
    choose(d->ListBox2, "Shell");
    // Read before the deletion, because the refilled list no longer holds this entry.
    const qint64 chosen = *d->ListBox2->selectedId();
    d->sButton4Click();
    EXPECT_EQ(t.prompt.lastText(), "Betreiber wirklich löschen?");
    EXPECT_EQ(count(path, "SELECT count(*) FROM Daten2"), 2);
    EXPECT_EQ(count(path, QStringLiteral("SELECT count(*) FROM Daten3 WHERE Betreiber_ID=%1").arg(chosen)
                              .toUtf8().constData()), 0);
    EXPECT_EQ(texts(d->ListBox2), (QStringList{"Shell", "Shell"}));  // every client's operators
    EXPECT_EQ(d->ListBox3->count(), 0);

    // Choosing a client narrows the site list again. Both clients have a "Waschplatz", and only
    // the one of "Firma" may go.
    choose(d->ListBox1, "Firma");
    choose(d->ListBox3, "Waschplatz");
    d->sButton3Click();
    EXPECT_EQ(t.prompt.lastText(), "Standort wirklich löschen?");
    EXPECT_EQ(count(path, "SELECT count(*) FROM Daten3 WHERE Standort='Waschplatz'"), 1);
    EXPECT_EQ(count(path, "SELECT count(*) FROM Daten3 WHERE ID=1"), 1);  // the other client's
    EXPECT_EQ(texts(d->ListBox3), (QStringList{"Halle 7", "Tankstelle Süd", "Waschplatz"}));
}

TEST_F(ClientDialog, DeletesWithoutAChoiceAskNothing)
{
    useFixture();
    d->FormShow();
    d->sButton1Click();
    d->sButton4Click();
    d->sButton3Click();
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_EQ(count(path, "SELECT count(*) FROM Daten"), 3);
}

// Works without fixture and without showing the dialog: the first storing creates folder, file and
// tables by itself.
TEST_F(ClientDialog, StoresFromTheMainWindowAfterItsQuestion)
{
    f->AuftraggeberFirmaEdit->setText("Jürgen");
    f->Button3->click();
    EXPECT_EQ(t.prompt.texts(), QStringList{"Soll der Auftraggeber der Datenbank hinzugefügt werden?"});
    // Compares raw bytes: the "ü" is stored as the single Windows-1252 byte FC, not as two bytes
    // of UTF-8.
    EXPECT_EQ(test::rawColumn(path, "SELECT Firma FROM Daten"), std::vector<QByteArray>{"J\xFCrgen"});
    f->Standortedit->setText("z.B. Tankstelle Muster - Waschplatz");
    f->Standortedit->setText("Halle 1");
    f->Button5->click();
    // The file was empty before "Jürgen" was stored, so that client has ID 1.
    EXPECT_EQ(count(path, "SELECT count(*) FROM Daten3 WHERE Auftraggeber_ID=1"), 1);
}

TEST_F(ClientDialog, ADatabaseErrorIsShownInGermanAndTheHandlerEnds)
{
    QDir().mkpath(companyDataFolder(*t.ctx));
    QFile bad(path);
    bad.open(QIODevice::WriteOnly);
    // Bytes without an SQLite header. SQLite notices this when it first reads the file, not when
    // it opens it.
    bad.write(QByteArray(4096, 'x'));
    bad.close();
    f->AuftraggeberFirmaEdit->setText("Muster");
    f->Button3->click();
    // Must hold before messages[1] is read. The first message is the question whether to store,
    // the second the error.
    ASSERT_EQ(t.prompt.messages.size(), 2u);
    EXPECT_EQ(t.prompt.messages[1].icon, MsgIcon::Error);
    EXPECT_TRUE(t.prompt.messages[1].text.contains(path));
}
