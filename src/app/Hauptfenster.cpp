#include "app/Hauptfenster.h"

#include "app/AppContext.h"
#include "widgets/FileControls.h"
#include "widgets/FormBase.h"
#include "app/Druck2.h"
#include "widgets/FormBase.h"
#include "app/OnlineUpdate.h"
#include "app/Pictures.h"
#include "app/Startup.h"
#include "calc/UeberhoehungForm.h"
#include "capture/Abscheideranlage.h"
#include "capture/Dichtheit.h"
#include "platform/ui/Events.h"
#include "state/Classification.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "platform/Prompt.h"
#include "platform/System.h"
#include "project/Transferstickerstellen.h"
#include "records/AuftraggeberSQL.h"
#include "report/Betriebstagebuch.h"
#include "report/Bewertungshilfen.h"
#include "report/Pruefbericht.h"
#include "structure/BautechnFA.h"
#include "structure/BautechnLFAI.h"
#include "structure/BautechnLFAII.h"
#include "structure/BautechnSF.h"
#include "state/Paths.h"
#include "state/ProjectState.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace rendal {
namespace {

const char *const MainCaption = "Rendal - Generalinspektion nach DIN 1999-100/101 ";
const char *const NoDataYet = "Sie haben noch keine Daten eingegeben";

// The header's design coordinates; only the centre column moves with the width.
constexpr int DesignHeight = 640;
// The client and operator column ends at 438; the centre column, 458 wide,
// begins after it at the earliest, and the overview follows the centre column.
constexpr int CentreMinLeft = 441;
constexpr int CentreWidth = 458;
constexpr int ColumnGap = 6;
constexpr int OverviewWidth = 340;
constexpr int PageMargin = 8;
// Below this width the page scrolls instead of drawing columns over each other.
constexpr int PageMinWidth = CentreMinLeft + CentreWidth + ColumnGap + OverviewWidth + PageMargin;

QLineEdit *edit(const char *name)
{
    return named(new QLineEdit, name);
}

QPushButton *pictureButton(const char *name, QStyle::StandardPixmap picture, const char *hint)
{
    auto *b = named(new QPushButton, name);
    b->setIcon(QApplication::style()->standardIcon(picture));
    b->setFixedSize(28, 24);
    if (hint)
        b->setToolTip(QString::fromUtf8(hint));
    return b;
}

const char *const Underscores = "______________________________________________";

} // namespace

