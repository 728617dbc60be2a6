/*
 * Runs the dialog for choosing a client, an operator and a site, and moves such records between
 * the database and the main form. A click on a client fills the lists of operators and sites, and
 * a click on an operator narrows the sites to its own. sButton2 copies the chosen records into the
 * fields of Form1 and closes the dialog. The three methods at the end go the other way and store
 * what stands in Form1; operators and sites need a stored client first, which is found by its
 * company name.
 */
#include "records/AuftraggeberSQL.h"

#include "context/AppContext.h"
#include "app/Hauptfenster.h"
#include "context/SettingsFiles.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "records/ClientDatabase.h"
#include "records/RecordList.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace rendal {
namespace {

using records::ClientDatabase;
using records::Company;
using records::Entry;

QLabel *detail(const char *name)
{
    auto *l = named(new QLabel, name);
    // Lets the user mark and copy an address or a telephone number, which a plain label does not
    // allow.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QFrame *panel(const char *name)
{
    auto *f = named(new QFrame, name);
    f->setFrameShape(QFrame::StyledPanel);
    // Stays hidden until a record is chosen, so that no empty frame is shown; the handlers call
    // show().
    f->hide();
    return f;
}

// A list under its caption.


Company companyOf(QLineEdit *firma, QLineEdit *name, QLineEdit *strasse, QLineEdit *plz, QLineEdit *ort,
                  QLineEdit *telefon)
{
    // The values are matched by position, so their order must follow the members of Company. The
    // leading 0 fills the place of the id, which a record not yet stored does not have.
    return {0, firma->text(), name->text(), strasse->text(), plz->text(), ort->text(), telefon->text()};
}

} // namespace

TAuftraggeberSQLForm::TAuftraggeberSQLForm(AppContext &c)
    : RecordsDialog(c, "AuftraggeberSQLForm", QStringLiteral("Auftraggeber Auswählen"))
{
    Prompt &p = ctx.prompt;
    ListBox1 = new RecordList("ListBox1", true);
    ListBox2 = new RecordList("ListBox2", true);
    ListBox3 = new RecordList("ListBox3", true);
    sPanel1 = panel("sPanel1");
    Label1 = detail("Label1");
    Label2 = detail("Label2");
    Label3 = detail("Label3");
    Label4 = detail("Label4");
    Label5 = detail("Label5");
    Label6 = detail("Label6");
    Label7 = detail("Label7");
    sPanel2 = panel("sPanel2");
    Label13 = detail("Label13");
    Label14 = detail("Label14");
    Label15 = detail("Label15");
    sButton1 = named(new QPushButton(QStringLiteral("Auftraggeber löschen")), "sButton1");
    sButton2 = named(new QPushButton(QStringLiteral("Auswahl übernehmen")), "sButton2");
    sButton3 = named(new QPushButton(QStringLiteral("Standort löschen")), "sButton3");
    sButton4 = named(new QPushButton(QStringLiteral("Betreiber löschen")), "sButton4");
    sButton5 = named(new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QString()), "sButton5");
    sButton5->setToolTip(QStringLiteral("Datenbank verlassen"));
    sButton5->setAccessibleName(QStringLiteral("Datenbank verlassen"));
    sButton2->setDefault(true);
    // Push buttons in a dialog are auto-default, so a focused one would answer the Enter key.
    // Turning this off keeps Enter on sButton2, and away from the delete buttons unless one is
    // pressed on purpose.
    for (QPushButton *b : {sButton1, sButton3, sButton4, sButton5})
        b->setAutoDefault(false);

    auto *client = new QVBoxLayout(sPanel1);
    auto *town = new QHBoxLayout;
    town->addWidget(Label4);
    town->addWidget(Label5);
    town->addWidget(Label6);
    town->addStretch(1);
    client->addWidget(Label1);
    client->addWidget(Label2);
    client->addWidget(Label3);
    client->addLayout(town);
    client->addWidget(Label7);
    auto *operatorTown = new QHBoxLayout(sPanel2);
    operatorTown->addWidget(Label13);
    operatorTown->addWidget(Label14);
    operatorTown->addWidget(Label15);
    operatorTown->addStretch(1);

