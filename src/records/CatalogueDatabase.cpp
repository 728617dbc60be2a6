/*
 * Reads and changes a three-level catalogue in SQLite: manufacturers, their types, and the sizes
 * of each type. SQL text and values go to file_, which binds them and turns rows into Entry lists
 * or single IDs; only the full size record and the set of document names step through a statement
 * themselves. A caller goes down by ID, from a manufacturer to its types and from a type to its
 * sizes, and the add methods return the new ID that the next level needs as its reference. The
 * tables declare no foreign keys, so the delete methods remove the dependent rows themselves.
 */
#include "records/CatalogueDatabase.h"

namespace rendal::records {

// Only missing tables are created from these texts, so a changed column list here doesn't reach a
// file that already has the table. IDs have no AUTOINCREMENT: SQLite may give the ID of a deleted
// last row to a new one, and a type left behind would then turn up under the new manufacturer.
const TableSchema CatalogueSchema[3] = {
    {"HerstellerDaten", "CREATE TABLE HerstellerDaten ([ID] INTEGER PRIMARY KEY,[Hersteller] VARCHAR (255));",
     "CREATE INDEX HerstellerIndex ON [HerstellerDaten]([Hersteller]);"},
    {"TypenbezeichnungDaten",
     "CREATE TABLE TypenbezeichnungDaten ([ID] INTEGER PRIMARY KEY,[Bezeichnung] VARCHAR (255),[Hersteller_ID] "
     "INTEGER NULL);",
     "CREATE INDEX TypenIndex ON [TypenbezeichnungDaten]([Bezeichnung]);"},
    {"NSDaten",
     "CREATE TABLE NSDaten ([ID] INTEGER PRIMARY KEY,[NS] VARCHAR (255),[DiBt] VARCHAR (255), [Schicht] VARCHAR "
     "(255), [Oel] VARCHAR (255), [DiBtPDF] VARCHAR (255), [InfoPDF] VARCHAR (255), [Hersteller_ID] INTEGER NULL, "
     "[Typ_ID] INTEGER NULL);",
     nullptr},
};

CatalogueDatabase::CatalogueDatabase(const QString &path) : file_(path, CatalogueSchema) {}

// The lookups by ID use this to turn a list into one record. ID is the primary key, so the list
// has at most one entry; an unknown ID gives nullopt, not an error.
std::optional<Entry> CatalogueDatabase::first(std::vector<Entry> entries)
{
    if (entries.empty())
        return std::nullopt;
    return entries.front();
}

std::vector<Entry> CatalogueDatabase::manufacturers()
{
    // Without ORDER BY the order of the rows is up to SQLite; the size lists ask for ID order
    // explicitly.
    return file_.entries("SELECT ID, Hersteller FROM HerstellerDaten");
}

std::vector<Entry> CatalogueDatabase::typesOf(qint64 manufacturerId)
{
    return file_.entries("SELECT ID, Bezeichnung FROM TypenbezeichnungDaten WHERE Hersteller_ID=?", {manufacturerId});
}

std::vector<Entry> CatalogueDatabase::sizesOf(qint64 typeId)
{
    return file_.entries("SELECT ID, NS FROM NSDaten WHERE Typ_ID=? ORDER BY ID", {typeId});
}

std::vector<Entry> CatalogueDatabase::allTypes()
{
    return file_.entries("SELECT ID, Bezeichnung FROM TypenbezeichnungDaten");
}

std::vector<Entry> CatalogueDatabase::allSizes()
{
    return file_.entries("SELECT ID, NS FROM NSDaten ORDER BY ID");
}

std::optional<Entry> CatalogueDatabase::manufacturer(qint64 id)
{
    return first(file_.entries("SELECT ID, Hersteller FROM HerstellerDaten WHERE ID=?", {id}));
}

std::optional<Entry> CatalogueDatabase::type(qint64 id)
{
    return first(file_.entries("SELECT ID, Bezeichnung FROM TypenbezeichnungDaten WHERE ID=?", {id}));
}

std::optional<SizeRecord> CatalogueDatabase::size(qint64 id)
{
    // The statement is stepped after query() has returned, so the stepping and the column reads
    // need a guarded call of their own.
    return file_.guarded([&]() -> std::optional<SizeRecord> {
        SQLite::Statement st = file_.query(
            "SELECT ID, NS, DiBt, Schicht, Oel, DiBtPDF, InfoPDF, Typ_ID, Hersteller_ID FROM NSDaten WHERE ID=?", {id});
        if (!st.executeStep())
            return std::nullopt;
        // Columns are read by position, so the SELECT list and this initializer must change
        // together: 7 is Typ_ID and 8 is Hersteller_ID, in the order of the struct's last two
        // fields. A NULL reference is read as 0, a NULL text as a null QString.
        return SizeRecord{st.getColumn(0).getInt64(), text(st.getColumn(1)), text(st.getColumn(2)),
                          text(st.getColumn(3)),      text(st.getColumn(4)), text(st.getColumn(5)),
                          text(st.getColumn(6)),      st.getColumn(7).getInt64(), st.getColumn(8).getInt64()};
    });
}

std::optional<qint64> CatalogueDatabase::manufacturerByName(const QString &name)
{
    // Nothing in the table makes names unique; among equal names, which ID comes back is not
    // fixed.
    return file_.firstId("SELECT ID FROM HerstellerDaten WHERE Hersteller=?", {name});
}

std::optional<qint64> CatalogueDatabase::typeByDesignation(const QString &designation)
{
    return file_.firstId("SELECT ID FROM TypenbezeichnungDaten WHERE Bezeichnung=?", {designation});
}

std::optional<qint64> CatalogueDatabase::sizeInType(const QString &ns, qint64 typeId)
{
    // The same size text may occur under several types, so it identifies a record only together
    // with the type's ID.
    return file_.firstId("SELECT ID FROM NSDaten WHERE NS=? AND Typ_ID=?", {ns, typeId});
}

QSet<QString> CatalogueDatabase::documentNamesExcept(std::optional<qint64> except)
{
    return file_.guarded([&] {
        SQLite::Statement st = file_.query("SELECT DiBtPDF, InfoPDF, ID FROM NSDaten");
        QSet<QString> names;
        while (st.executeStep()) {
            // Only the excepted row is skipped, not its names. If sizes 4 and 5 store "Plan.pdf"
            // and "plan.pdf", leaving out 4 still gives "plan.pdf" because of 5. Without an
            // exception each row counts.
            if (except && st.getColumn(2).getInt64() == *except)
                continue;
            for (int c = 0; c < 2; ++c)
                if (const QString name = text(st.getColumn(c)); !name.isEmpty())
                    names.insert(name.toLower());
        }
        return names;
    });
}

qint64 CatalogueDatabase::addManufacturer(const QString &name)
{
    file_.exec("INSERT INTO HerstellerDaten(Hersteller) VALUES (?)", {name});
    return file_.lastInsertId();
}

qint64 CatalogueDatabase::addType(const QString &designation, qint64 manufacturerId)
{
    // The manufacturer's ID is stored unchecked; an ID without a record would leave a type that
    // typesOf() finds only under that number.
    file_.exec("INSERT INTO TypenbezeichnungDaten(Bezeichnung, Hersteller_ID) VALUES (?, ?)",
               {designation, manufacturerId});
    return file_.lastInsertId();
}

qint64 CatalogueDatabase::addSize(const SizeRecord &s)
{
    // s.id is ignored, as SQLite assigns the ID. The values follow the column list by position,
    // with the type before the manufacturer; both are integers, so swapping them would raise no
    // error.
    file_.exec("INSERT INTO NSDaten(NS, DiBt, Schicht, Oel, DiBtPDF, InfoPDF, Typ_ID, Hersteller_ID) "
               "VALUES (?,?,?,?,?,?, ?,?)",
               {s.ns, s.dibt, s.schicht, s.oel, s.dibtPdf, s.infoPdf, s.typeId, s.manufacturerId});
    return file_.lastInsertId();
}

void CatalogueDatabase::renameManufacturer(qint64 id, const QString &name)
{
    // Types and sizes refer to the ID, so they stay attached under the new name. An unknown ID
    // changes no row and raises no error.
    file_.exec("UPDATE HerstellerDaten SET Hersteller=? WHERE ID=?", {name, id});
}

void CatalogueDatabase::renameType(qint64 id, const QString &designation)
{
    file_.exec("UPDATE TypenbezeichnungDaten SET Bezeichnung=? WHERE ID=?", {designation, id});
}

void CatalogueDatabase::changeSize(qint64 id, const SizeRecord &s)
{
    // The row is chosen by the id argument; s.id plays no part.
    file_.exec("UPDATE NSDaten SET NS=?, DiBt=?, Schicht=?, Oel=?, DiBtPDF=?, InfoPDF=? WHERE ID=?",
               {s.ns, s.dibt, s.schicht, s.oel, s.dibtPdf, s.infoPdf, id});
}

void CatalogueDatabase::deleteManufacturer(qint64 id)
{
    file_.transaction([&] {
        // Must run before the types are deleted, because the subselect finds the sizes through
        // them. With type 3 of manufacturer 1, it removes each size whose Typ_ID is 3, whatever
        // its own Hersteller_ID says.
        file_.exec("Delete FROM NSDaten WHERE Typ_ID IN (SELECT ID FROM TypenbezeichnungDaten WHERE Hersteller_ID=?)",
                   {id});
        // Catches the sizes that name the manufacturer directly but hang on no type of it, which
        // the subselect above misses.
        file_.exec("Delete FROM NSDaten WHERE Hersteller_ID=?", {id});
        file_.exec("Delete FROM TypenbezeichnungDaten WHERE Hersteller_ID=?", {id});
        file_.exec("Delete FROM HerstellerDaten WHERE ID=?", {id});
    });
}

void CatalogueDatabase::deleteType(qint64 id)
{
    file_.transaction([&] {
        file_.exec("Delete FROM NSDaten WHERE Typ_ID=?", {id});
        file_.exec("Delete FROM TypenbezeichnungDaten WHERE ID=?", {id});
    });
}

void CatalogueDatabase::deleteSize(qint64 id)
{
    file_.exec("Delete FROM NSDaten WHERE ID=?", {id});
}

} // namespace rendal::records
