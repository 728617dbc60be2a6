#pragma once
// The product catalogue dialog: manufacturers, their type designations and
// nominal sizes with approval and info documents, taken over into the
// separator part dialog that asked for an entry.
#include "records/RecordsDialog.h"

#include <QString>
#include <optional>

class QLineEdit;
class QPushButton;

namespace rendal {

class RecordList;
class TAbscheiderTeilForm;
namespace records {
class CatalogueDatabase;
}

class TAbscheiderDatenbankForm : public RecordsDialog {
public:
    explicit TAbscheiderDatenbankForm(AppContext &ctx);

    // Which part dialog asked for an entry (set by its catalogue button);
    // cleared whenever the dialog closes.
    bool classICaller = false;
    bool classIICaller = false;
    bool compactCaller = false;

    // Folder of the documents, without a closing separator; set on showing.
    QString documentsFolder;
    // Full paths of the documents of the entry on screen, or empty.
    QString approvalPath;
    QString infoPath;

    RecordList *ListBox1;  // manufacturers, sorted
    RecordList *ListBox2;  // type designations, sorted
    RecordList *ListBox3;  // nominal sizes, in record order
    QLineEdit *sEdit1, *sEdit2, *sEdit3, *sEdit4, *sEdit5, *sEdit6;
    QPushButton *sButton1;   // delete manufacturer
    QPushButton *sButton2;   // "Übernehmen"
    QPushButton *sButton3;   // "Neu"
    QPushButton *sButton4;   // delete type
    QPushButton *sButton5;   // "Exit"
    QPushButton *sButton6;   // "Ändern"
    QPushButton *sButton7;   // delete nominal size
    QPushButton *sButton8;   // show approval
    QPushButton *sButton9;   // show info sheet
    QPushButton *sButton10;  // import approval
    QPushButton *sButton11;  // import info sheet
    QPushButton *sButton12;  // remove approval
    QPushButton *sButton13;  // remove info sheet

    void FormShow() override;
    void ListBox1Click();
    void ListBox2Click();
    void ListBox3Click();
    void sButton3Click();
    void sButton6Click();
    void sButton1Click();
    void sButton4Click();
    void sButton7Click();
    void sButton10Click();
    void sButton11Click();
    void sButton12Click();
    void sButton13Click();
    void sButton8Click();
    void sButton9Click();
    void sButton2Click();
    void sButton5Click();
    void sEdit1KeyDown();

    // "AbscheiderHV.db" in the data folder.
    QString databasePath() const;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    records::CatalogueDatabase open() const;
    void forgetDocuments();
    void showDocument(QString &path, QPushButton *show, QPushButton *remove);
    // `import`: the button that asked; its hint captions the choice.
    void importDocument(const QPushButton *import, QString &path, QPushButton *show, QPushButton *remove);
    void removeDocument(QString &path, QPushButton *show, QPushButton *remove);
    void viewDocument(const QString &path, const QString &caption);
    // Copies both documents under the entry's names (sizeId: the entry's
    // record, none for a new one); returns their file names.
    std::pair<QString, QString> copyDocuments(records::CatalogueDatabase &db, std::optional<qint64> sizeId);
    void takeOver(TAbscheiderTeilForm *part);
    void leave(bool accepted);
};

} // namespace rendal