    auto *grid = new QGridLayout;
    grid->addWidget(captionedList(QStringLiteral("Auftraggeber Liste"), ListBox1), 0, 0);
    grid->addWidget(captionedList(QStringLiteral("Betreiber Liste"), ListBox2), 0, 1);
    grid->addWidget(captionedList(QStringLiteral("Anlagenstandort Liste"), ListBox3), 0, 2);
    grid->addWidget(sButton1, 1, 0);
    grid->addWidget(sButton4, 1, 1);
    grid->addWidget(sButton3, 1, 2);
    grid->addWidget(sPanel1, 2, 0, Qt::AlignTop);
    grid->addWidget(sPanel2, 2, 1, Qt::AlignTop);
    grid->setRowStretch(0, 1);
    for (int col = 0; col < 3; ++col)
        grid->setColumnStretch(col, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sButton2);
    buttons->addWidget(sButton5);
    auto *all = new QVBoxLayout(this);
    all->addLayout(grid, 1);
    all->addLayout(buttons);
    QWidget *order[] = {ListBox1, ListBox2, ListBox3, sButton1, sButton4, sButton3, sButton2, sButton5};
    // Links neighbours pairwise, after the layouts have placed the widgets in the dialog, because
    // setTabOrder needs both in the same window.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    resize(900, 520);

    ListBox1->onUserClick(p, [this] { ListBox1Click(); });
    ListBox2->onUserClick(p, [this] { ListBox2Click(); });
    // A double click on a client takes the choice over at once, as sButton2 does. guarded() wraps
    // the handler here because this signal is connected directly and not through onPress or
    // onUserClick.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, guarded(p, [this] { sButton2Click(); }));
    onPress(sButton1, p, [this] { sButton1Click(); });
    onPress(sButton2, p, [this] { sButton2Click(); });
    onPress(sButton3, p, [this] { sButton3Click(); });
    onPress(sButton4, p, [this] { sButton4Click(); });
    onPress(sButton5, p, [this] { sButton5Click(); });
}


QString TAuftraggeberSQLForm::databasePath() const
{
    return companyDataFolder(ctx) + QStringLiteral("/Auftraggeber.db");
}

ClientDatabase TAuftraggeberSQLForm::open() const
{
    QDir().mkpath(defaultPhotoRoot(ctx));
    return ClientDatabase(databasePath());
}

// Leaves ListBox1 untouched when the database holds no clients. A caller that needs the list empty
// in that case has to clear it first, as sButton1Click does.
void TAuftraggeberSQLForm::fillClients(ClientDatabase &db)
{
    std::vector<Entry> clients = db.clientNames();
    if (!clients.empty())
        ListBox1->fill(std::move(clients));
}

void TAuftraggeberSQLForm::FormShow()
{
    ClientDatabase db = open();
    fillClients(db);
}

// Shows the chosen client in sPanel1 and fills the other two lists with its operators and sites.
// The queries run before labels and lists are changed, so a record that has vanished does not
// leave the data of two clients mixed on screen.
void TAuftraggeberSQLForm::ListBox1Click()
{
    const auto id = ListBox1->selectedId();
    if (!id)
        return;
    sPanel1->show();
    // sButton2Click reads the choice in ListBox2, so an operator chosen for the previous client
    // must not remain chosen.
    ListBox2->clearChoice();
    ClientDatabase db = open();
    const auto client = db.client(*id);
    if (!client)
        recordGone(QStringLiteral("Dieser Auftraggeber"));
    auto operators = db.operatorsOf(*id);
    auto sites = db.sitesOfClient(*id);
    Label1->setText(QString::number(client->id));
    Label2->setText(client->firma);
    Label3->setText(client->name);
    Label4->setText(client->strasse);
    Label5->setText(client->plz);
    Label6->setText(client->stadt);
    Label7->setText(client->telefon);
    ListBox2->fill(std::move(operators));
    ListBox3->fill(std::move(sites));
}

