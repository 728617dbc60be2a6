#include "app/Hauptfenster.h"

#include "context/AppContext.h"
#include "widgets/Controls.h"
#include "widgets/FileControls.h"
#include "widgets/FormBase.h"
#include "report/Druck2.h"
#include "widgets/FormBase.h"
#include "app/OnlineUpdate.h"
#include "app/Pictures.h"
#include "app/Startup.h"
#include "capture/Abscheideranlage.h"
#include "capture/Dichtheit.h"
#include "capture/DocumentViewer.h"
#include "capture/Entwaesserungsplan.h"
#include "capture/PDFAnzeige.h"
#include "platform/ui/Events.h"
#include "platform/ui/FocusStyle.h"
#include "platform/ui/QtPrompt.h"
#include "state/Classification.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "platform/Prompt.h"
#include "platform/System.h"
#include "project/ProjektOeffnen.h"
#include "project/ProjektSpeichern.h"
#include "project/Transferstickerstellen.h"
#include "records/AuftraggeberSQL.h"
#include "report/Betriebstagebuch.h"
#include "report/Bewertungshilfen.h"
#include "report/Fotodokumentation.h"
#include "report/Pruefbericht.h"
#include "report/ReportSections.h"
#include "structure/BautechnFA.h"
#include "structure/BautechnLFAI.h"
#include "structure/BautechnLFAII.h"
#include "structure/BautechnSF.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "state/SiteExample.h"
#include "widgets/Header.h"
#include "widgets/Factories.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace rendal {
namespace {

const char *const MainCaption = "Rendal - Generalinspektion nach DIN 1999-100/101 ";

// The header's design coordinates; only the centre column moves with the width.
// They reach down to the bottom of the overview (8 + 600) and a margin.
constexpr int DesignHeight = 616;
// The client and operator column ends at 438; the centre column, 458 wide,
// begins after it at the earliest, and the overview follows the centre column.
constexpr int CentreMinLeft = 441;
constexpr int CentreWidth = 458;
// The note leaves the centre column's right end to photo 1, as large as a photo window's slot.
constexpr int HinweiseWidth = 330;
constexpr int PhotoLeft = HinweiseWidth + 8;
constexpr int ColumnGap = 6;
constexpr int OverviewWidth = 340;
constexpr int PageMargin = 8;
// Room above a caption brought into view, so that it does not touch the edge.
constexpr int CaptionMargin = 4;
// Below this width the page scrolls instead of drawing columns over each other.
constexpr int PageMinWidth = CentreMinLeft + CentreWidth + ColumnGap + OverviewWidth + PageMargin;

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

// The project overview holds only labels, which take no focus, and it lies
// beyond the right edge or the bottom of a small screen: the column itself
// is the last tab stop of the page, the page scrolls to it when it takes the
// focus, and while it has it the arrow and page keys scroll the page.
class OverviewColumn : public QGroupBox {
public:
    OverviewColumn(const QString &title, QWidget *parent) : QGroupBox(title, parent)
    {
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    QScrollArea *page() const
    {
        for (QWidget *p = parentWidget(); p; p = p->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(p))
                return area;
        return nullptr;
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QGroupBox::focusInEvent(event);
        // Taller than the visible part of a small screen, the column comes
        // into view centred, its caption cut off: it shows from its caption,
        // once the page has brought the new focus into view its own way.
        QTimer::singleShot(0, this, [this] {
            QScrollArea *area = page();
            if (!area || !area->widget() || !hasFocus())
                return;
            QScrollBar *down = area->verticalScrollBar();
            const int top = mapTo(area->widget(), QPoint(0, 0)).y();
            if (top - CaptionMargin < down->value())
                down->setValue(std::max(top - CaptionMargin, 0));
        });
        update();
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QGroupBox::focusOutEvent(event);
        update();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        QScrollArea *area = page();
        if (!area || event->modifiers() & ~Qt::KeypadModifier) {
            QGroupBox::keyPressEvent(event);
            return;
        }
        QScrollBar *down = area->verticalScrollBar(), *across = area->horizontalScrollBar();
        switch (event->key()) {
        case Qt::Key_Up: down->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case Qt::Key_Down: down->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case Qt::Key_PageUp: down->triggerAction(QAbstractSlider::SliderPageStepSub); break;
        case Qt::Key_PageDown: down->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case Qt::Key_Home: down->triggerAction(QAbstractSlider::SliderToMinimum); break;
        case Qt::Key_End: down->triggerAction(QAbstractSlider::SliderToMaximum); break;
        case Qt::Key_Left: across->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case Qt::Key_Right: across->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        default: QGroupBox::keyPressEvent(event); return;
        }
        event->accept();
    }

    void paintEvent(QPaintEvent *event) override
    {
        QGroupBox::paintEvent(event);
        if (!hasFocus())
            return;
        // The focus frame every control has (a group box has none of its
        // own), around the column below its caption: over the caption it
        // would cut it.
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        QRect frame = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
        const QRect caption = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
        frame.setTop(std::max(frame.top(), caption.bottom() + 1));
        QPainter painter(this);
        drawFocusFrame(&painter, frame, focusMark(this));
    }
};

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
    // No tab stop between the tool bar and the first field: Tab goes from field
    // to field, and the page scrolls to the field that takes the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    setCentralWidget(scroll);

