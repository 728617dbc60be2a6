#pragma once
// "Auftraggeber.db": the inspector's clients (Daten), the operators of plants
// stored for a client (Daten2) and the plant sites of a client or an operator
// (Daten3). Every record is reached by its ID, so repeated names never hit
// another record. No widgets here.
#include "records/Database.h"

#include <QString>
#include <optional>
#include <vector>

namespace rendal::records {

extern const TableSchema ClientSchema[3];

// A client or an operator: the six fields the main window has for each.
struct Company {
    qint64 id = 0;
    QString firma, name, strasse, plz, stadt, telefon;
};

class ClientDatabase {
public:
    // Opens the file (creating it and its missing tables).
    explicit ClientDatabase(const QString &path);

    std::vector<Entry> clientNames();  // ID and company of every client
    std::optional<Company> client(qint64 id);
    std::optional<Company> operatorRecord(qint64 id);
    std::optional<Entry> site(qint64 id);

    std::vector<Entry> operatorsOf(qint64 clientId);
    std::vector<Entry> sitesOfClient(qint64 clientId);
    std::vector<Entry> sitesOfOperator(qint64 operatorId);
    std::vector<Entry> allOperators();
    std::vector<Entry> allSites();

    // Exact, case-sensitive comparison, as the file's text comparison is.
    std::optional<qint64> clientByFirma(const QString &firma);
    // The client's own operator of that name first; else one of another client.
    std::optional<qint64> operatorByFirma(const QString &firma, qint64 clientId);

    qint64 addClient(const Company &c);
    qint64 addOperator(const Company &c, qint64 clientId);
    qint64 addClientSite(const QString &site, qint64 clientId);
    qint64 addOperatorSite(const QString &site, qint64 operatorId);

    // A client with its own sites, its operators and their sites; all or nothing.
    void deleteClient(qint64 id);
    // An operator with its sites; all or nothing.
    void deleteOperator(qint64 id);
    void deleteSite(qint64 id);

    DatabaseFile &file() { return file_; }

private:
    std::optional<Company> company(const char *sql, qint64 id);
    DatabaseFile file_;
};

} // namespace rendal::records