// Replaces the client's sites in ListBox3 by those of the chosen operator. The client stays chosen
// in ListBox1, so sButton2Click can take over all three records together.
void TAuftraggeberSQLForm::ListBox2Click()
{
    const auto id = ListBox2->selectedId();
    if (!id)
        return;
    sPanel2->show();
    ClientDatabase db = open();
    const auto op = db.operatorRecord(*id);
    if (!op)
        recordGone(QStringLiteral("Dieser Betreiber"));
    auto sites = db.sitesOfOperator(*id);
    Label13->setText(op->strasse);
    Label14->setText(op->plz);
    Label15->setText(op->stadt);
    ListBox3->fill(std::move(sites));
}

// Takes over the client and, where chosen, the operator and the site. All records are read again
// before the first field of Form1 is written, so one deleted in the meantime stops the step with
// the form unchanged. Only the client is required.
void TAuftraggeberSQLForm::sButton2Click()
{
    sPanel1->show();
    const auto clientId = ListBox1->selectedId();
    if (!clientId) {
        ctx.prompt.showMessage(QStringLiteral("Bitte wählen Sie zuerst einen Auftraggeber aus der Liste aus."));
        return;
    }
    ClientDatabase db = open();
    const auto client = db.client(*clientId);
    if (!client)
        recordGone(QStringLiteral("Dieser Auftraggeber"));
    std::optional<Company> op;
    // Three cases in one condition: without a choice the id is empty and op stays empty; with a
    // choice op is loaded as part of the test; only a choice whose record is not found leads to
    // recordGone. The site below is handled alike.
    if (const auto id = ListBox2->selectedId(); id && !(op = db.operatorRecord(*id)))
        recordGone(QStringLiteral("Dieser Betreiber"));
    std::optional<Entry> site;
    if (const auto id = ListBox3->selectedId(); id && !(site = db.site(*id)))
        recordGone(QStringLiteral("Dieser Anlagenstandort"));

    TForm1 *f = ctx.forms.Form1;
    f->AuftraggeberFirmaEdit->setText(client->firma);
    f->AuftraggeberAnsprechpartnerEdit->setText(client->name);
    f->AuftraggeberStrasseEdit->setText(client->strasse);
    f->AuftraggeberPLZEdit->setText(client->plz);
    f->AuftraggeberOrtEdit->setText(client->stadt);
    f->AuftraggeberTelefonEdit->setText(client->telefon);
    // Without a chosen operator the operator fields of Form1 keep what they hold; the same goes
    // for the site field.
    if (op) {
        f->BetreiberFirmaEdit->setText(op->firma);
        f->BetreiberAnsprechpartnerEdit->setText(op->name);
        f->BetreiberStrasseEdit->setText(op->strasse);
        f->BetreiberPLZEdit->setText(op->plz);
        f->BetreiberOrtEdit->setText(op->stadt);
        f->BetreiberTelefonEdit->setText(op->telefon);
    }
    if (site) {
        // Runs the field's enter handling before the text is set, so that the text of the chosen
        // site is what finally stands there.
        f->StandorteditEnter();
        f->Standortedit->setText(site->text);
    }
    accept();
}

void TAuftraggeberSQLForm::sButton1Click()
{
    const auto id = ListBox1->selectedId();
    if (!id || !ctx.prompt.askYesNo(QStringLiteral("Aufraggeber wirklich löschen?")))
        return;
    ClientDatabase db = open();
    db.deleteClient(*id);
    // Clearing comes first because fillClients does nothing when no client is left; the deleted
    // one would otherwise stay in the list.
    ListBox1->fill({});
    ListBox2->fill({});
    ListBox3->fill({});
    fillClients(db);
}

