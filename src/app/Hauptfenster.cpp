#include "app/Hauptfenster.h"

#include "app/AppContext.h"
#include "app/FormBase.h"
#include "platform/Formats.h"
#include "platform/Prompt.h"
#include "platform/System.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace rendal {
namespace {

const char *const MainCaption = "Rendal - Generalinspektion nach DIN 1999-100/101 ";
const char *const NoDataYet = "Sie haben noch keine Daten eingegeben";

// The header's design coordinates; only the centre column moves with the width.
constexpr int DesignHeight = 640;

QLineEdit *edit(const char *name)
{
    return named(new QLineEdit, name);
}

} // namespace

TForm1::TForm1(AppContext &c) : QMainWindow(nullptr), ctx(c)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(MainCaption));

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const char *captions[] = {"Ordnungsprüfung       ", "Wartung und Entsorgung        ", "Anlagendaten      ",
                              "Bemessung     ",          "Zustand     ",                    "Dichtheit       ",
                              "Skizze    ",              "Fotos    ",                       "Entwässerungsplan   "};
    for (int i = 1; i <= 9; ++i) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QStringLiteral("sButton%1").arg(i));
        b->setText(QString::fromUtf8(captions[i - 1]).trimmed());
        bar->addWidget(b);
        toolButtons[i] = b;
    }
    addToolBar(Qt::TopToolBarArea, bar);

    auto *scroll = new QScrollArea(this);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ProjektPanel"));
    page->setMinimumSize(1000, DesignHeight);
    buildHeader(page);
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    setCentralWidget(scroll);

    FormCreate();
}

