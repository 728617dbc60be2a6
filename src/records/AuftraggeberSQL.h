#pragma once
// The client dialog: the inspector's clients, their operators and the plant
// sites, taken over into the main window; and the three stores of the main
// window's client, operator and site.
#include "records/RecordsDialog.h"

#include <QString>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;

namespace rendal {

class RecordList;
namespace records {
class ClientDatabase;
}

class TAuftraggeberSQLForm : public RecordsDialog {
public:
    explicit TAuftraggeberSQLForm(AppContext &ctx);

    RecordList *ListBox1;  // clients
    RecordList *ListBox2;  // operators
    RecordList *ListBox3;  // sites
    QFrame *sPanel1;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
    QFrame *sPanel2;
    QLabel *Label13, *Label14, *Label15;
    QPushButton *sButton1;  // "Auftraggeber löschen"
    QPushButton *sButton2;  // "Auswahl übernehmen"
    QPushButton *sButton3;  // "Standort löschen"
    QPushButton *sButton4;  // "Betreiber löschen"
    QPushButton *sButton5;  // leaves the dialog

    void FormShow() override;
    void ListBox1Click();
    void ListBox2Click();
    void sButton2Click();
    void sButton1Click();
    void sButton4Click();
    void sButton3Click();
    void sButton5Click();

    // The main window's stores; they work whether or not the dialog is shown.
    void Datensatzerstellen();
    void BetreiberDatensatzerstellen();
    void StandortDAtensatzerstellen();

    // "Auftraggeber.db" in the data folder.
    QString databasePath() const;

private:
    // Creates the photo root (and so the data folder) and opens the file.
    records::ClientDatabase open() const;
    void fillClients(records::ClientDatabase &db);
    // The client that the main window's company names, or a message when none is stored.
    std::optional<qint64> storedClient(records::ClientDatabase &db) const;
};

} // namespace rendal