void TAuftraggeberSQLForm::sButton4Click()
{
    const auto id = ListBox2->selectedId();
    if (!id || !ctx.prompt.askYesNo(QStringLiteral("Betreiber wirklich löschen?")))
        return;
    ClientDatabase db = open();
    db.deleteOperator(*id);
    // The sites shown may belong to the deleted operator, so they go; ListBox2 then lists the
    // operators of all clients, not just those of the chosen one.
    ListBox3->fill({});
    ListBox2->fill(db.allOperators());
}

void TAuftraggeberSQLForm::sButton3Click()
{
    const auto id = ListBox3->selectedId();
    if (!id || !ctx.prompt.askYesNo(QStringLiteral("Standort wirklich löschen?")))
        return;
    ClientDatabase db = open();
    db.deleteSite(*id);
    ListBox3->fill(db.allSites());
}

void TAuftraggeberSQLForm::sButton5Click()
{
    reject();
}

// Stores the client fields of Form1 as a new record. Only the company name decides whether a
// client exists already: the same name with another address is refused with the message and
// nothing is changed.
void TAuftraggeberSQLForm::Datensatzerstellen()
{
    TForm1 *f = ctx.forms.Form1;
    ClientDatabase db = open();
    if (db.clientByFirma(f->AuftraggeberFirmaEdit->text())) {
        ctx.prompt.showMessage(QStringLiteral("Ein Datensatz mit dieser Firmenbezeichnung existiert bereits!"));
        return;
    }
    db.addClient(companyOf(f->AuftraggeberFirmaEdit, f->AuftraggeberAnsprechpartnerEdit, f->AuftraggeberStrasseEdit,
                           f->AuftraggeberPLZEdit, f->AuftraggeberOrtEdit, f->AuftraggeberTelefonEdit));
}

// Finds the client that a new operator or site is to belong to, by the company name in Form1. It
// shows the message itself when there is none, so the callers just return on an empty result.
std::optional<qint64> TAuftraggeberSQLForm::storedClient(ClientDatabase &db) const
{
    const auto id = db.clientByFirma(ctx.forms.Form1->AuftraggeberFirmaEdit->text());
    if (!id)
        ctx.prompt.showMessage(QStringLiteral("Es existiert noch kein Datensatz mit dem obigen Auftraggeber"));
    return id;
}

void TAuftraggeberSQLForm::BetreiberDatensatzerstellen()
{
    TForm1 *f = ctx.forms.Form1;
    ClientDatabase db = open();
    const auto clientId = storedClient(db);
    if (!clientId)
        return;
    db.addOperator(companyOf(f->BetreiberFirmaEdit, f->BetreiberAnsprechpartnerEdit, f->BetreiberStrasseEdit,
                             f->BetreiberPLZEdit, f->BetreiberOrtEdit, f->BetreiberTelefonEdit),
                   *clientId);
}

// Stores the site from Form1 under its owner. With an empty operator field it belongs to the
// client directly; otherwise it belongs to the operator, which must already be stored.
void TAuftraggeberSQLForm::StandortDAtensatzerstellen()
{
    TForm1 *f = ctx.forms.Form1;
    ClientDatabase db = open();
    const auto clientId = storedClient(db);
    if (!clientId)
        return;
    const QString operatorName = f->BetreiberFirmaEdit->text();
    if (operatorName.isEmpty()) {
        db.addClientSite(f->Standortedit->text(), *clientId);
        return;
    }
    // The client's id is part of the search, as operators are kept per client and the company name
    // alone would not say whose operator is meant.
    const auto operatorId = db.operatorByFirma(operatorName, *clientId);
    if (!operatorId) {
        ctx.prompt.showMessage(QStringLiteral("Es existiert noch kein Datensatz mit dem obigen Betreiber"));
        return;
    }
    db.addOperatorSite(f->Standortedit->text(), *operatorId);
}

} // namespace rendal
