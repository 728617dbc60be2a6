/*
 * Checks the catalogue window for manufacturers, types and sizes against a real SQLite file and a
 * real documents folder. A test fills the six edit fields, calls a button's method and then
 * compares the tables, the stored PDFs, the three lists and the messages shown. The lists depend
 * on one another, so a test chooses manufacturer, type and size in that order. A PDF is picked
 * first and gets its stored name and its database entry when "Neu" or "Ändern" saves. File picks
 * and answers are queued in the test prompt before the button that asks for them. The last test
 * leaves the window aside and checks what the program's start puts in place.
 */
#include "records/AbscheiderDatenbank.h"
#include "RecordsTestSupport.h"

#include "app/Hauptfenster.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "calc/UeberhoehungKompaktanlage.h"
#include "capture/Fettabscheider.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "capture/DocumentViewer.h"
#include "capture/PDFAnzeige.h"
#include "records/CatalogueDatabase.h"
#include "support/TestContext.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace rendal;
using records::CatalogueDatabase;
using test::choose;
using test::count;
using test::texts;

namespace {

// GoogleTest builds a new fixture for each test, so record IDs start at 1 again and expectations
// such as "1/2" can name them outright.
class Catalogue : public ::testing::Test {
protected:
    // The order of these members matters: they are initialised from top to bottom, d is taken from
    // t, path from d, and docs again from t.
    test::TestContext t;
    TAbscheiderDatenbankForm *d = t.forms().AbscheiderDatenbankForm;
    QString path = d->databasePath();
    QString docs = companyDataFolder(*t.ctx) + "/RUDErazoderoz";

    // SQLite creates a missing database file but not a missing folder, and many tests add entries
    // before the first FormShow.
    void SetUp() override { QDir().mkpath(companyDataFolder(*t.ctx)); }