TForm1::TForm1(AppContext &c) : QMainWindow(nullptr), ctx(c)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(MainCaption));

    buildToolBar();
    buildMenus();

    auto *scroll = new QScrollArea(this);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ProjektPanel"));
    page->setMinimumSize(PageMinWidth, DesignHeight);
    buildHeader(page);
    buildOverview(page);
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    setCentralWidget(scroll);

    Prompt &prompt = ctx.prompt;
    onPress(Button2, prompt, [this] { Button2Click(); });
    onPress(Button3, prompt, [this] { Button3Click(); });
    onPress(Button4, prompt, [this] { Button4Click(); });
    onPress(Button5, prompt, [this] { Button5Click(); });
    onEnter(Standortedit, prompt, [this] { StandorteditEnter(); });
    TechnischePruefungCheckBox->installEventFilter(this);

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
    Button2 = pictureButton("Button2", QStyle::SP_FileDialogContentsView, "Auftraggeber Datenbank ansehen");
    Button3 = pictureButton("Button3", QStyle::SP_DialogSaveButton, "Auftraggeber der Datenbank hinzufügen");
    auto *clientButtons = new QHBoxLayout;
    clientButtons->addWidget(Button2);
    clientButtons->addWidget(Button3);
    clientButtons->addStretch();
    cf->addRow(QString(), clientButtons);
    client->setGeometry(8, 8, 430, 300);

    auto *op = named(new QGroupBox(QStringLiteral("Angaben zum Betreiber  (im Fall dieser v. Auftraggeber abweicht)"), page),
                     "BetreiberGroupBox");
    auto *of = new QFormLayout(op);
    of->addRow(QStringLiteral("Firma"), BetreiberFirmaEdit = edit("BetreiberFirmaEdit"));
    of->addRow(QStringLiteral("Ansprechpartner"), BetreiberAnsprechpartnerEdit = edit("BetreiberAnsprechpartnerEdit"));
    of->addRow(QStringLiteral("Straße, Hausnummer"), BetreiberStrasseEdit = edit("BetreiberStrasseEdit"));
    of->addRow(QStringLiteral("PLZ"), BetreiberPLZEdit = edit("BetreiberPLZEdit"));
    of->addRow(QStringLiteral("Ort"), BetreiberOrtEdit = edit("BetreiberOrtEdit"));
    of->addRow(QStringLiteral("Telefon"), BetreiberTelefonEdit = edit("BetreiberTelefonEdit"));
    Button4 = pictureButton("Button4", QStyle::SP_DialogSaveButton, "Betreiber dem Auftraggeber hinzufügen");
    of->addRow(QString(), Button4);
    op->setGeometry(8, 318, 430, 270);

    // Centre column (moved by ArrangePanels)
    DatumPanel = named(new QGroupBox(page), "DatumPanel");
    auto *df = new QFormLayout(DatumPanel);
    Standortedit = edit("Standortedit");
    Button5 = pictureButton("Button5", QStyle::SP_DialogSaveButton, nullptr);
    auto *site = new QHBoxLayout;
    site->addWidget(Standortedit, 1);
    site->addWidget(Button5);
    df->addRow(QStringLiteral("Anlagenstandort"), site);
    Standortedit->setText(QStringLiteral("z.B. Tankstelle Muster - Waschplatz"));
    DatumEdit = named(new QDateEdit, "DatumEdit");
    DatumEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DatumEdit->setCalendarPopup(true);
    DatumEdit->setToolTip(QStringLiteral("Bitte tragen Sie hier das Datum der durchgeführten Prüfung ein."));
    df->addRow(QStringLiteral("Datum"), DatumEdit);
    df->addRow(QStringLiteral("Berichtnr."), Berichtnummeredit = edit("Berichtnummeredit"));
    Berichtnummeredit->setText(QStringLiteral("01"));
    DatumPanel->setGeometry(0, 8, 400, 130);

    PruefgrundPanel = named(new QGroupBox(QStringLiteral("Prüfanlass / Prüfgrund"), page), "PruefgrundPanel");
    auto *pl = new QVBoxLayout(PruefgrundPanel);
    PruefungskriterienRadioGroup = named(new QComboBox, "PruefungskriterienRadioGroup");
    PruefungskriterienRadioGroup->addItems({QStringLiteral("Prüfung vor Inbetriebnahme (Abnahme nach Neubau/Sanierung)"),
                                           QStringLiteral("Wiederkehrende Prüfung"), QStringLiteral("Nachprüfung"),
                                           QStringLiteral("Prüfung bestehender Anlagen")});
    PruefungskriterienRadioGroup->setCurrentIndex(0);
    pl->addWidget(PruefungskriterienRadioGroup);
    // As wide as the centre column, so the chosen text shows whole.
    PruefgrundPanel->setGeometry(0, 146, CentreWidth, 64);

    PruefauftragPanel = named(new QGroupBox(QStringLiteral("Prüfauftrag"), page), "PruefauftragPanel");
    auto *al = new QVBoxLayout(PruefauftragPanel);
    al->setContentsMargins(4, 4, 2, 4);  // the panel ends where the regulation panel begins
    al->addWidget(TechnischePruefungCheckBox = named(new QCheckBox(QStringLiteral("Technische Prüfung")), "TechnischePruefungCheckBox"));
    al->addWidget(OrdnungspruefungCheckBox = named(new QCheckBox(QStringLiteral("Ordnungsprüfung")), "OrdnungspruefungCheckBox"));
    al->addWidget(TeilpruefungCheckBox = named(new QCheckBox(QStringLiteral("Teilprüfung")), "TeilpruefungCheckBox"));
    PruefauftragPanel->setGeometry(0, 218, 156, 130);

    VorschriftPanel = named(new QGroupBox(QStringLiteral("Prüfvorschrift"), page), "VorschriftPanel");
    auto *vl = new QVBoxLayout(VorschriftPanel);
    vl->addWidget(Vorschrift100 = named(new QCheckBox(QStringLiteral("DIN 1999-100 mit DIN EN 858-1 und 2")), "Vorschrift100"));
    vl->addWidget(Vorschrift1610 = named(new QCheckBox(QStringLiteral("DIN EN 1610")), "Vorschrift1610"));
    vl->addWidget(Vorschrift101 = named(new QCheckBox(QStringLiteral("DIN 1999-101")), "Vorschrift101"));
    vl->addWidget(VorschriftM143 = named(new QCheckBox(QStringLiteral("ATV-M 143-6")), "VorschriftM143"));
    vl->addWidget(VorschriftSonstige = named(new CheckedEdit, "VorschriftSonstige"));
    VorschriftSonstige->setText(QStringLiteral("Sonstige"));
    Vorschrift100->setChecked(true);
    VorschriftPanel->setGeometry(0, 218, 300, 196);

    HinweiseLabel = named(new QLabel(QStringLiteral("Hinweise und Bemerkungen zur Anlage"), page), "HinweiseLabel");
    HinweiseLabel->setGeometry(0, 424, 400, 20);
    HinweiseMemo = named(new MemoEdit(250, page), "HinweiseMemo");
    HinweiseMemo->setToolTip(QStringLiteral("Hier können Sie noch ergänzende Angaben zum Projekt  hinzufügen."));
    HinweiseMemo->setGeometry(0, 446, 400, 110);

    Label1 = named(new QLabel(QStringLiteral("Prüfungstermin in 5 Jahren"), page), "Label1");
    Label1->hide();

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
    ctx.shared.project.nextInspectionDate = fmt::incMonth(today, 60);
    Label1->setText(fmt::dateText(ctx.shared.project.nextInspectionDate));
    setToolTipDuration(10000);
}

