/*
 * Keeps clients, operators and sites in three linked SQLite tables and passes its statements to
 * file_ for binding, reading and error handling. An operator row points to its client, while a
 * site row is written with either a client or an operator as its owner, the other reference
 * staying NULL. Clients and operators share one record layout and one reading routine. The ID
 * returned by an add method is the reference for the rows below it, and the deletes walk the same
 * links from the bottom up.
 */
#include "records/ClientDatabase.h"

namespace rendal::records {

// The links are plain integers without foreign keys, so SQLite neither checks nor cascades them.
// Daten and Daten2 have the same first seven columns, which lets one routine read both.
const TableSchema ClientSchema[3] = {
    {"Daten",
     "CREATE TABLE Daten ([ID] INTEGER PRIMARY KEY,[Firma] VARCHAR (255),[Name] VARCHAR (255),[Strasse] VARCHAR "
     "(255), [PLZ] VARCHAR (255), [Stadt] VARCHAR (255),[Telefon]VARCHAR (255));",
     "CREATE INDEX AuftraggeberFirma ON [Daten]([Firma]);"},
    {"Daten2",
     "CREATE TABLE Daten2 ([ID] INTEGER PRIMARY KEY,[Firma] VARCHAR (255),[Name] VARCHAR (255),[Strasse] VARCHAR "
     "(255), [PLZ] VARCHAR (255), [Stadt] VARCHAR (255),[Telefon]VARCHAR (255), [Auftraggeber_ID] INTEGER NULL);",
     "CREATE INDEX BetreiberFirma ON [Daten2]([Firma]);"},
    {"Daten3",
     "CREATE TABLE Daten3 ([ID] INTEGER PRIMARY KEY,[Standort] VARCHAR (255),[Auftraggeber_ID] INTEGER NULL,"
     "[Betreiber_ID] INTEGER NULL);",
     nullptr},
};

ClientDatabase::ClientDatabase(const QString &path) : file_(path, ClientSchema) {}

std::vector<Entry> ClientDatabase::clientNames()
{
    return file_.entries("SELECT ID, Firma FROM Daten");
}

// Serves both company tables, so each SELECT passed in must take one ID and list the seven columns
// in the order of Company: ID, Firma, Name, Strasse, PLZ, Stadt, Telefon. No matching row gives
// nullopt.
std::optional<Company> ClientDatabase::company(const char *sql, qint64 id)
{
    return file_.guarded([&]() -> std::optional<Company> {
        SQLite::Statement st = file_.query(sql, {id});
        if (!st.executeStep())
            return std::nullopt;
        return Company{st.getColumn(0).getInt64(), text(st.getColumn(1)), text(st.getColumn(2)),
                       text(st.getColumn(3)), text(st.getColumn(4)), text(st.getColumn(5)), text(st.getColumn(6))};
    });
}

std::optional<Company> ClientDatabase::client(qint64 id)
{
    return company("SELECT ID, Firma, Name, Strasse, PLZ, Stadt, Telefon FROM Daten WHERE ID=?", id);
}

std::optional<Company> ClientDatabase::operatorRecord(qint64 id)
{
    return company("SELECT ID, Firma, Name, Strasse, PLZ, Stadt, Telefon FROM Daten2 WHERE ID=?", id);
}

std::optional<Entry> ClientDatabase::site(qint64 id)
{
    auto e = file_.entries("SELECT ID, Standort FROM Daten3 WHERE ID=?", {id});
    if (e.empty())
        return std::nullopt;
    return e.front();
}

std::vector<Entry> ClientDatabase::operatorsOf(qint64 clientId)
{
    return file_.entries("SELECT ID, Firma FROM Daten2 WHERE Auftraggeber_ID=?", {clientId});
}

std::vector<Entry> ClientDatabase::sitesOfClient(qint64 clientId)
{
    // Finds only sites stored directly for the client. Those of its operators have no
    // Auftraggeber_ID and come from sitesOfOperator().
    return file_.entries("SELECT ID, Standort FROM Daten3 WHERE Auftraggeber_ID=?", {clientId});
}

std::vector<Entry> ClientDatabase::sitesOfOperator(qint64 operatorId)
{
    return file_.entries("SELECT ID, Standort FROM Daten3 WHERE Betreiber_ID=?", {operatorId});
}

std::vector<Entry> ClientDatabase::allOperators()
{
    return file_.entries("SELECT ID, Firma FROM Daten2");
}

std::vector<Entry> ClientDatabase::allSites()
{
    return file_.entries("SELECT ID, Standort FROM Daten3");
}

std::optional<qint64> ClientDatabase::clientByFirma(const QString &firma)
{
    // Company names are not unique in the table; with duplicates, which ID is returned is not
    // fixed.
    return file_.firstId("SELECT ID FROM Daten WHERE Firma=?", {firma});
}

std::optional<qint64> ClientDatabase::operatorByFirma(const QString &firma, qint64 clientId)
{
    // If clients 1 and 2 each have an operator "Nord", client 2 gets its own. For client 3 the
    // second query returns one of the two, so a caller must not assume that the operator found
    // belongs to clientId.
    if (auto own = file_.firstId("SELECT ID FROM Daten2 WHERE Firma=? AND Auftraggeber_ID=?", {firma, clientId}))
        return own;
    return file_.firstId("SELECT ID FROM Daten2 WHERE Firma=?", {firma});
}

qint64 ClientDatabase::addClient(const Company &c)
{
    // c.id is ignored; the file assigns the ID. The same holds for a new operator.
    file_.exec("INSERT INTO Daten(Firma,Name,Strasse,PLZ, Stadt, Telefon) VALUES (?,?,?,?,?,?)",
               {c.firma, c.name, c.strasse, c.plz, c.stadt, c.telefon});
    return file_.lastInsertId();
}

qint64 ClientDatabase::addOperator(const Company &c, qint64 clientId)
{
    file_.exec("INSERT INTO Daten2(Firma,Name,Strasse,PLZ, Stadt, Telefon, Auftraggeber_ID) VALUES (?,?,?,?,?,?,?)",
               {c.firma, c.name, c.strasse, c.plz, c.stadt, c.telefon, clientId});
    return file_.lastInsertId();
}

qint64 ClientDatabase::addClientSite(const QString &site, qint64 clientId)
{
    // Betreiber_ID stays NULL, which keeps the site out of each operator's list.
    file_.exec("INSERT INTO Daten3(Standort,Auftraggeber_ID) VALUES (?,?)", {site, clientId});
    return file_.lastInsertId();
}

qint64 ClientDatabase::addOperatorSite(const QString &site, qint64 operatorId)
{
    // Auftraggeber_ID stays NULL; the client is reachable only through the operator's row.
    // deleteClient() therefore needs a separate step for these sites.
    file_.exec("INSERT INTO Daten3(Standort,Betreiber_ID) VALUES (?,?)", {site, operatorId});
    return file_.lastInsertId();
}

void ClientDatabase::deleteClient(qint64 id)
{
    file_.transaction([&] {
        // Take client 1 with site 8 and operator 5, who has site 9. This step removes 8, the next
        // finds 9 through operator 5, and only then may the operator and the client go. Deleting
        // operators first would leave the subselect empty and site 9 without an owner.
        file_.exec("Delete FROM Daten3 WHERE Auftraggeber_ID=?", {id});
        file_.exec("Delete FROM Daten3 WHERE Betreiber_ID IN (SELECT ID FROM Daten2 WHERE Auftraggeber_ID=?)", {id});
        file_.exec("Delete FROM Daten2 WHERE Auftraggeber_ID=?", {id});
        file_.exec("Delete FROM Daten WHERE ID=?", {id});
    });
}

void ClientDatabase::deleteOperator(qint64 id)
{
    file_.transaction([&] {
        // Sites go with their operator because SQLite may reuse a freed ID, and leftover sites
        // would then appear under a new operator.
        file_.exec("Delete FROM Daten3 WHERE Betreiber_ID=?", {id});
        file_.exec("Delete FROM Daten2 WHERE ID=?", {id});
    });
}

void ClientDatabase::deleteSite(qint64 id)
{
    file_.exec("Delete FROM Daten3 WHERE ID=?", {id});
}

} // namespace rendal::records