    // Fills the fields from the first one on and empties the rest, so {"ACO", "T1", "10"} leaves
    // fields 4 to 6 blank. More than six values would run past the array.
    void edits(const std::vector<const char *> &values)
    {
        QLineEdit *all[] = {d->sEdit1, d->sEdit2, d->sEdit3, d->sEdit4, d->sEdit5, d->sEdit6};
        int i = 0;
        for (const char *v : values)
            all[i++]->setText(QString::fromUtf8(v));
        // Goes on from where the first loop stopped. "Neu" leaves its entry on screen, so without
        // this the values of the previous entry would slip into the next one.
        for (; i < 6; ++i)
            all[i]->clear();
    }
    // A new entry through "Neu".
    void add(const std::vector<const char *> &values)
    {
        // Calls the button's method directly, so an entry is stored whether or not the button is
        // enabled at that moment.
        edits(values);
        d->sButton3Click();
    }
    int records() const
    {
        // Sums all three tables, so a half-stored entry shows as well. One complete first entry
        // counts 3: a manufacturer, a type and a size.
        return count(path, "SELECT (SELECT count(*) FROM HerstellerDaten) + (SELECT count(*) FROM "
                           "TypenbezeichnungDaten) + (SELECT count(*) FROM NSDaten)");
    }
    // Writes a file into the test's temporary folder and returns its path, ready to be queued as a
    // file answer. Different contents let a test tell later which file was copied where.
    QString pdf(const QString &name, const QByteArray &content = "%PDF-1.4 Zulassung")
    {
        const QString p = t.tmp.filePath(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return p;
    }
    // A file that cannot be opened reads as empty, so comparing with a non-empty content also
    // proves that the file exists.
    static QByteArray read(const QString &p)
    {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Gives one element per row, so an expected vector fixes the number of rows as well as their
    // values.
    std::vector<QByteArray> column(const char *sql) const { return test::rawColumn(path, sql); }
};

} // namespace

TEST_F(Catalogue, ShowingCreatesTheFileAndTheDocumentsFolderAndOffersTakeOverOnlyToACaller)
{
    d->FormShow();
    EXPECT_TRUE(QFileInfo(docs).isDir());
    EXPECT_EQ(d->documentsFolder, docs);
    // As many as the three tables and two indexes that the start-up test counts in the copied
    // master.
    EXPECT_EQ(count(path, "SELECT count(*) FROM sqlite_master"), 5);
    EXPECT_FALSE(d->sButton2->isEnabled());
    // Nothing is chosen or picked yet, so the buttons that need an entry or a document are off.
    for (QPushButton *b : {d->sButton1, d->sButton4, d->sButton6, d->sButton7, d->sButton8, d->sButton9,
                           d->sButton12, d->sButton13})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // The caller sets its flag before the window shows; hence the second FormShow before the
    // button is looked at.
    d->compactCaller = true;
    d->FormShow();
    EXPECT_TRUE(d->sButton2->isEnabled());
}

TEST_F(Catalogue, NeuStoresAWholeEntryWithItsApprovalAndKeepsItOnScreen)
{
    d->FormShow();
    add({"Zeta", "Z1", "3"});
    // The extension is in capitals on purpose: the stored name below ends in ".pdf" all the same.
    t.prompt.fileAnswers = {pdf("zulassung.PDF")};
    d->sButton10Click();
    // The document can be shown and removed as soon as it is picked, before any entry holds it.
    EXPECT_TRUE(d->sButton8->isEnabled());
    EXPECT_TRUE(d->sButton12->isEnabled());
    add({"ACO / Passavant", "Oleopator \"G\"", "10", "Z-54.6-123", "4", "300"});
    EXPECT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();
    // Manufacturer, type and size are joined with "_", and the slash and each quote become "_"
    // too. The closing quote and the joining "_" therefore give the two underscores before 10.
    const QString stored = "ACO _ Passavant_Oleopator _G__10_DiBt.pdf";
    EXPECT_EQ(read(docs + "/" + stored), "%PDF-1.4 Zulassung");
    // In SQL, joining with NULL gives NULL. The match therefore also shows that the missing
    // InfoPDF is stored as empty text.
    EXPECT_EQ(column("SELECT DiBtPDF || '|' || InfoPDF || '|' || DiBt || '|' || Oel FROM NSDaten WHERE NS='10'"),
              std::vector<QByteArray>{stored.toUtf8() + "||Z-54.6-123|300"});
    // After storing, the path points to the copy in the documents folder and no longer to the file
    // picked.
    EXPECT_EQ(d->approvalPath, docs + "/" + stored);
    EXPECT_EQ(texts(d->ListBox1), (QStringList{"ACO / Passavant", "Zeta"}));
    // The manufacturer is left unselected although type and size are current, so "Ändern" needs a
    // manufacturer chosen first.
    EXPECT_EQ(d->ListBox1->selectedId(), std::nullopt);
    EXPECT_EQ(d->ListBox2->currentItem()->text(), "Oleopator \"G\"");
    EXPECT_EQ(d->ListBox3->currentItem()->text(), "10");
    EXPECT_TRUE(d->sButton4->isEnabled());
    EXPECT_TRUE(d->sButton7->isEnabled());
}

struct NeuCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    std::vector<const char *> edits;
    const char *message;
};

class NeuRefusal : public Catalogue, public ::testing::WithParamInterface<NeuCase> {};

TEST_P(NeuRefusal, SaysWhyAndStoresNothing)
{
    add({"ACO", "T1", "10"});
    // Taken after the first entry is stored, so it is 3. The single message expected below also
    // proves that this first "Neu" went through silently.
    const int before = records();
    add(GetParam().edits);
    EXPECT_EQ(t.prompt.texts(), QStringList{QString::fromUtf8(GetParam().message)});
    EXPECT_EQ(records(), before);
}

// The cases run against a catalogue holding ACO, T1, 10. They fix which message wins: a missing
// manufacturer is named before anything else, and a known one without a type gets the
// manufacturer's message as well. "Neu GmbH" alone is refused for its missing type, and the count
// shows that the new manufacturer is not left behind.
INSTANTIATE_TEST_SUITE_P(
    Records, NeuRefusal,
    ::testing::Values(
        NeuCase{"AllEmpty", {}, "Ein Datensatz mit diesem Hersteller existiert bereits, bzw. es wurde kein Hersteller angegeben"},
        NeuCase{"OnlyAnExistingManufacturer", {"ACO"},
                "Ein Datensatz mit diesem Hersteller existiert bereits, bzw. es wurde kein Hersteller angegeben"},
        NeuCase{"OnlyANewManufacturer", {"Neu GmbH"},
                "Ein Datensatz mit dieser Typenbezeichnung existiert bereits, bzw. es wurde keine Bezeichnung angegeben"},
        NeuCase{"AnExistingSize", {"ACO", "T1", "10"}, "Ein Datensatz mit dieser Nenngröße existiert bereits"},
        NeuCase{"NoManufacturerName", {"", "T9", "10"},
                "Ein Datensatz mit diesem Hersteller existiert bereits, bzw. es wurde kein Hersteller angegeben"},
        NeuCase{"NoDesignation", {"Neu GmbH", "", "10"},
                "Ein Datensatz mit dieser Typenbezeichnung existiert bereits, bzw. es wurde keine Bezeichnung angegeben"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Catalogue, NeuWithAnEmptySizeStoresTheTypeAndOneEmptySize)
{
    add({"ACO", "T1", "10"});
    add({"ACO", "T2"});
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_EQ(count(path, "SELECT count(*) FROM HerstellerDaten"), 1);
    // The second type has ID 2. Its size row is written with empty text, not NULL, which NS=''
    // would not match.
    EXPECT_EQ(count(path, "SELECT count(*) FROM NSDaten WHERE NS='' AND Typ_ID=2"), 1);
}

TEST_F(Catalogue, ADesignationSharedByTwoManufacturersIsOneType)
{
    add({"ACO", "Coalisator", "10"});
    add({"Mall", "Coalisator", "15"});
    EXPECT_EQ(count(path, "SELECT count(*) FROM TypenbezeichnungDaten"), 1);
    // Read as type 1, manufacturer 2: the size row names its own manufacturer, since the shared
    // type cannot tell ACO from Mall.
    EXPECT_EQ(column("SELECT Typ_ID || '/' || Hersteller_ID FROM NSDaten WHERE NS='15'"),
              std::vector<QByteArray>{"1/2"});
    d->FormShow();
    choose(d->ListBox1, "ACO");
    choose(d->ListBox2, "Coalisator");
    // The sizes are listed by type alone, so Mall's 15 appears although ACO was chosen.
    EXPECT_EQ(texts(d->ListBox3), (QStringList{"10", "15"}));
}

TEST_F(Catalogue, ListsSortNamesButKeepSizesInRecordOrder)
{
    // This order is neither numeric (3, 10, 20) nor alphabetical (10, 20, 3), so the list can show
    // it again only by following the records.
    for (const char *ns : {"20", "3", "10"})
        add({"mall", "b-Typ", ns});
    add({"ACO", "A-Typ", "6"});
    add({"Ölfrei", "c", "1"});
    d->FormShow();
    // "mall" was stored first, yet ACO leads the list.
    EXPECT_EQ(texts(d->ListBox1), (QStringList{"ACO", "mall", "Ölfrei"}));
    choose(d->ListBox1, "mall");
    EXPECT_EQ(d->sEdit1->text(), "mall");
    choose(d->ListBox2, "b-Typ");
    EXPECT_EQ(texts(d->ListBox3), (QStringList{"20", "3", "10"}));
}

TEST_F(Catalogue, ChoosingASizeShowsItsValuesAndDocuments)
{
    add({"ACO", "T1", "10", "Z-1", "4", "300"});
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        // Writes the name with no such file in the folder: the path and the enabled buttons below
        // follow from the record alone. The braces close this connection before the window reads
        // the table.
        db.exec("UPDATE NSDaten SET InfoPDF='ACO_T1_10_Info.pdf'");
    }
    d->FormShow();
    choose(d->ListBox1, "ACO");
    choose(d->ListBox2, "T1");
    choose(d->ListBox3, "10");
    EXPECT_EQ((QStringList{d->sEdit1->text(), d->sEdit2->text(), d->sEdit3->text(), d->sEdit4->text(),
                           d->sEdit5->text(), d->sEdit6->text()}),
              (QStringList{"ACO", "T1", "10", "Z-1", "4", "300"}));
    // An empty name must give an empty path, not the bare documents folder.
    EXPECT_EQ(d->approvalPath, "");
    EXPECT_EQ(d->infoPath, docs + "/ACO_T1_10_Info.pdf");
    EXPECT_FALSE(d->sButton8->isEnabled());
    EXPECT_TRUE(d->sButton9->isEnabled());
    EXPECT_TRUE(d->sButton13->isEnabled());
    EXPECT_TRUE(d->sButton7->isEnabled());
    // a manufacturer click empties what lies below it
    choose(d->ListBox1, "ACO");
    // Type and document go blank and their buttons go off, so nothing can act on the size chosen
    // before.
    EXPECT_EQ(d->sEdit2->text(), "");
    EXPECT_EQ(d->infoPath, "");
    EXPECT_FALSE(d->sButton9->isEnabled());
    EXPECT_FALSE(d->sButton4->isEnabled());
    EXPECT_FALSE(d->sButton7->isEnabled());
}

TEST_F(Catalogue, DeletingASizeOfTwoTypesOfOneValueRemovesOnlyTheChosenOne)
{
    add({"ACO", "T1", "10"});
    // Both types have a size 10, so a deletion by value instead of by record would take both rows.
    add({"ACO", "T2", "10"});
    d->FormShow();
    choose(d->ListBox1, "ACO");
    choose(d->ListBox2, "T2");
    choose(d->ListBox3, "10");
    d->sButton7Click();
    // No answer is queued and the deletion still goes through: the test prompt agrees unless told
    // otherwise.
    EXPECT_EQ(t.prompt.lastText(), "Nenngröße und alle damit verbundenen Daten (DiBt, Schicht, etc) wirklich löschen?");
    EXPECT_EQ(column("SELECT Typ_ID FROM NSDaten"), std::vector<QByteArray>{"1"});
    EXPECT_EQ(texts(d->ListBox3), QStringList{"10"});  // every size of the catalogue
}

TEST_F(Catalogue, DeletingAManufacturerTakesItsTypesAndSizesAndLeavesTheDocuments)
{
    // Belongs to the first entry below, ACO T1 10, whose stored copy is looked for at the end.
    t.prompt.fileAnswers = {pdf("a.pdf")};
    d->FormShow();
    d->sButton10Click();
    add({"ACO", "T1", "10"});
    add({"ACO", "T2", "6"});
    add({"Mall", "T1", "15"});  // a size of ACO's type naming Mall
    add({"Mall", "M1", "20"});
    d->FormShow();
    choose(d->ListBox1, "Mall");
    d->sButton1Click();
    EXPECT_EQ(t.prompt.lastText(), "Es werden ALLE dem Hersteller zugehörigen Typen und Nenngrößen gelöscht! Möchten "
                                   "Sie den Hersteller wirklich entfernen?");
    // Mall loses 20, which lies under its own type M1, and also 15, which lies under ACO's T1 but
    // names Mall. T1 itself stays.
    EXPECT_EQ(column("SELECT NS FROM NSDaten"), (std::vector<QByteArray>{"10", "6"}));
    EXPECT_EQ(column("SELECT Bezeichnung FROM TypenbezeichnungDaten"), (std::vector<QByteArray>{"T1", "T2"}));
    EXPECT_EQ(texts(d->ListBox1), QStringList{"ACO"});
    EXPECT_EQ(d->ListBox2->count(), 0);
    choose(d->ListBox1, "ACO");
    d->sButton1Click();
    EXPECT_EQ(records(), 0);
    // Deleting removes records, not files, so the PDF remains although no entry names it any more.
    EXPECT_TRUE(QFileInfo::exists(docs + "/ACO_T1_10_DiBt.pdf"));
}

TEST_F(Catalogue, AfterDeletingATypeEveryTypeAndSizeIsListed)
{
    add({"ACO", "T1", "10"});
    add({"ACO", "T2", "6"});
    add({"Mall", "M1", "20"});
    d->FormShow();
    choose(d->ListBox1, "ACO");
    choose(d->ListBox2, "T1");
    d->sButton4Click();
    EXPECT_EQ(t.prompt.lastText(), "Es werden ALLE dem Typ zugehörigen Nenngrößen gelöscht! Möchten Sie die "
                                   "Typenbezeichnung wirklich entfernen?");
    // The lists are no longer narrowed to ACO after the deletion, so Mall's M1 and its size 20
    // appear too.
    EXPECT_EQ(texts(d->ListBox2), (QStringList{"M1", "T2"}));
    EXPECT_EQ(texts(d->ListBox3), (QStringList{"6", "20"}));
}

TEST_F(Catalogue, AendernChangesOnlyTheChosenRecordsEvenWhereNamesRepeat)
{
    add({"ACO", "T1", "10"});
    {
        // a file from elsewhere: two manufacturers of one name
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        // The second ACO has no types, so a change made by name instead of by ID would rename
        // both.
        db.exec("INSERT INTO HerstellerDaten(Hersteller) VALUES ('ACO')");
    }
    d->FormShow();
    choose(d->ListBox1, "ACO", 0);
    choose(d->ListBox2, "T1");
    choose(d->ListBox3, "10");
    // Tab changes no text and must not enable "Ändern"; the typed 5 must, and it also puts the oil
    // value 5 into the empty field.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(d->sEdit6, &tab);
    EXPECT_FALSE(d->sButton6->isEnabled());
    QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
    QApplication::sendEvent(d->sEdit6, &five);
    EXPECT_TRUE(d->sButton6->isEnabled());
    d->sEdit1->setText("ACO Tiefbau");
    d->sEdit2->setText("T1 neu");
    d->sEdit3->setText("12");
    d->sButton6Click();
    // Sorted by ID, the result shows that the first ACO was renamed and its namesake left alone.
    EXPECT_EQ(column("SELECT Hersteller FROM HerstellerDaten ORDER BY ID"),
              (std::vector<QByteArray>{"ACO Tiefbau", "ACO"}));
    EXPECT_EQ(column("SELECT NS || '/' || Oel FROM NSDaten"), std::vector<QByteArray>{"12/5"});
    EXPECT_EQ(column("SELECT Bezeichnung FROM TypenbezeichnungDaten"), std::vector<QByteArray>{"T1 neu"});
    EXPECT_EQ(texts(d->ListBox1), (QStringList{"ACO", "ACO Tiefbau"}));
    EXPECT_EQ(texts(d->ListBox3), QStringList{"12"});
    EXPECT_FALSE(d->sButton6->isEnabled());
}

TEST_F(Catalogue, AendernWithoutAChosenManufacturerChangesNothingAndSaysWhy)
{
    // The entry stays in the fields after "Neu", but no manufacturer is selected, which is the
    // state this test needs.
    add({"ACO", "T1", "10"});
    d->sEdit1->setText("Anders");
    d->sButton6Click();
    EXPECT_EQ(t.prompt.texts(), QStringList{"Bitte wählen Sie zuerst einen Hersteller aus der Liste aus."});
    EXPECT_EQ(column("SELECT Hersteller FROM HerstellerDaten"), std::vector<QByteArray>{"ACO"});
}

TEST_F(Catalogue, SavingAnUnchangedEntryLeavesItsDocumentIntactAndRemovingOneStoresNoName)
{
    d->FormShow();
    // The answers are used in order: button 10 takes the first as approval, button 11 the second
    // as info document.
    t.prompt.fileAnswers = {pdf("z.pdf", "Zulassung"), pdf("i.pdf", "Info")};
    d->sButton10Click();
    d->sButton11Click();
    add({"ACO", "T1", "10"});
    choose(d->ListBox1, "ACO");
    choose(d->ListBox2, "T1");
    choose(d->ListBox3, "10");
    // Source and target are the same file here, so clearing the target before copying would
    // destroy the document.
    d->sButton6Click();  // the documents already lie under their names
    EXPECT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();
    EXPECT_EQ(read(docs + "/ACO_T1_10_DiBt.pdf"), "Zulassung");
    EXPECT_EQ(read(docs + "/ACO_T1_10_Info.pdf"), "Info");

    choose(d->ListBox1, "ACO");
    choose(d->ListBox2, "T1");
    choose(d->ListBox3, "10");
    // The first click is answered with No and must leave the link in place; the second, answered
    // with Yes, removes it.
    t.prompt.answers = {MsgButton::No, MsgButton::Yes};
    d->sButton12Click();
    EXPECT_TRUE(d->sButton8->isEnabled());
    d->sButton12Click();
    EXPECT_EQ(t.prompt.lastText(), "Möchten Sie diese PDF-Verknüpfung wirklich löschen?");
    EXPECT_FALSE(d->sButton8->isEnabled());
    EXPECT_FALSE(d->sButton12->isEnabled());
    // The removal reaches the database only with this save. The approval's name becomes empty
    // text, while the info document keeps its own.
    d->sButton6Click();
    EXPECT_EQ(column("SELECT DiBtPDF || '|' || InfoPDF FROM NSDaten"),
              std::vector<QByteArray>{"|ACO_T1_10_Info.pdf"});
    EXPECT_TRUE(QFileInfo::exists(docs + "/ACO_T1_10_DiBt.pdf"));
}

// Names that join to one file name: each entry keeps its own documents, and an
// entry that stores its document again replaces only its own file.
struct JoinedAlike {
    const char *name;
    // Manufacturer, type and size in that order; the helpers below read indexes 0 to 2, so at
    // least three values are needed.
    std::vector<const char *> first, second;
};

class DocumentsOfNamesJoinedAlike : public Catalogue, public ::testing::WithParamInterface<JoinedAlike> {
protected:
    // The stored file name of the size of that entry and what that file holds.
    std::pair<QString, QByteArray> document(const std::vector<const char *> &entry, const char *column)
    {
        CatalogueDatabase db(path);
        // Finds the entry by type and size without its manufacturer. That is enough because the
        // two entries of a case differ in their type, if only by letter case.
        const auto type = db.typeByDesignation(QString::fromUtf8(entry[1]));
        const auto size = type ? db.sizeInType(QString::fromUtf8(entry[2]), *type) : std::nullopt;
        // A missing entry returns a marker name, so the comparison fails readably instead of
        // reading an empty optional.
        if (!size)
            return {"<kein Eintrag>", {}};
        const auto record = db.size(*size);
        const QString name = QByteArray(column) == "DiBtPDF" ? record->dibtPdf : record->infoPdf;
        return {name, read(docs + "/" + name)};
    }
    // The order is fixed: choosing a manufacturer empties the type and size below it.
    void chooseEntry(const std::vector<const char *> &entry)
    {
        choose(d->ListBox1, QString::fromUtf8(entry[0]));
        choose(d->ListBox2, QString::fromUtf8(entry[1]));
        choose(d->ListBox3, QString::fromUtf8(entry[2]));
    }
};

TEST_P(DocumentsOfNamesJoinedAlike, KeepTheirOwnDocuments)
{
    const JoinedAlike &c = GetParam();
    d->FormShow();
    // All the contents differ, so a document that ended up under the wrong entry is recognised by
    // its text.
    t.prompt.fileAnswers = {pdf("erste.pdf", "Zulassung 1"), pdf("erste-info.pdf", "Info 1")};
    d->sButton10Click();
    d->sButton11Click();
    add(c.first);
    t.prompt.fileAnswers = {pdf("zweite.pdf", "Zulassung 2"), pdf("zweite-info.pdf", "Info 2")};
    d->sButton10Click();
    d->sButton11Click();
    add(c.second);
    ASSERT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();

    const auto [firstName, firstContent] = document(c.first, "DiBtPDF");
    const auto [secondName, secondContent] = document(c.second, "DiBtPDF");
    EXPECT_EQ(firstContent, "Zulassung 1");
    EXPECT_EQ(secondContent, "Zulassung 2");
    // Compared in lower case, because a file system that ignores case would treat aco_T_1 and
    // ACO_t_1 as one file.
    EXPECT_NE(firstName.toLower(), secondName.toLower());
    EXPECT_EQ(document(c.first, "InfoPDF").second, "Info 1");
    EXPECT_EQ(document(c.second, "InfoPDF").second, "Info 2");

    // Each entry saved again keeps its name; one storing a new approval
    // replaces its own file and no other.
    chooseEntry(c.first);
    d->sButton6Click();
    chooseEntry(c.second);
    t.prompt.fileAnswers = {pdf("neu.pdf", "Zulassung 2 neu")};
    d->sButton10Click();
    d->sButton6Click();
    EXPECT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();
    EXPECT_EQ(document(c.first, "DiBtPDF"), std::make_pair(firstName, QByteArray("Zulassung 1")));
    EXPECT_EQ(document(c.second, "DiBtPDF"), std::make_pair(secondName, QByteArray("Zulassung 2 neu")));
    // Two documents for each of two entries. A fifth file would mean that a save had left a spare
    // copy behind.
    EXPECT_EQ(QDir(docs).entryList(QDir::Files).size(), 4);
}

// In the first case both entries join to A_B_C_10, in the second both to X_Y_Z_1. In the third the
// names differ by capitals alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentsOfNamesJoinedAlike,
    ::testing::Values(JoinedAlike{"UnderscoreMovesBetweenNames", {"A_B", "C", "10"}, {"A", "B_C", "10"}},
                      JoinedAlike{"SlashBecomesUnderscore", {"X", "Y/Z", "1"}, {"X", "Y_Z", "1"}},
                      JoinedAlike{"LetterCaseOnly", {"aco", "T", "1"}, {"ACO", "t", "1"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Catalogue, EntriesThatShareOneDocumentFromAnOlderCatalogueGetTheirOwnWhenStoredAgain)
{
    // Written by a program that let two entries share "A_B_C_10_DiBt.pdf".
    add({"A_B", "C", "10"});
    add({"A", "B_C", "10"});
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        // Has no WHERE, so both rows get the same document name, although "Neu" stored them
        // without any document.
        db.exec("UPDATE NSDaten SET DiBtPDF='A_B_C_10_DiBt.pdf'");
    }
    // The window has not been shown yet, so the folder may be missing, and QFile::copy does not
    // create one.
    QDir().mkpath(docs);
    QFile::copy(pdf("alt.pdf", "geteilt"), docs + "/A_B_C_10_DiBt.pdf");
    d->FormShow();
    choose(d->ListBox1, "A");
    choose(d->ListBox2, "B_C");
    choose(d->ListBox3, "10");
    t.prompt.fileAnswers = {pdf("neu.pdf", "eigene")};
    d->sButton10Click();
    d->sButton6Click();
    // The shared file must survive for the other entry, so the new approval goes to a name ending
    // in "_2" and only the second record points there.
    EXPECT_EQ(read(docs + "/A_B_C_10_DiBt.pdf"), "geteilt");
    EXPECT_EQ(read(docs + "/A_B_C_10_DiBt_2.pdf"), "eigene");
    EXPECT_EQ(column("SELECT DiBtPDF FROM NSDaten ORDER BY ID"),
              (std::vector<QByteArray>{"A_B_C_10_DiBt.pdf", "A_B_C_10_DiBt_2.pdf"}));
}

TEST_F(Catalogue, AFailedCopyIsReportedWithItsFileAndStoresNothing)
{
    d->FormShow();
    // The path is handed out but the file is not created, so the copy has to fail.
    const QString missing = t.tmp.filePath("weg.pdf");
    t.prompt.fileAnswers = {missing};
    d->sButton10Click();
    edits({"ACO", "T1", "10"});
    // Uses click() instead of calling the method, so the failure passes through the button's
    // signal as it does for a user; click() does nothing on a disabled button.
    d->sButton3->click();
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_EQ(t.prompt.messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(t.prompt.messages[0].text.contains(QDir::toNativeSeparators(missing)));
    // Zero over all three tables: not even the manufacturer or the type is left from the failed
    // entry.
    EXPECT_EQ(records(), 0);
}

TEST_F(Catalogue, TakeOverWritesEveryFlaggedPartDialogAndClearsTheFlags)
{
    add({"ACO", "Oleopator", "10", "Z-54", "4", "750"});
    // Two flags are set at once, and both part dialogs must be filled by a single take-over.
    d->classICaller = true;
    d->compactCaller = true;
    d->sButton2Click();
    // The casts bring both dialogs to their common base class, as the braced list needs a single
    // element type.
    for (TAbscheiderTeilForm *part : {static_cast<TAbscheiderTeilForm *>(t.forms().KlasseIForm),
                                      static_cast<TAbscheiderTeilForm *>(t.forms().KombianlageForm)}) {
        SCOPED_TRACE(part->objectName().toStdString());
        EXPECT_EQ((QStringList{part->HerstellerComboBox->currentText(), part->TypenbezeichnungEdit->text(),
                               part->PruefzeichenEdit->text(), part->NenngroesseComboBox->currentText(),
                               part->LabeledEdit2->text()}),
                  (QStringList{"ACO", "Oleopator", "Z-54", "10", "750"}));
    }
    EXPECT_EQ(t.forms().UeberhoehungKompaktanlageForm->LabeledEdit2->text(), "750");
    // Stays empty: the take-over fills the windows that were asked for, not every part dialog.
    EXPECT_EQ(t.forms().FAForm->TypenbezeichnungEdit->text(), "");
    // A flag left set would offer the take-over the next time the window is opened without a
    // caller.
    EXPECT_FALSE(d->classICaller || d->classIICaller || d->compactCaller);
}

TEST_F(Catalogue, ClosingByTheWindowsCloseButtonClearsTheCallerFlags)
{
    d->classIICaller = true;
    d->show();
    // Closes through the window's close event, not through one of the dialog's own buttons, so the
    // flags have to be cleared on that path too.
    d->close();
    EXPECT_FALSE(d->classIICaller);
    d->FormShow();
    EXPECT_FALSE(d->sButton2->isEnabled());
}

TEST_F(Catalogue, ShowingADocumentTitlesTheViewerAndGivesItBackItsTitle)
{
    add({"ACO", "T1", "10"});
    t.prompt.fileAnswers = {pdf("a.pdf")};
    d->sButton11Click();
    QString shownTitle;
    // Runs while the viewer counts as open. The title has to be read here because it is set back
    // as soon as the viewer closes.
    t.prompt.onModal = [&](QDialog *w) {
        shownTitle = w->windowTitle();
        return QDialog::Rejected;
    };
    d->sButton9Click();
    EXPECT_EQ(shownTitle, "Infos anzeigen");
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"PDFAnzeigeForm"});
    EXPECT_EQ(t.forms().PDFAnzeigeForm->windowTitle(), "Protokolle anzeigen");
    // The document was picked but not saved with the entry, so it is shown from where it lies.
    EXPECT_EQ(t.forms().PDFAnzeigeForm->WebBrowser1->location(), t.tmp.filePath("a.pdf"));
}

TEST(CatalogueMaster, StartUpCopiesTheEmptyMasterWhenNoCatalogueIsThere)
{
    test::TestContext t;  // the program folder of the build
    // The main window is set up before the start runs, and the start is what puts the catalogue
    // file in place.
    t.ctx->forms.Form1->FormCreate();
    runStartup(*t.ctx, {0, false});
    const QString path = companyDataFolder(*t.ctx) + "/AbscheiderHV.db";
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(count(path, "SELECT count(*) FROM sqlite_master WHERE type='table'"), 3);
    EXPECT_EQ(count(path, "SELECT count(*) FROM sqlite_master WHERE type='index'"), 2);
    EXPECT_EQ(count(path, "SELECT (SELECT count(*) FROM HerstellerDaten) + (SELECT count(*) FROM "
                          "TypenbezeichnungDaten) + (SELECT count(*) FROM NSDaten)"),
              0);

    // a catalogue of the inspector's own stays as it is
    CatalogueDatabase(path).addManufacturer("Eigener");
    runStartup(*t.ctx, {0, false});
    // Copying the empty master again would bring this back to 0.
    EXPECT_EQ(count(path, "SELECT count(*) FROM HerstellerDaten"), 1);
}