void TForm1::buildHeader(QWidget *page)
{
    // Left column: client and operator
    auto *client = named(new QGroupBox(QStringLiteral("Auftraggeber"), page), "AuftraggeberGroupBox");
    auto *cf = new QFormLayout(client);
    cf->addRow(QStringLiteral("Firma"), AuftraggeberFirmaEdit = edit("AuftraggeberFirmaEdit"));
    cf->addRow(QStringLiteral("Ansprechpartner"), AuftraggeberAnsprechpartnerEdit = edit("AuftraggeberAnsprechpartnerEdit"));
    cf->addRow(QStringLiteral("Straße, Hausnummer"), AuftraggeberStrasseEdit = edit("AuftraggeberStrasseEdit"));
    cf->addRow(QStringLiteral("PLZ"), AuftraggeberPLZEdit = edit("AuftraggeberPLZEdit"));
    cf->addRow(QStringLiteral("Ort"), AuftraggeberOrtEdit = edit("AuftraggeberOrtEdit"));
    cf->addRow(QStringLiteral("Telefon"), AuftraggeberTelefonEdit = edit("AuftraggeberTelefonEdit"));
    cf->addRow(QStringLiteral("Bei der Prüfung anwesend:"), PrüfunganwesendEdit = edit("PrüfunganwesendEdit"));
    Button2 = named(new QPushButton(QStringLiteral("Auftraggeber speichern")), "Button2");
    cf->addRow(QString(), Button2);
    client->setGeometry(8, 8, 390, 300);

    auto *op = named(new QGroupBox(QStringLiteral("Angaben zum Betreiber  (im Fall dieser v. Auftraggeber abweicht)"), page),
                     "BetreiberGroupBox");
    auto *of = new QFormLayout(op);
    of->addRow(QStringLiteral("Firma"), BetreiberFirmaEdit = edit("BetreiberFirmaEdit"));
    of->addRow(QStringLiteral("Ansprechpartner"), BetreiberAnsprechpartnerEdit = edit("BetreiberAnsprechpartnerEdit"));
    of->addRow(QStringLiteral("Straße, Hausnummer"), BetreiberStrasseEdit = edit("BetreiberStrasseEdit"));
    of->addRow(QStringLiteral("PLZ"), BetreiberPLZEdit = edit("BetreiberPLZEdit"));
    of->addRow(QStringLiteral("Ort"), BetreiberOrtEdit = edit("BetreiberOrtEdit"));
    of->addRow(QStringLiteral("Telefon"), BetreiberTelefonEdit = edit("BetreiberTelefonEdit"));
    Button3 = named(new QPushButton(QStringLiteral("Betreiber speichern")), "Button3");
    of->addRow(QString(), Button3);
    op->setGeometry(8, 318, 390, 270);

    // Centre column (moved by ArrangePanels)
    DatumPanel = named(new QGroupBox(page), "DatumPanel");
    auto *df = new QFormLayout(DatumPanel);
    df->addRow(QStringLiteral("Anlagenstandort"), Standortedit = edit("Standortedit"));
    Standortedit->setText(QStringLiteral("z.B. Tankstelle Muster - Waschplatz"));
    DatumEdit = named(new QDateEdit, "DatumEdit");
    DatumEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DatumEdit->setCalendarPopup(true);
    DatumEdit->setToolTip(QStringLiteral("Bitte tragen Sie hier das Datum der durchgeführten Prüfung ein."));
    df->addRow(QStringLiteral("Datum"), DatumEdit);
    df->addRow(QStringLiteral("Berichtnr."), Berichtnummeredit = edit("Berichtnummeredit"));
    Berichtnummeredit->setText(QStringLiteral("01"));
    Button4 = named(new QPushButton(QStringLiteral("Standort speichern")), "Button4");
    Button5 = named(new QPushButton(QStringLiteral("Auftraggeber auswählen")), "Button5");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button4);
    buttons->addWidget(Button5);
    df->addRow(buttons);
    DatumPanel->setGeometry(0, 8, 400, 160);

    PruefgrundPanel = named(new QGroupBox(QStringLiteral("Prüfanlass / Prüfgrund"), page), "PruefgrundPanel");
    auto *pl = new QVBoxLayout(PruefgrundPanel);
    PruefungskriterienRadioGroup = named(new QComboBox, "PruefungskriterienRadioGroup");
    PruefungskriterienRadioGroup->addItems({QStringLiteral("Prüfung vor Inbetriebnahme (Abnahme nach Neubau/Sanierung)"),
                                           QStringLiteral("Wiederkehrende Prüfung"), QStringLiteral("Nachprüfung"),
                                           QStringLiteral("Prüfung bestehender Anlagen")});
    PruefungskriterienRadioGroup->setCurrentIndex(0);
    pl->addWidget(PruefungskriterienRadioGroup);
    PruefgrundPanel->setGeometry(0, 176, 400, 64);

    PruefauftragPanel = named(new QGroupBox(QStringLiteral("Prüfauftrag"), page), "PruefauftragPanel");
    auto *al = new QVBoxLayout(PruefauftragPanel);
    al->addWidget(TechnischePruefungCheckBox = named(new QCheckBox(QStringLiteral("Technische Prüfung")), "TechnischePruefungCheckBox"));
    al->addWidget(OrdnungspruefungCheckBox = named(new QCheckBox(QStringLiteral("Ordnungsprüfung")), "OrdnungspruefungCheckBox"));
    al->addWidget(TeilpruefungCheckBox = named(new QCheckBox(QStringLiteral("Teilprüfung")), "TeilpruefungCheckBox"));
    PruefauftragPanel->setGeometry(0, 248, 150, 130);

    VorschriftPanel = named(new QGroupBox(QStringLiteral("Prüfvorschrift"), page), "VorschriftPanel");
    auto *vl = new QVBoxLayout(VorschriftPanel);
    vl->addWidget(Vorschrift100 = named(new QCheckBox(QStringLiteral("DIN 1999-100 mit DIN EN 858-1 und 2")), "Vorschrift100"));
    vl->addWidget(Vorschrift1610 = named(new QCheckBox(QStringLiteral("DIN EN 1610")), "Vorschrift1610"));
    vl->addWidget(Vorschrift101 = named(new QCheckBox(QStringLiteral("DIN 1999-101")), "Vorschrift101"));
    vl->addWidget(VorschriftM143 = named(new QCheckBox(QStringLiteral("ATV-M 143-6")), "VorschriftM143"));
    vl->addWidget(VorschriftSonstige = named(new CheckedEdit, "VorschriftSonstige"));
    VorschriftSonstige->setText(QStringLiteral("Sonstige"));
    Vorschrift100->setChecked(true);
    VorschriftPanel->setGeometry(0, 248, 242, 190);

    HinweiseLabel = named(new QLabel(QStringLiteral("Hinweise und Bemerkungen zur Anlage"), page), "HinweiseLabel");
    HinweiseLabel->setGeometry(0, 446, 400, 20);
    HinweiseMemo = named(new MemoEdit(250, page), "HinweiseMemo");
    HinweiseMemo->setToolTip(QStringLiteral("Hier können Sie noch ergänzende Angaben zum Projekt  hinzufügen."));
    HinweiseMemo->setGeometry(0, 468, 400, 110);

    Label1 = named(new QLabel(QStringLiteral("Prüfungstermin in 5 Jahren"), page), "Label1");
    Label1->hide();

    // Project overview: texts and layout belong to the overview itself.
    UebersichtPanel = named(new QGroupBox(QStringLiteral("Projekt Übersicht   "), page), "UebersichtPanel");
    auto *ul = new QVBoxLayout(UebersichtPanel);
    for (int i = 2; i <= 29; ++i) {
        auto *l = new QLabel(QString::fromUtf8(NoDataYet));
        l->setObjectName(QStringLiteral("Label%1").arg(i));
        l->setWordWrap(true);
        ul->addWidget(l);
        overviewLabels[i] = l;
    }
    ul->addStretch();
    UebersichtPanel->setGeometry(860, 8, 360, 600);

    Image1 = named(new QLabel(page), "Image1");
    Image1->setScaledContents(true);
    Image1->setGeometry(8, 596, 160, 120);
}

void TForm1::FormCreate()
{
    // The formats are German whatever the machine's locale: every number and
    // date text goes through fmt, never through the system locale.
    const QDate today = ctx.system.today();
    DatumEdit->setDate(today);
    ctx.shared.nextInspectionDate = fmt::incMonth(today, 60);
    Label1->setText(fmt::dateText(ctx.shared.nextInspectionDate));
    setToolTipDuration(10000);
}

void TForm1::ArrangePanels()
{
    const int x = frameGeometry().width() / 2;
    for (QWidget *w : {DatumPanel, PruefgrundPanel, PruefauftragPanel, static_cast<QWidget *>(HinweiseLabel),
                       static_cast<QWidget *>(HinweiseMemo)})
        w->move(x - 200, w->y());
    VorschriftPanel->move(x - 42, VorschriftPanel->y());
}

bool TForm1::FormClose()
{
    if (ctx.shared.closeWithoutAsking)
        return true;
    return ctx.prompt.message(QStringLiteral("Wollen sie das Programm beenden?"),
                              QStringLiteral("Haben Sie das Projekt gespeichert?"), MsgIcon::Question,
                              MsgButton::Yes | MsgButton::No) == MsgButton::Yes;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
    // The overview is anchored to the right edge, so a wide window never covers it with the centre column.
    const int right = frameGeometry().width() - UebersichtPanel->width() - 24;
    UebersichtPanel->move(std::max(frameGeometry().width() / 2 + 220, right), UebersichtPanel->y());
}

} // namespace rendal