int TForm1::pageWidth() const
{
    const auto *scroll = static_cast<const QScrollArea *>(centralWidget());
    return std::max(scroll->widget()->width(), PageMinWidth);
}

void TForm1::ArrangePanels()
{
    // Centred on the window where there is room; otherwise as far left as the
    // client column allows, and never under the overview.
    const int centred = frameGeometry().width() / 2 - 200;
    const int mostRight = pageWidth() - PageMargin - OverviewWidth - ColumnGap - CentreWidth;
    const int left = std::min(std::max(centred, CentreMinLeft), mostRight);
    for (QWidget *w : {DatumPanel, PruefgrundPanel, PruefauftragPanel, static_cast<QWidget *>(HinweiseLabel),
                       static_cast<QWidget *>(HinweiseMemo)})
        w->move(left, w->y());
    VorschriftPanel->move(left + 158, VorschriftPanel->y());
}

bool TForm1::FormClose()
{
    if (ctx.shared.project.closeWithoutAsking)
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
    const int right = pageWidth() - OverviewWidth - PageMargin;
    UebersichtPanel->move(std::max(DatumPanel->x() + CentreWidth + ColumnGap, right), UebersichtPanel->y());
}

void TForm1::buildToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(30, 30));
    struct Tool {
        const char *caption;
        void (TForm1::*handler)();
    };
    const Tool tools[] = {
        {"Ordnungsprüfung       ", &TForm1::OrdnungsprüfungButtonClick},
        {"Wartung und Entsorgung        ", &TForm1::WartungButtonClick},
        {"Anlagendaten      ", &TForm1::ArtderAbscheideranlageButtonClick},
        {"Bemessung     ", &TForm1::BemessungButtonClick},
        {"Zustand     ", &TForm1::ZustandButtonClick},
        {"Dichtheit       ", &TForm1::DichtheitButtonClick},
        {"Skizze    ", &TForm1::WasserverlustButtonClick},
        {"Fotos    ", &TForm1::BilderButtonClick},
        {"Entwässerungsplan   ", &TForm1::sButton2Click},
    };
    for (int i = 1; i <= 9; ++i) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QStringLiteral("sButton%1").arg(i));
        // The captions' trailing blanks only spaced a picture beside the text; text under an icon needs none.
        b->setText(QString::fromUtf8(tools[i - 1].caption).trimmed());
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setIconSize(QSize(30, 30));
        b->setMinimumWidth(96);
        bar->addWidget(b);
        toolButtons[i] = b;
        setImageIndex(i, i - 1);
        onPress(b, ctx.prompt, [this, h = tools[i - 1].handler] { (this->*h)(); });
    }
    addToolBar(Qt::TopToolBarArea, bar);
}

void TForm1::setImageIndex(int button, int index)
{
    QToolButton *b = sButton(button);
    QIcon icon;
    icon.addPixmap(toolPicture(index), QIcon::Normal);
    icon.addPixmap(toolPicture(button - 1), QIcon::Active);
    b->setIcon(icon);
    b->setProperty("ImageIndex", index);
}

int TForm1::imageIndex(int button) const
{
    return sButton(button)->property("ImageIndex").toInt();
}

void TForm1::buildOverview(QWidget *page)
{
    struct Line {
        int label;
        const char *text;
        enum { Heading, Result, Separator, Hidden } kind;
    };
    static const Line lines[] = {
        {2, "Ordnungsprüfung", Line::Heading},
        {3, nullptr, Line::Result},
        {4, Underscores, Line::Separator},
        {5, "Anschluss-, Bestands- und Betriebsdaten", Line::Heading},
        {8, nullptr, Line::Result},
        {9, nullptr, Line::Result},
        {10, nullptr, Line::Result},
        {6, nullptr, Line::Result},
        {7, Underscores, Line::Separator},
        {13, "Bemessung der Anlage", Line::Heading},
        {12, nullptr, Line::Result},
        {11, nullptr, Line::Result},
        {14, nullptr, Line::Result},
        {15, Underscores, Line::Separator},
        {16, "Baulicher Zustand der Anlage", Line::Heading},
        {20, "Zustand Schlammfang", Line::Result},
        {19, "Zustand LFA Klasse II", Line::Result},
        {18, "Zustand LFA Klasse I", Line::Result},
        {17, "Zustand Sonstige Anlagen", Line::Result},
        {22, "Zustand Probenahmeschacht", Line::Result},
        {21, Underscores, Line::Separator},
        {23, "Dichtheit der Anlage", Line::Heading},
        {25, nullptr, Line::Result},
        {26, nullptr, Line::Hidden},
        {27, nullptr, Line::Hidden},
        {28, nullptr, Line::Hidden},
        {29, nullptr, Line::Hidden},
        {24, Underscores, Line::Separator},
    };
    UebersichtPanel = named(new QGroupBox(QStringLiteral("Projekt Übersicht   "), page), "UebersichtPanel");
    auto *ul = new QVBoxLayout(UebersichtPanel);
    ul->setSpacing(2);
    for (const Line &line : lines) {
        auto *l = new QLabel(QString::fromUtf8(line.text ? line.text : NoDataYet));
        l->setObjectName(QStringLiteral("Label%1").arg(line.label));
        l->setWordWrap(line.kind != Line::Separator);
        if (line.kind == Line::Heading) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        if (line.kind == Line::Hidden)
            l->hide();
        ul->addWidget(l);
        overviewLabels[line.label] = l;
    }
    ul->addStretch();
    UebersichtPanel->setGeometry(860, 8, OverviewWidth, 600);
}