    Prompt &prompt = ctx.prompt;
    onPress(Button2, prompt, [this] { Button2Click(); });
    onPress(Button3, prompt, [this] { Button3Click(); });
    onPress(Button4, prompt, [this] { Button4Click(); });
    onPress(Button5, prompt, [this] { Button5Click(); });
    onEnter(Standortedit, prompt, [this] { StandorteditEnter(); });
    TechnischePruefungCheckBox->installEventFilter(this);
    // Page Down and Page Up that no control took for itself reach the window.
    installEventFilter(this);

    FormCreate();
}

void TForm1::buildHeader(QWidget *page)
{
    // Left column: client and operator
    auto *client = named(new QGroupBox(QStringLiteral("Auftraggeber"), page), "AuftraggeberGroupBox");
    auto *cf = new QFormLayout(client);
    cf->addRow(QStringLiteral("Firma"), AuftraggeberFirmaEdit = lineEdit("AuftraggeberFirmaEdit"));
    cf->addRow(QStringLiteral("Ansprechpartner"), AuftraggeberAnsprechpartnerEdit = lineEdit("AuftraggeberAnsprechpartnerEdit"));
    cf->addRow(QStringLiteral("Straße, Hausnummer"), AuftraggeberStrasseEdit = lineEdit("AuftraggeberStrasseEdit"));
    cf->addRow(QStringLiteral("PLZ"), AuftraggeberPLZEdit = lineEdit("AuftraggeberPLZEdit"));
    cf->addRow(QStringLiteral("Ort"), AuftraggeberOrtEdit = lineEdit("AuftraggeberOrtEdit"));
    cf->addRow(QStringLiteral("Telefon"), AuftraggeberTelefonEdit = lineEdit("AuftraggeberTelefonEdit"));
    cf->addRow(QStringLiteral("Bei der Prüfung anwesend:"), PrüfunganwesendEdit = lineEdit("PrüfunganwesendEdit"));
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
    of->addRow(QStringLiteral("Firma"), BetreiberFirmaEdit = lineEdit("BetreiberFirmaEdit"));
    of->addRow(QStringLiteral("Ansprechpartner"), BetreiberAnsprechpartnerEdit = lineEdit("BetreiberAnsprechpartnerEdit"));
    of->addRow(QStringLiteral("Straße, Hausnummer"), BetreiberStrasseEdit = lineEdit("BetreiberStrasseEdit"));
    of->addRow(QStringLiteral("PLZ"), BetreiberPLZEdit = lineEdit("BetreiberPLZEdit"));
    of->addRow(QStringLiteral("Ort"), BetreiberOrtEdit = lineEdit("BetreiberOrtEdit"));
    of->addRow(QStringLiteral("Telefon"), BetreiberTelefonEdit = lineEdit("BetreiberTelefonEdit"));
    Button4 = pictureButton("Button4", QStyle::SP_DialogSaveButton, "Betreiber dem Auftraggeber hinzufügen");
    of->addRow(QString(), Button4);
    op->setGeometry(8, 318, 430, 270);

    // Centre column (moved by ArrangePanels)
    DatumPanel = named(new QGroupBox(page), "DatumPanel");
    auto *df = new QFormLayout(DatumPanel);
    Standortedit = lineEdit("Standortedit");
    Button5 = pictureButton("Button5", QStyle::SP_DialogSaveButton, nullptr);
    auto *site = new QHBoxLayout;
    site->addWidget(Standortedit, 1);
    site->addWidget(Button5);
    df->addRow(QStringLiteral("Anlagenstandort"), site);
    Standortedit->setText(siteExample());
    DatumEdit = named(new QDateEdit, "DatumEdit");
    DatumEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DatumEdit->setCalendarPopup(true);
    DatumEdit->setToolTip(QStringLiteral("Bitte tragen Sie hier das Datum der durchgeführten Prüfung ein."));
    df->addRow(QStringLiteral("Datum"), DatumEdit);
    df->addRow(QStringLiteral("Berichtnr."), Berichtnummeredit = lineEdit("Berichtnummeredit"));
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
    HinweiseMemo->setGeometry(0, 446, HinweiseWidth, 110);

    Label1 = named(new QLabel(QStringLiteral("Prüfungstermin in 5 Jahren"), page), "Label1");
    Label1->hide();

    // Photo 1 keeps its shape in the middle of its place (the photo dialog
    // scales it), beside the note, where a laptop's screen shows it whole: a
    // photo below the fields showed only a strip of its top, which looked
    // like something the closed photo window had left behind.
    Image1 = named(new QLabel(page), "Image1");
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setGeometry(PhotoLeft, 446, CentreWidth - PhotoLeft, 90);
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
    Image1->move(left + PhotoLeft, Image1->y());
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
    UebersichtPanel = named(new OverviewColumn(QStringLiteral("Projekt Übersicht   "), page), "UebersichtPanel");
    auto *ul = new QVBoxLayout(UebersichtPanel);
    ul->setSpacing(2);
    for (const Line &line : lines) {
        auto *l = new QLabel(QString::fromUtf8(line.text ? line.text : overview::NoDataYet));
        l->setObjectName(QStringLiteral("Label%1").arg(line.label));
        l->setWordWrap(line.kind != Line::Separator);
        if (line.kind == Line::Heading)
            setBold(l);
        if (line.kind == Line::Hidden)
            l->hide();
        ul->addWidget(l);
        overviewLabels[line.label] = l;
    }
    ul->addStretch();
    UebersichtPanel->setGeometry(860, 8, OverviewWidth, 600);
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
    // Typing starts with the client, not on a tool button that a blank would press.
    AuftraggeberFirmaEdit->setFocus();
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
    if (Standortedit->text() == siteExample())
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
    // Pressing the unticked box, with the mouse or with Space, ticks it and
    // asks for the inspected scope; the press is used up, so the release does
    // not untick it again.
    const auto pressed = [event] {
        if (event->type() == QEvent::MouseButtonPress)
            return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            return key->key() == Qt::Key_Space && !key->isAutoRepeat();
        }
        return false;
    };
    if (watched == TechnischePruefungCheckBox && !TechnischePruefungCheckBox->isChecked() && pressed()) {
        runHandler(ctx.prompt, [this] { TechnischePruefungCheckBoxMouseDown(); });
        return true;
    }
    // On a small screen the photo lies below the view, and no tab stop leads
    // there: Page Down and Page Up scroll the page wherever the focus is, as
    // the page itself does for its fields, its lists and its date. A note,
    // which uses these keys for its text, keeps them; they never get here.
    if (watched == this && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool down = key->key() == Qt::Key_PageDown, up = key->key() == Qt::Key_PageUp;
        if ((down || up) && !(key->modifiers() & ~Qt::KeypadModifier)) {
            static_cast<QScrollArea *>(centralWidget())
                ->verticalScrollBar()
                ->triggerAction(down ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
            return true;
        }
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
void TForm1::sButton2Click() { ctx.forms.EntwasserungsplanForm->showPlanWindow(); }
void TForm1::BilderBlatterstellen1Click() { report::FotodokumentationErstellen(ctx); }
void TForm1::Entwsserungsplan1Click() { ctx.forms.EntwasserungsplanForm->showPlanWindow(); }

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
    project::openProject(ctx);
}

void TForm1::Speichern1Click(const QObject *sender)
{
    // "Projekt Speichern ..." and the save after a conversion write without a dialog.
    project::saveProject(ctx, sender == Neu1 || ctx.shared.project.conversion);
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
    // The highest step of the whole inspection, not the most urgent deadline,
    // as the report's verdict counts it.
    ctx.forms.Drucken2->proposeDeadline(report::reportedDeadlineStep(ctx));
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

// The help is a plain HTML page: a compiled Windows help file has no viewer
// here. Where nothing shows it, the inspector learns where it lies.
void TForm1::Hilfe2Click()
{
    const QFileInfo help(ctx.shared.paths.programFolder + QStringLiteral("Rendal_Hilfe.html"));
    const QString notOpened = QStringLiteral("Die Hilfe \"%1\" kann nicht geöffnet werden.\nSie liegt im Ordner \"%2\".")
                                  .arg(help.fileName(), QDir::toNativeSeparators(help.absolutePath()));
    Prompt &prompt = ctx.prompt;
    if (!help.isFile() || !ctx.system.openWithAssociatedProgram(help.filePath(), [&prompt, notOpened] {
            prompt.errorBox(notOpened);
        }))
        prompt.errorBox(notOpened);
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
    // Shown in the program's own viewer, which is always there, rather than
    // handed to a desktop that may have nothing for PDF files.
    const QString path = ctx.shared.paths.programFolder + relativePath;
    TPDFAnzeigeForm *viewer = ctx.forms.PDFAnzeigeForm;
    viewer->WebBrowser1->navigate(path);
    if (!viewer->WebBrowser1->read(messageOwner(this), QStringLiteral("Der Programmordner"))) {
        ctx.prompt.errorBox(QStringLiteral("Die Datei \"%1\" kann nicht angezeigt werden.\nSie liegt im Ordner \"%2\".")
                                .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
        return;
    }
    viewer->showModalForm();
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