void TForm1::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto item = [this](QMenu *menu, const char *caption, const char *name, bool enabled,
                       std::function<void()> action) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(enabled);
        if (action)
            connect(a, &QAction::triggered, this, [this, action] { runHandler(ctx.prompt, action); });
        return a;
    };
    auto sub = [](QMenu *menu, const char *caption, const char *name) {
        QMenu *m = menu->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto top = [bar](const char *caption, const char *name) {
        QMenu *m = bar->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto form = [this](const char *formName) { return [this, formName] { showForm(formName); }; };

    QMenu *datei = top("Datei", "Datei1");
    item(datei, "Projekt Öffnen ...", "Laden1", true, [this] { Laden1Click(); });
    Neu1 = item(datei, "Projekt Speichern ...", "Neu1", false, [this] { Speichern1Click(); });
    item(datei, "Projekt Speichern unter ...", "Speichern1", true, [this] { Speichern1Click(); });
    item(datei, "Auftraggeber Datenbank ...", "AuftraggeberDatenbank1", true, [this] { Button2Click(); });
    item(datei, "Transferstick erstellen ...", "ransferdiskerstellen1", true, [this] { ransferdiskerstellen1Click(); });
    item(datei, "Transferstick lesen ...", "ransferdisklesen1", true, [this] { ransferdisklesen1Click(); });
    item(datei, "Rendal beenden", "Beenden1", true, [this] { close(); });

    QMenu *menu = top("Menü", "Men1");
    item(menu, "Ordnungsprüfung", "Ordnungsprfung1", true, [this] { OrdnungsprüfungButtonClick(); });
    item(menu, "Wartung und Entsorgung", "WartungEntsorgung1", true, [this] { WartungButtonClick(); });
    QMenu *plant = sub(menu, "Anschluss-, Bestands- und Betriebsdaten", "AnschlussBestandsundBetriebsdaten1");
    item(plant, "Hauptfenster", "Anschlussdaten1", true, [this] { ArtderAbscheideranlageButtonClick(); });
    item(plant, "Abwasseranfallstellen", "Abwasseranfallstellen1", true, form("AbwasseranfallstellenForm"));
    item(plant, "Wasserkreislaufführung", "Wasserkreislauffhrung1", true, form("WasserkreislaufForm"));
    QMenu *compact = sub(plant, "Kompaktanlage Daten", "KompaktanlageDaten1");
    item(compact, "Hauptfenster", "Hauptfenster5", true, form("KombianlageForm"));
    item(compact, "Überhöhung berechnen", "berhehungberechnen1", true, form("UeberhoehungKompaktanlageForm"));
    QMenu *trap = sub(plant, "Schlammfang Daten", "SchlammfangDaten1");
    item(trap, "Hauptfenster", "Hauptfenster6", true, form("SFForm"));
    item(trap, "Überhöhung berechnen", "berhhungberechnen1", true, form("UeberhoehungSFForm"));
    QMenu *class2 = sub(plant, "LFA Klasse II Daten", "LFAKlasseIIDaten1");
    item(class2, "Hauptfenster", "Hauptfenster7", true, form("FAForm"));
    item(class2, "Überhöhung berechnen", "berhhungberechnen2", true, form("UeberhoehungLFAKlasseIIForm"));
    QMenu *class1 = sub(plant, "LFA Klasse I Daten", "LFAKlasseIDaten1");
    item(class1, "Hauptfenster", "Hauptfenster8", true, form("KlasseIForm"));
    item(class1, "Überhöhung berechnen", "berhhungberechnen3", true, form("UeberhoehungLFAKlasseIForm"));
    item(plant, "Behandlungsanlage", "Behandlungsanlage1", true, form("SonstigeAnlageForm"));
    item(plant, "Probenahmeschacht", "Probenahmeschacht1", true, form("PForm"));

    QMenu *sizing = sub(menu, "Bemessung der Anlage", "BemessungderAnlage1");
    item(sizing, "Hauptfenster", "Hauptfenster1", true, [this] { BemessungButtonClick(); });
    item(sizing, "Regenwasseranfall berechnen Qr", "RegenwasseranfallberechnenQr1", true, form("RegenabflussForm"));
    item(sizing, "Schmutzwasseranfall berechnen Qs", "SchmutzwasseranfallberechnenQs1", true, form("SchmutzwasserForm"));
    item(sizing, "Schlammanfall angeben", "Schlammanfallangeben1", true, form("SchlammVolumenForm"));
    item(sizing, "Dichtefaktor angeben", "Dichtefaktorangeben1", true, form("DichtefaktorForm"));

    QMenu *condition = sub(menu, "Baulicher Zustand der Anlage", "BaulicherZustandderAnlage1");
    item(condition, "Schlammfang", "Schlammfang1", true, form("BaulicherZustandSF"));
    QMenu *c2 = sub(condition, "LFA Klasse II", "LFAKlasseII1");
    item(c2, "Hauptfenster", "Hauptfenster2", true, form("BaulicherZustandLFAII"));
    item(c2, "Tarierungs-Assistent", "arierungsassistent1", true, form("Tarierung2Form"));
    QMenu *c1 = sub(condition, "LFA Klasse I", "LFAKlasseI1");
    item(c1, "Hauptfenster", "Hauptfenster3", true, form("BaulicherZustandLFAI"));
    item(c1, "Tarierungs-Assistent", "arierungsAssistent2", true, form("Tarierung1Form"));
    QMenu *cc = sub(condition, "Kompaktanlage", "Kompaktanlage1");
    item(cc, "Hauptfenster", "Hauptfenster4", true, form("BaulicherZustandLFAI"));
    item(cc, "Tarierungs-Assistent", "arierungsAssistent3", true, form("Tarierung1Form"));
    item(condition, "Probenahmeschacht", "Probenahmeschacht2", true, form("ZustandForm"));

    item(menu, "Dichtheit der Anlage", "DichtheitderAnlage1", true, [this] { DichtheitButtonClick(); });
    QMenu *sketch = sub(menu, "Skizze erstellen", "Skizzeerstellen1");
    item(sketch, "Schlammfang Daten erfassen", "SchlammfangDatenerfassen1", true, form("BautechnikSF"));
    item(sketch, "LFA Klasse II Daten erfassen", "LFAKlasseIIDatenerfassen1", true, form("BautechnischLFAII"));
    item(sketch, "LFA Klasse I Daten erfassen", "LFAKlasseIDatenerfassen1", true, form("BautechnischLFAI"));
    item(sketch, "Kompaktanlage Daten erfassen", "KompaktanlageDatenerfassen1", true, form("BautechnikFA"));
    item(menu, "Fotodokumentation", "Fotodokumentation1", true, [this] { BilderButtonClick(); });

    // The protocol launchers belong to the tightness dialog.
    auto protocols = [this](void (TDichtheitForm::*launcher)()) {
        return [this, launcher] { (ctx.forms.DichtheitForm->*launcher)(); };
    };
    QMenu *pp = sub(menu, "Prüfprotokolle", "Prfprotokolle1");
    item(pp, "Kompaktanlage oder gemeinsame Prüfung", "KompaktanlageodergemeinsamePrfung1", true, protocols(&TDichtheitForm::Button4Click));
    item(pp, "Schlammfang", "Schlammfang2", true, protocols(&TDichtheitForm::Button1Click));
    item(pp, "LFA Klasse II", "LFAKlasseII2", true, protocols(&TDichtheitForm::Button2Click));
    item(pp, "LFA Klasse I", "LFAKlasseI2", true, protocols(&TDichtheitForm::Button3Click));
    item(pp, "Zulaufleitungen", "Zulaufleitungen1", true, protocols(&TDichtheitForm::Button5Click));
    item(pp, "Probenahmeschacht", "Probenahmeschacht3", true, protocols(&TDichtheitForm::Button6Click));
    item(pp, "Ablaufleitungen", "Ablaufleitungen1", true, protocols(&TDichtheitForm::Button7Click));
    item(pp, "Weitere Bauwerke", "WeitereBauwerke1", false, nullptr);
    item(menu, "Entwässerungsplan", "Entwsserungsplan1", true, [this] { Entwsserungsplan1Click(); });
    item(menu, "Entwässerungsplan erstellen", "Entwsserungsplanerstellen1", true, form("ZeichnenForm"));
    item(menu, "Abscheider-Datenbank", "AbscheiderDatenbank1", true, form("AbscheiderDatenbankForm"));

    QMenu *reports = top("Berichte erzeugen", "Berichteerzeugen1");
    item(reports, "Gi-Prüfbericht erzeugen", "Drucken1", true, [this] { Drucken1Click(); });
    BilderBlatterstellen1 = item(reports, "Fotodokumentation erstellen", "BilderBlatterstellen1", false,
                                 [this] { BilderBlatterstellen1Click(); });
    QMenu *parts = sub(reports, "Bauteil-Skizze erzeugen", "BauteilSkizzeerzeugen1");
    item(parts, "Schlammfang Skizze erzeugen", "SchlammfangSkizzeerstellen1", true,
         [this] { SchlammfangSkizzeerstellen1Click(); });
    item(parts, "Kombianlage Skizze erzeugen", "AbscheiderSkizzeerstellen1", true,
         [this] { AbscheiderSkizzeerstellen1Click(); });
    item(parts, "LFA Klasse II Skizze erzeugen", "LFAKlasseIISkizzeerstellen1", true,
         [this] { LFAKlasseIISkizzeerstellen1Click(); });
    item(parts, "LFA Klasse I Skizze erzeugen", "LFAKlasseISkizzeerstellen1", true,
         [this] { LFAKlasseISkizzeerstellen1Click(); });
    QMenu *elevation = sub(reports, "Überhöhungsberechnung", "berhhungsberechnung1");
    // The data sheet of an elevation dialog, enabled by its "Daten übernehmen".
    auto sheetOf = [this](const char *formName) {
        return [this, formName] { static_cast<UeberhoehungForm *>(formNamed(formName))->Button3Click(); };
    };
    DatenblattKompaktanlage1 = item(elevation, "Datenblatt Kompaktanlage", "DatenblattKompaktanlage1", false,
                                    sheetOf("UeberhoehungKompaktanlageForm"));
    QMenu *sheets = sub(elevation, "Datenblatt Schlammfang", "DatenblattSchlammfang1");
    SF11 = item(sheets, "Schlammfang 1", "SF11", false, sheetOf("UeberhoehungSFForm"));
    Schlammfang21 = item(sheets, "Schlammfang 2", "Schlammfang21", false, sheetOf("UeberhoehungSF2Form"));
    Schlammfang31 = item(sheets, "Schlammfang 3", "Schlammfang31", false, sheetOf("UeberhoehungSF3Form"));
    Schlammfang41 = item(sheets, "Schlammfang 4", "Schlammfang41", false, sheetOf("UeberhoehungSF4Form"));
    DatenblattLFAKlI1 = item(elevation, "Datenblatt LFA Kl. I", "DatenblattLFAKlI1", false,
                             sheetOf("UeberhoehungLFAKlasseIForm"));
    DatenblattLFAKlII1 = item(elevation, "Datenblatt LFA Kl. II", "DatenblattLFAKlII1", false,
                              sheetOf("UeberhoehungLFAKlasseIIForm"));
    item(reports, "Betriebstagebuch erzeugen", "BetriebstagebuchVorlage1", true,
         [this] { BetriebstagebuchVorlage1Click(); });

    QMenu *dp = top("DP-Protokolle", "DPProtokolle1");
    item(dp, "Kompaktanlage", "Kompaktanlage2", true, protocols(&TDichtheitForm::Button4Click));
    item(dp, "Schlammfang", "Schlammfang3", true, protocols(&TDichtheitForm::Button1Click));
    item(dp, "LFA Klasse II", "LFAKlasseII3", true, protocols(&TDichtheitForm::Button2Click));
    item(dp, "LFA Klasse I", "LFAKlasseI3", true, protocols(&TDichtheitForm::Button3Click));
    item(dp, "Zulaufleitungen", "Zulaufleitungen2", true, protocols(&TDichtheitForm::Button5Click));
    item(dp, "Probenahmeschacht", "Probenahmeschacht4", true, protocols(&TDichtheitForm::Button6Click));
    item(dp, "Ablaufleitungen", "Ablaufleitungen2", true, protocols(&TDichtheitForm::Button7Click));
    item(dp, "Weitere Bauwerke", "WeitereBauwerke2", true, protocols(&TDichtheitForm::Button8Click));

    QMenu *settings = top("Einstellungen", "Einstellungen2");
    item(settings, "Programmeinstellungen", "Einstellungen1", true, form("EinstellungenForm"));
    item(settings, "Berichtsvorlagen bearbeiten", "Prfberichtebearbeiten1", true, form("BerichtsVorlageBearbeitenForm"));

    QMenu *help = top("Hilfe", "Hilfe1");
    item(help, "Hilfe", "Hilfe2", true, [this] { Hilfe2Click(); });
    item(help, "Abscheider-Datenbank", "AbscheiderDatenbank2", true, form("AbscheiderDatenbankForm"));
    item(help, "Stoffliste Dichte", "SofflisteDichte1", true, [this] {
        if (QWidget *w = formNamed("StofflisteForm"))
            w->show();
    });
    QMenu *aid = sub(help, "Bewertungshilfe", "Bewertungshilfe1");
    item(aid, "MS Word Export", "MSWordWxport1", true, [this] { MSWordWxport1Click(); });
    item(aid, "PDF Export", "PDFExport1", true, [this] { PDFExport1Click(); });
    QMenu *measures = sub(help, "Massnahmenliste", "Massnahmenliste1");
    item(measures, "MS Word Export", "MSWordExport1", true, [this] { MSWordExport1Click(); });
    item(measures, "PDF Export", "PDFExport2", true, [this] { PDFExport2Click(); });
    item(help, "Online nach Update suchen ...", "NachUpdatesuchen1", true, [this] { NachUpdatesuchen1Click(); });
    Updateinstallieren1 = item(help, "Update installieren", "Updateinstallieren1", false, [this] { Updateinstallieren1Click(); });
    item(help, "Info", "Info1", true, form("InfoForm"));
}

QAction *TForm1::menuItem(const char *name) const
{
    const QString n = QString::fromLatin1(name);
    for (QAction *a : menuBar()->findChildren<QAction *>())
        if (a->objectName() == n)
            return a;
    return nullptr;
}

QWidget *TForm1::formNamed(const char *name) const
{
    for (QWidget *w : ctx.forms.all())
        if (w->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

void TForm1::showForm(const char *formName)
{
    if (auto *dialog = qobject_cast<QDialog *>(formNamed(formName)))
        ctx.prompt.showModal(dialog);
}

// A service this build does not provide yet says so rather than doing nothing.
void TForm1::pending(const QString &what)
{
    ctx.prompt.showMessage(what + QStringLiteral(" ist in dieser Ausbaustufe noch nicht verfügbar."));
}

void TForm1::FormShow()
{
    runStartup(ctx);
}

QString TForm1::GetSpecialFolder(int csidl) const
{
    return ctx.system.specialFolder(csidl);
}

QString TForm1::RightStr(const QString &text, quint16 n)
{
    return text.right(n);
}

QString TForm1::LeftStr(const QString &text, quint16 n)
{
    return text.left(n);
}

void TForm1::StandorteditEnter()
{
    if (Standortedit->text() == QLatin1String("z.B. Tankstelle Muster - Waschplatz"))
        Standortedit->clear();
}

void TForm1::TechnischePruefungCheckBoxMouseDown()
{
    if (TechnischePruefungCheckBox->isChecked())
        return;
    TechnischePruefungCheckBox->setChecked(true);
    showForm("AnlagenGepr");
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // Pressing the unticked box ticks it and asks for the inspected scope; the
    // press is used up, so the release does not untick it again.
    if (watched == TechnischePruefungCheckBox && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !TechnischePruefungCheckBox->isChecked()) {
        runHandler(ctx.prompt, [this] { TechnischePruefungCheckBoxMouseDown(); });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::OrdnungsprüfungButtonClick() { showForm("OrdnungspruefungForm"); }
void TForm1::WartungButtonClick() { showForm("Wartungform"); }
void TForm1::ArtderAbscheideranlageButtonClick() { showForm("AbscheideranlageForm"); }
void TForm1::ZustandButtonClick() { showForm("ZustandForm"); }
void TForm1::DichtheitButtonClick() { showForm("DichtheitForm"); }
void TForm1::WasserverlustButtonClick() { showForm("BautechnErfassen"); }
void TForm1::BilderButtonClick() { showForm("BilderForm"); }
void TForm1::sButton2Click() { showForm("EntwasserungsplanForm"); }
void TForm1::BilderBlatterstellen1Click() { pending(QStringLiteral("Die Fotodokumentation")); }
void TForm1::Entwsserungsplan1Click() { showForm("EntwasserungsplanForm"); }

void TForm1::BemessungButtonClick()
{
    if (ctx.forms.AbscheideranlageForm->AnordnungCombo->currentIndex() == 5) {
        ctx.prompt.showMessage(QStringLiteral("Bitte machen Sie zunächst Angaben über Daten der Anlage!"));
        showForm("AbscheideranlageForm");
    }
    showForm("BemessungLFAForm");
}

void TForm1::Laden1Click()
{
    const QString file = ctx.shared.project.commandLineLoad && !ctx.arguments.isEmpty() ? ctx.arguments.first() : QString();
    ctx.shared.project.commandLineLoad = false;
    pending(file.isEmpty() ? QStringLiteral("Das Öffnen von Projekten")
                           : QStringLiteral("Das Öffnen des Projekts \"%1\"").arg(file));
}

void TForm1::Speichern1Click()
{
    pending(QStringLiteral("Das Speichern von Projekten"));
}

void TForm1::ransferdiskerstellen1Click()
{
    // Each export starts with an empty selection.
    for (FileNameEdit *e : ctx.forms.TransfersdiskerstellenForm->fileEdits())
        e->edit->clear();
    showForm("TransfersdiskerstellenForm");
}

void TForm1::ransferdisklesen1Click()
{
    showForm("TransferdisklesenForm");
}

void TForm1::Drucken1Click()
{
    // The highest step of the whole inspection, not the most urgent deadline.
    ctx.forms.Drucken2->proposeDeadline(deadlineMaximum(ctx.shared));
    showForm("Drucken2");
}

void TForm1::SendennachMSWordnurBericht()
{
    generateInspectionReport(ctx);
}

void TForm1::SchlammfangSkizzeerstellen1Click() { ctx.forms.BautechnikSF->JvXPButton1Click(); }
void TForm1::AbscheiderSkizzeerstellen1Click() { ctx.forms.BautechnikFA->JvXPButton1Click(); }
void TForm1::LFAKlasseIISkizzeerstellen1Click() { ctx.forms.BautechnischLFAII->JvXPButton1Click(); }
void TForm1::LFAKlasseISkizzeerstellen1Click() { ctx.forms.BautechnischLFAI->JvXPButton1Click(); }
void TForm1::BetriebstagebuchVorlage1Click() { report::betriebstagebuch(ctx); }

void TForm1::Button2Click()
{
    showForm("AuftraggeberSQLForm");
}

void TForm1::Button3Click()
{
    offerToClientDatabase(AuftraggeberFirmaEdit->text(), QStringLiteral("Sie haben keinen Firmenname angegeben!"),
                          QStringLiteral("Soll der Auftraggeber der Datenbank hinzugefügt werden?"),
                          &TAuftraggeberSQLForm::Datensatzerstellen);
}

void TForm1::Button4Click()
{
    offerToClientDatabase(BetreiberFirmaEdit->text(), QStringLiteral("Sie haben keinen Firmenname angegeben!"),
                          QStringLiteral("Soll der Betreiber dem Auftraggeber hinzugefügt werden?"),
                          &TAuftraggeberSQLForm::BetreiberDatensatzerstellen);
}

void TForm1::Button5Click()
{
    StandorteditEnter();
    offerToClientDatabase(Standortedit->text(), QStringLiteral("Sie haben keinen Standort angegeben!"),
                          QStringLiteral("Soll der Anlagenstandort dem Auftraggeber bzw. dem Betreiber hinzugefügt werden?"),
                          &TAuftraggeberSQLForm::StandortDAtensatzerstellen);
}

// The three store buttons: nothing to store is said, anything else is offered to the client database.
void TForm1::offerToClientDatabase(const QString &value, const QString &missingMessage, const QString &question,
                                   void (TAuftraggeberSQLForm::*store)())
{
    if (value.isEmpty()) {
        ctx.prompt.showMessage(missingMessage);
        return;
    }
    if (ctx.prompt.message(question, QString(), MsgIcon::Question, MsgButton::Yes | MsgButton::No) != MsgButton::No)
        (ctx.forms.AuftraggeberSQLForm->*store)();
}

// Opens a file of the program folder with its program; a missing file opens nothing, silently.
void TForm1::openProgramFile(const QString &relativePath)
{
    const QString path = ctx.shared.paths.programFolder + relativePath;
    if (QFileInfo(path).isFile())
        ctx.system.openWithAssociatedProgram(path);
}

// The help is a plain HTML page: a compiled Windows help file has no viewer here.
void TForm1::Hilfe2Click()
{
    openProgramFile(QStringLiteral("Rendal_Hilfe.html"));
}

void TForm1::MSWordWxport1Click()
{
    showAssessmentAidInWord(ctx, BewertungshilfeWord);
}

void TForm1::MSWordExport1Click()
{
    showAssessmentAidInWord(ctx, MassnahmenlisteWord);
}

void TForm1::PDFExport1Click()
{
    openAssessmentPdf(QStringLiteral("Anlagen/A10_bewertungshilfe_LFA.pdf"));
}

void TForm1::PDFExport2Click()
{
    openAssessmentPdf(QStringLiteral("Anlagen/A10_massnahmenliste_LFA.pdf"));
}

void TForm1::openAssessmentPdf(const QString &relativePath)
{
    if (!TDichtheitForm::IsAcrobatInstalled()) {
        ctx.prompt.showMessage(QStringLiteral("Für diese Funktion benötigen Sie den kostenlosen Acrobat Reader um PDF Dateien darzustellen"));
        return;
    }
    openProgramFile(relativePath);
}

void TForm1::NachUpdatesuchen1Click()
{
    runUpdateCheck(ctx, QStringLiteral(RENDAL_VERSION), true);
}

void TForm1::Updateinstallieren1Click()
{
    if (askToRunUpdate(ctx))
        startInstaller(ctx, ctx.forms.OnlineUpdateForm->sEdit2->text());
}

} // namespace rendal
