/*
 * Builds the structural dialog of one tank and keeps its computed record in step with what is
 * typed. The constructor creates the widgets, lays them out and only then connects the handlers,
 * so filling in defaults starts no computation. Afterwards a change to an edit, box, combo or
 * count runs Berechnen, which gathers raw texts with inputs(), passes them with the last Werte to
 * computeGeometry, stores the returned record and lets showResult and markError update labels and
 * colours. The sketch generator takes that record as it stands, and the trace window, if there is
 * one, gets the computation's steps.
 */
#include "structure/BautechnikForm.h"

#include "context/AppContext.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "sketch/SketchGenerator.h"
#include "structure/BautechnFAErweitert.h"
#include "structure/Schnittzeichnung.h"
#include "widgets/Controls.h"
#include "widgets/Header.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <tuple>
#include <vector>

namespace rendal {

namespace {

// Suggestions only: the combos are editable, so another width can be typed. The entries are
// millimetres, since Geometry.cpp divides the inlet width by 1000 before adding it to heights in
// metres. 150 must stay in the list because nominalWidthCombo looks it up as the preselection.
const QStringList NominalWidths = {"100", "120", "125", "150", "160", "180",
                                     "200", "250", "300", "350", "400", "500"};

// Pale red behind an input that is no number (BGR).
constexpr int ErrorColour = 0xC8C8FF;

// A component block: bold caption, presence box "Ja", optional second box,
// and the frame below them.
QGroupBox *componentBlock(QWidget *parent, const QString &caption, QCheckBox *ja, QCheckBox *zweite, QGridLayout *&grid)
{
    auto *box = new QGroupBox(parent);
    // The grid is installed on the box and handed back to the caller, who puts the dimension frame
    // into row 1 across columns 0 to 3; row 0 is taken by the caption and the boxes. Adding a
    // check box to this grid moves it from the dialog into the group box.
    grid = new QGridLayout(box);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setVerticalSpacing(4);
    auto *titel = boldCaption(caption);
    grid->addWidget(titel, 0, 0);
    grid->addWidget(ja, 0, 1);
    if (zweite)
        grid->addWidget(zweite, 0, 2);
    grid->setColumnStretch(3, 1);
    return box;
}

TDeckelKreis *dimensionFrame(QWidget *parent, const char *name, const QString &erste, const QString &zweite,
                     const QString &dritte, bool drittesSichtbar)
{
    // The object name is more than a label: computation errors name their input as frame and edit,
    // and inputWidget finds the frame by this name. It has to match the prefix used in
    // Geometry.cpp, for example Hals in Hals.Edit2.
    auto *f = named(new TDeckelKreis(parent), name);
    f->Label1->setText(erste);
    f->Label3->setText(zweite);
    f->Label5->setText(dritte);
    // Hidden parts keep their room, so the dialog does not jump while boxes are ticked.
    for (QWidget *w : std::initializer_list<QWidget *>{f, f->Label5, f->Edit3, f->Label6}) {
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        w->setSizePolicy(sp);
    }
    f->setThirdValueVisible(drittesSichtbar);
    return f;
}

QComboBox *nominalWidthCombo(QWidget *parent, const char *name)
{
    auto *c = named(new QComboBox(parent), name);
    c->setEditable(true);
    // A typed width is used but not added to the list. Because the text is free it can also be no
    // number, which the computation reports as an error of this input.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(NominalWidths);
    // The lookup has to succeed: index -1 would leave the combo without a text, and so without a
    // width to start from.
    c->setCurrentIndex(NominalWidths.indexOf(QStringLiteral("150")));
    c->setMaximumWidth(80);
    return c;
}

QLabel *resultLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = named(new QLabel(text, parent), name);
    setBold(l);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

} // namespace

void buttonColumn(QWidget *dialog, QLabel *header, std::initializer_list<QPushButton *> buttons,
                 QPushButton *closeButton, int buttonHeight)
{
    auto *column = new QVBoxLayout;
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    for (QPushButton *b : buttons) {
        b->setMinimumHeight(buttonHeight);
        column->addWidget(b);
    }
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(closeButton);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(headerPanel(header));
    layout->addLayout(column);
    layout->addStretch();
    layout->addLayout(bottom);
}

TBautechnikForm::TBautechnikForm(AppContext &c, const BautechnikArt &art)
    : FormBase(c, art.formName, QString::fromUtf8(art.caption)), plantText_(art.anlagentext), trap_(art.schlammfang)
{
    // The count dialog's name edit starts with this text; the name follows it from its first edit on.
    if (trap_)
        SchlammfangName = QStringLiteral("Schlammfang %1").arg(trap_);
    // With CustomizeWindowHint set, the title bar shows only what is asked for. Without
    // schliessfeld there is no close box, and the dialog is left through AbbrechenButton.
    Qt::WindowFlags flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (art.schliessfeld)
        flags |= Qt::WindowCloseButtonHint;
    setWindowFlags(flags);

    Panel2 = named(new QLabel(QString::fromUtf8(art.header), this), "Panel2");

    // Components, top to bottom as in the drawing; creation order is tab order.
    QGridLayout *g;
    CheckBox1 = named(new QCheckBox(QStringLiteral("Ja"), this), "CheckBox1");
    CheckBox3 = named(new QCheckBox(QStringLiteral("Rechteck"), this), "CheckBox3");
    auto *deckelBlock = componentBlock(this, QStringLiteral("Schachtdeckel vorhanden "), CheckBox1, CheckBox3, g);
    Deckel = dimensionFrame(deckelBlock, "Deckel", QStringLiteral("Durchmesser (1)"), QStringLiteral("Höhe(2)"),
                    QStringLiteral("Höhe(2)"), false);
    g->addWidget(Deckel, 1, 0, 1, 4);
    Anzahl = named(new QSpinBox(deckelBlock), "Anzahl");
    Anzahl->setRange(1, 5);
    Anzahl->setValue(1);
    Anzahl->findChild<QLineEdit *>()->setReadOnly(true);  // arrows only
    auto *anzahlZeile = new QHBoxLayout;
    auto *anzahlLabel = new QLabel(QStringLiteral("Anzahl Öffnungen"), deckelBlock);
    anzahlLabel->setMinimumWidth(125);
    anzahlZeile->addWidget(anzahlLabel);
    anzahlZeile->addWidget(Anzahl);
    anzahlZeile->addWidget(new QLabel(QStringLiteral("Stk"), deckelBlock));
    anzahlZeile->addStretch();
    g->addLayout(anzahlZeile, 2, 0, 1, 4);

    CheckBox2 = named(new QCheckBox(QStringLiteral("Ja"), this), "CheckBox2");
    CheckBox4 = named(new QCheckBox(QStringLiteral("Rechteck"), this), "CheckBox4");
    auto *halsBlock = componentBlock(this, QStringLiteral("Schachthals vorhanden"), CheckBox2, CheckBox4, g);
    Hals = dimensionFrame(halsBlock, "Hals", QStringLiteral("Durchmesser (4)"), QStringLiteral("Höhe(3)"),
                  QStringLiteral("Höhe(3)"), false);
    g->addWidget(Hals, 1, 0, 1, 4);

    CheckBox5 = named(new QCheckBox(QStringLiteral("Ja"), this), "CheckBox5");
    CheckBox12 = named(new QCheckBox(QStringLiteral("halber Konus"), this), "CheckBox12");
    CheckBox12->setEnabled(false);
    auto *konusBlock = componentBlock(this, QStringLiteral("Konus vorhanden"), CheckBox5, CheckBox12, g);
    Konus = dimensionFrame(konusBlock, "Konus", QStringLiteral("Durchm. oben(5)"), QStringLiteral("Durchm.unten(7)"),
                   QStringLiteral("Länge Schräge (6)"), true);
    g->addWidget(Konus, 1, 0, 1, 4);
    KonusHinweisLabel = named(new QLabel(konusBlock), "KonusHinweisLabel");
    setTextColor(KonusHinweisLabel, vcl::clRed);
    KonusHinweisLabel->setWordWrap(true);
    KonusHinweisLabel->hide();
    g->addWidget(KonusHinweisLabel, 2, 0, 1, 4);

    CheckBox6 = named(new QCheckBox(QStringLiteral("Ja"), this), "CheckBox6");
    CheckBox7 = named(new QCheckBox(QStringLiteral("Rechteck"), this), "CheckBox7");
    auto *platteBlock = componentBlock(this, QStringLiteral("Deckenplatte vorhanden"), CheckBox6, CheckBox7, g);
    Platte = dimensionFrame(platteBlock, "Platte", QStringLiteral("Durchmesser (9)"), QStringLiteral("Höhe(8)"),
                    QStringLiteral("Höhe(8)"), false);
    g->addWidget(Platte, 1, 0, 1, 4);

    CheckBox8 = named(new QCheckBox(QStringLiteral("Ja"), this), "CheckBox8");
    CheckBox9 = named(new QCheckBox(QStringLiteral("Rechteck"), this), "CheckBox9");
    auto *aufsatzBlock = componentBlock(this, QStringLiteral("Aufsatz vorhanden"), CheckBox8, CheckBox9, g);
    Aufsatz = dimensionFrame(aufsatzBlock, "Aufsatz", QStringLiteral("Durchmesser (12)"), QStringLiteral("Höhe(10)"),
                     QStringLiteral("Höhe(10)"), false);
    g->addWidget(Aufsatz, 1, 0, 1, 4);

    CheckBox10 = named(new QCheckBox(QStringLiteral("Ja"), this), "CheckBox10");
    // inputs() passes no presence flag for the body, because the computation takes it as given.
    // The box therefore stays ticked, and mouse and tab focus pass it by, while it keeps the look
    // of an enabled box.
    CheckBox10->setChecked(true);
    CheckBox10->setAttribute(Qt::WA_TransparentForMouseEvents);
    CheckBox10->setFocusPolicy(Qt::NoFocus);
    CheckBox11 = named(new QCheckBox(QStringLiteral("Rechteck"), this), "CheckBox11");
    auto *monolithBlock = componentBlock(this, QStringLiteral("Monolith vorhanden"), CheckBox10, CheckBox11, g);
    Monolith = dimensionFrame(monolithBlock, "Monolith", QStringLiteral("Durchmesser (12)"), QStringLiteral("Höhe(11)"),
                      QStringLiteral("Höhe(11)"), false);
    g->addWidget(Monolith, 1, 0, 1, 4);

    // Matches the boxes, which start unticked; the body's frame stays in view because its box is
    // fixed. Later the click handlers keep frame and box together.
    for (TDeckelKreis *f : {Deckel, Hals, Konus, Platte, Aufsatz})
        f->hide();

    // Inlet and outlet.
    auto *laufBlock = new QGroupBox(QStringLiteral("Zulauf und Ablauf"), this);
    auto *lg = new QGridLayout(laufBlock);
    EinlaufH = named(new QLineEdit(QStringLiteral("0,000"), laufBlock), "EinlaufH");
    EinlaufD = nominalWidthCombo(laufBlock, "EinlaufD");
    AuslaufH = named(new QLineEdit(QStringLiteral("0,000"), laufBlock), "AuslaufH");
    AuslaufD = nominalWidthCombo(laufBlock, "AuslaufD");
    int zeile = 0;
    for (auto [text, hoehe, dn] : {std::tuple{"Höhe Einlauf (13)", EinlaufH, EinlaufD},
                                   std::tuple{"Höhe Auslauf (14)", AuslaufH, AuslaufD}}) {
        hoehe->setAlignment(Qt::AlignRight);
        hoehe->setMaximumWidth(90);
        auto *l = new QLabel(QString::fromUtf8(text), laufBlock);
        l->setBuddy(hoehe);
        lg->addWidget(l, zeile, 0);
        lg->addWidget(hoehe, zeile, 1);
        lg->addWidget(new QLabel(QStringLiteral("meter"), laufBlock), zeile, 2);
        lg->addWidget(new QLabel(QStringLiteral("DN"), laufBlock), zeile, 3, Qt::AlignRight);
        lg->addWidget(dn, zeile, 4);
        ++zeile;
    }
    lg->setColumnStretch(5, 1);

    // Results.
    auto *ergebnisBlock = new QGroupBox(QStringLiteral("Ergebnis"), this);
    auto *eg = new QGridLayout(ergebnisBlock);
    MGesamt = resultLabel(ergebnisBlock, "MGesamt", QStringLiteral("0,00 Meter"));
    LGesamt = resultLabel(ergebnisBlock, "LGesamt", QStringLiteral("0 Liter"));
    MBetrieb = resultLabel(ergebnisBlock, "MBetrieb", QStringLiteral("0,00 Meter"));
    LBetrieb = resultLabel(ergebnisBlock, "LBetrieb", QStringLiteral("0 Liter"));
    QMGesamt = resultLabel(ergebnisBlock, "QMGesamt", QStringLiteral("0,00 m²"));
    zeile = 0;
    for (auto [text, wert] : {std::pair{"Gesamttiefe der Anlage:", MGesamt},
                              std::pair{"Gesamtvolumen der Anlage:", LGesamt},
                              std::pair{"Betriebszustand Tiefe der Anlage:", MBetrieb},
                              std::pair{"Betriebszustand Volumen der Anlage:", LBetrieb},
                              std::pair{"Benetzte Fläche ab 10cm über RA:", QMGesamt}}) {
        eg->addWidget(new QLabel(QString::fromUtf8(text), ergebnisBlock), zeile, 0);
        eg->addWidget(wert, zeile, 1);
        ++zeile;
    }
    FehlerLabel = named(new QLabel(ergebnisBlock), "FehlerLabel");
    setTextColor(FehlerLabel, vcl::clRed);
    FehlerLabel->setWordWrap(true);
    FehlerLabel->hide();
    eg->addWidget(FehlerLabel, zeile, 0, 1, 2);

    Button1 = named(new QPushButton(QStringLiteral("Lösungsweg"), this), "Button1");
    Button1->setToolTip(QStringLiteral("Lösungswege verfolgen..."));
    JvXPButton1 = named(new QPushButton(QStringLiteral("Skizze erzeugen"), this), "JvXPButton1");
    JvXPButton1->setToolTip(QStringLiteral(
        "zum Erzeugen einer Skizze passend zu Ihren gemachten Angaben klicken Sie hier..."));
    AbbrechenButton = named(new QPushButton(QStringLiteral(" Fertig"), this), "AbbrechenButton");
    AbbrechenButton->setToolTip(
        QStringLiteral("Klicken Sie zum Abbrechen. Die bereits getätigten Eingaben bleiben erhalten."));
    AbbrechenButton->setDefault(true);

    // Drawing | components in two columns, inlet, outlet and results below
    // them: the dialog stays narrow enough for a laptop screen.
    auto *bloecke = new QGridLayout;
    int reihe = 0;
    for (auto [links, rechts] : {std::pair{deckelBlock, platteBlock}, std::pair{halsBlock, aufsatzBlock},
                                 std::pair{konusBlock, monolithBlock}, std::pair{laufBlock, ergebnisBlock}}) {
        bloecke->addWidget(links, reihe, 0);
        bloecke->addWidget(rechts, reihe, 1);
        ++reihe;
    }
    bloecke->setRowStretch(reihe, 1);
    bloecke->setColumnStretch(0, 1);
    bloecke->setColumnStretch(1, 1);
    auto *inhalt = new QHBoxLayout;
    inhalt->addWidget(new Schnittzeichnung(this), 0, Qt::AlignTop);
    inhalt->addLayout(bloecke, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(JvXPButton1);
    buttons->addStretch();
    buttons->addWidget(AbbrechenButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(headerPanel(Panel2));
    // The tank scrolls where a small screen is shorter than it; header and buttons stay.
    auto *seite = new QWidget;
    seite->setLayout(inhalt);
    layout->addWidget(new ScrollBody(seite), 1);
    layout->addLayout(buttons);

    // Handlers. Every numeric edit: key filter, exit rewrite, recalculation.
    Prompt &prompt = ctx.prompt;
    // This comes after the widgets exist and hold their defaults. Connected earlier, a default
    // text would run Berechnen, which reads widgets that are not created yet.
    for (QLineEdit *e : numericEdits()) {
        makeNumeric(e);
        onExit(e, prompt, [this, e] { EditExit(e); });
        onChange(e, prompt, [this] { Berechnen(); });
    }
    // editTextChanged covers both typing and picking from the list, so one connection per combo is
    // enough. The combos get no exit handler: a nominal width is not rewritten with decimals.
    for (QComboBox *dn : {EinlaufD, AuslaufD})
        connect(dn, &QComboBox::editTextChanged, this, guarded(prompt, [this] { Berechnen(); }));
    connect(Anzahl, &QSpinBox::valueChanged, this, guarded(prompt, [this] { Berechnen(); }));

    onClick(CheckBox1, prompt, [this] { CheckBox1Click(); });
    onClick(CheckBox2, prompt, [this] { CheckBox2Click(); });
    onClick(CheckBox3, prompt, [this] { CheckBox3Click(); });
    onClick(CheckBox4, prompt, [this] { CheckBox4Click(); });
    onClick(CheckBox5, prompt, [this] { CheckBox5Click(); });
    onClick(CheckBox6, prompt, [this] { CheckBox6Click(); });
    onClick(CheckBox7, prompt, [this] { CheckBox7Click(); });
    onClick(CheckBox8, prompt, [this] { CheckBox8Click(); });
    onClick(CheckBox9, prompt, [this] { CheckBox9Click(); });
    onClick(CheckBox10, prompt, [this] { CheckBox8Click(); });
    onClick(CheckBox11, prompt, [this] { CheckBox11Click(); });
    onClick(CheckBox12, prompt, [this] { CheckBox12Click(); });
    onPress(Button1, prompt, [this] { Button1Click(); });
    onPress(JvXPButton1, prompt, [this] { JvXPButton1Click(); });
    onPress(AbbrechenButton, prompt, [this] { AbbrechenButtonClick(); });

    // Tab walks the tank as the drawing shows it, top down: each component's
    // boxes, then its values; the dialog opens on the first box, "Ja" beside
    // "Schachtdeckel vorhanden". The boxes were made before the blocks that
    // hold them, which on their own would put them after the blocks' fields.
    std::vector<QWidget *> order{CheckBox1, CheckBox3, Deckel->Edit1, Deckel->Edit2, Deckel->Edit3, Anzahl};
    for (auto [ja, zweite, frame] : {std::tuple{CheckBox2, CheckBox4, Hals}, std::tuple{CheckBox5, CheckBox12, Konus},
                                     std::tuple{CheckBox6, CheckBox7, Platte}, std::tuple{CheckBox8, CheckBox9, Aufsatz},
                                     std::tuple{CheckBox10, CheckBox11, Monolith}})
        order.insert(order.end(), {ja, zweite, frame->Edit1, frame->Edit2, frame->Edit3});
    order.insert(order.end(), {EinlaufH, EinlaufD, AuslaufH, AuslaufD, Button1, JvXPButton1, AbbrechenButton});
    // Linking neighbours in pairs makes one chain through the whole vector, so a new widget only
    // needs its place in order. Hidden frames are in the chain too and are passed over until their
    // box shows them.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

QString TBautechnikForm::Anlagentext() const
{
    if (plantText_)
        return QString::fromUtf8(plantText_);
    return SchlammfangName;
}

std::vector<QLineEdit *> TBautechnikForm::numericEdits() const
{
    std::vector<QLineEdit *> felder;
    // Hidden frames are included, since they need their handlers before they are first shown. Six
    // frames with three edits and the two heights give 20.
    for (TDeckelKreis *f : {Deckel, Hals, Konus, Platte, Aufsatz, Monolith})
        felder.insert(felder.end(), {f->Edit1, f->Edit2, f->Edit3});
    felder.push_back(EinlaufH);
    felder.push_back(AuslaufH);
    return felder;
}

StructureInputs TBautechnikForm::inputs() const
{
    // Texts are passed on unconverted; computeGeometry does the parsing because it can then say
    // which input failed. Values of hidden frames go along too, and the presence flags decide
    // whether they count.
    StructureInputs e;
    e.DeckelVorhanden = CheckBox1->isChecked();
    e.DeckelRechteck = CheckBox3->isChecked();
    e.HalsVorhanden = CheckBox2->isChecked();
    e.HalsRechteck = CheckBox4->isChecked();
    e.KonusVorhanden = CheckBox5->isChecked();
    e.HalberKonus = CheckBox12->isChecked();
    e.PlatteVorhanden = CheckBox6->isChecked();
    e.PlatteRechteck = CheckBox7->isChecked();
    e.AufsatzVorhanden = CheckBox8->isChecked();
    e.AufsatzRechteck = CheckBox9->isChecked();
    e.MonolithRechteck = CheckBox11->isChecked();
    e.Anzahl = Anzahl->value();
    e.Deckel = Deckel->input();
    e.Hals = Hals->input();
    e.Konus = Konus->input();
    e.Platte = Platte->input();
    e.Aufsatz = Aufsatz->input();
    e.Monolith = Monolith->input();
    e.EinlaufH = EinlaufH->text();
    e.EinlaufD = EinlaufD->currentText();
    e.AuslaufH = AuslaufH->text();
    e.AuslaufD = AuslaufD->currentText();
    return e;
}

QWidget *TBautechnikForm::inputWidget(const QString &name) const
{
    if (name == QLatin1String("EinlaufH"))
        return EinlaufH;
    if (name == QLatin1String("AuslaufH"))
        return AuslaufH;
    // For a combo the inner line edit is returned, since that is the widget the error colour has
    // to reach.
    if (name == QLatin1String("EinlaufD"))
        return EinlaufD->lineEdit();
    if (name == QLatin1String("AuslaufD"))
        return AuslaufD->lineEdit();
    // Frame inputs come as frame name and edit: Konus.Edit3 splits into Konus and Edit3, the loop
    // finds the frame with that object name, and the last character gives edit number 3. An empty
    // or unknown name ends in nullptr, which markError takes as nothing to mark.
    const QStringList teile = name.split(QLatin1Char('.'));
    if (teile.size() != 2 || !teile[1].startsWith(QLatin1String("Edit")))
        return nullptr;
    for (const TDeckelKreis *dimensionFrame : {Deckel, Hals, Konus, Platte, Aufsatz, Monolith})
        if (dimensionFrame->objectName() == teile[0])
            return dimensionFrame->edit(teile[1].back().digitValue());
    return nullptr;
}

void TBautechnikForm::Berechnen()
{
    // An emptied edit never stays empty; writing "0" is itself a change and
    // recalculates before this run goes on.
    for (QLineEdit *e : numericEdits())
        if (e->text().isEmpty())
            e->setText(QStringLiteral("0"));

    // The last record goes in as the starting point: values the run does not set, such as the
    // radius of a removed part, carry over, and a failed run returns this record unchanged. The
    // assignment of Werte below therefore needs no check for success.
    const GeometryResult erg = computeGeometry(inputs(), Werte);
    // Taken over even after a failed conversion, because the key depends on the boxes and the
    // count alone, not on typed numbers.
    Kombination = erg.Kombination;
    Werte = erg.Werte;
    showResult(erg);
    // Nested runs started by the refill above pass on their own lines as well; a failed run hands
    // over an empty list.
    if (ctx.forms.FAErweitert)
        ctx.forms.FAErweitert->zeilenAnhaengen(erg.Loesungsweg);
}

TBautechnikForm::Kept TBautechnikForm::kept() const
{
    // marked_ points at a widget of this dialog, so the state can go back only into the same
    // dialog object.
    return {Werte, Kombination, SchlammfangName, lastError_, marked_, coneMarked_};
}

void TBautechnikForm::restoreKept(const Kept &k)
{
    // The colours on screen have to agree with marked and coneMarked afterwards. markError returns
    // early when nothing seems to change, so a mismatch would leave a stale colour or withhold a
    // due one.
    Werte = k.Werte;
    Kombination = k.Kombination;
    SchlammfangName = k.SchlammfangName;
    lastError_ = k.lastError;
    marked_ = k.marked;
    coneMarked_ = k.coneMarked;
}

void TBautechnikForm::showResult(const GeometryResult &erg)
{
    MGesamt->setText(erg.MGesamt);
    LBetrieb->setText(erg.LBetrieb);
    MBetrieb->setText(erg.MBetrieb);
    LGesamt->setText(erg.LGesamt);
    QMGesamt->setText(erg.QMGesamt);

    KonusHinweisLabel->setText(erg.KonusHinweis);
    KonusHinweisLabel->setVisible(erg.KonusOhneHoehe);
    FehlerLabel->setText(erg.ok() ? QString()
                                  : erg.Fehler + QStringLiteral(" – die Werte bleiben wie zuletzt berechnet."));
    FehlerLabel->setVisible(!erg.ok());
    // Kept for JvXPButton1Click, which hands it to the sketch generator along with the values. It
    // is empty after a successful run.
    lastError_ = erg.Fehler;
    markError(erg.ok() ? nullptr : inputWidget(erg.FehlerFeld), erg.KonusOhneHoehe);
}

void TBautechnikForm::markError(QWidget *errorField, bool coneTooShort)
{
    if (errorField == marked_ && coneTooShort == coneMarked_)
        return;
    // Old marks go first because Konus->Edit3 can carry either kind. If a slant that was too short
    // becomes a text that is no number, clearing after setting would wipe the new background as
    // well.
    if (marked_)
        clearColours(marked_);
    if (coneMarked_)
        clearColours(Konus->Edit3);
    marked_ = errorField;
    coneMarked_ = coneTooShort;
    if (coneMarked_)
        setTextColor(Konus->Edit3, vcl::clRed);
    if (marked_)
        setBackground(marked_, ErrorColour);
}

void TBautechnikForm::EditExit(QLineEdit *edit)
{
    // For lengths in metres three decimals are millimetres: 1,2346 becomes 1,235, and the
    // rewritten text triggers a recalculation through the change handler, so the record follows
    // the rounded value. A text that is no number makes toFloat throw and is left as typed.
    const QString neu = fmt::fixed(fmt::toFloat(edit->text()), 5, 3);
    if (neu != edit->text())
        edit->setText(neu);
}

void TBautechnikForm::Rechteck(QCheckBox *box, TDeckelKreis *frame, int durchmesserNr, int hoeheNr)
{
    // The edits keep their text while their meaning shifts: Edit2 is the height of a round part
    // but the width of a rectangular one, whose height is Edit3. This pairing must agree with
    // zylinder, platte and monolith in Geometry.cpp. The third caption already reads as a height,
    // so it is only shown or hidden.
    if (box->isChecked()) {
        frame->Label1->setText(QStringLiteral("Länge"));
        frame->Label3->setText(QStringLiteral("Breite"));
        frame->setThirdValueVisible(true);
    } else {
        frame->Label1->setText(QStringLiteral("Durchmesser(%1)").arg(durchmesserNr));
        frame->Label3->setText(QStringLiteral("Höhe(%1)").arg(hoeheNr));
        frame->setThirdValueVisible(false);
    }
}

void TBautechnikForm::CheckBox1Click()
{
    // Hiding keeps the typed values, so ticking the box again brings the part back as it was. The
    // computation goes by the box, which inputs() reads, and not by the frame's visibility.
    Deckel->setVisible(CheckBox1->isChecked());
    Berechnen();
}

void TBautechnikForm::CheckBox2Click()
{
    Hals->setVisible(CheckBox2->isChecked());
    Berechnen();
}

void TBautechnikForm::CheckBox5Click()
{
    Konus->setVisible(CheckBox5->isChecked());
    // Disabling leaves the tick as it is, so a half cone is still one when the cone returns.
    CheckBox12->setEnabled(CheckBox5->isChecked());
    Berechnen();
}

void TBautechnikForm::CheckBox6Click()
{
    Platte->setVisible(CheckBox6->isChecked());
    Berechnen();
}

void TBautechnikForm::CheckBox8Click()
{
    Aufsatz->setVisible(CheckBox8->isChecked());
    Berechnen();
}

void TBautechnikForm::CheckBox3Click()
{
    // The numbers are passed diameter first, then height, and appear only in the round captions.
    // The neck below therefore passes 4 before 3.
    Rechteck(CheckBox3, Deckel, 1, 2);
    Berechnen();
}

void TBautechnikForm::CheckBox4Click()
{
    Rechteck(CheckBox4, Hals, 4, 3);
    Berechnen();
}

void TBautechnikForm::CheckBox7Click()
{
    Rechteck(CheckBox7, Platte, 9, 8);
    Berechnen();
}

void TBautechnikForm::CheckBox9Click()
{
    Rechteck(CheckBox9, Aufsatz, 12, 10);
    Berechnen();
}

void TBautechnikForm::CheckBox11Click()
{
    Rechteck(CheckBox11, Monolith, 12, 11);
    Berechnen();
}

void TBautechnikForm::CheckBox12Click()
{
    // The third edit is read two ways in konus(): as the slant of a full cone, from which the
    // height follows, or directly as the height of a half cone. The caption has to say which, as
    // the typed number stays the same.
    Konus->Label5->setText(CheckBox12->isChecked() ? QStringLiteral("Bauhöhe") : QStringLiteral("Länge Schräge"));
    Berechnen();
}

void TBautechnikForm::Button1Click()
{
    TFAErweitert *trace = ctx.forms.FAErweitert;
    // Old lines are cut before the recalculation appends a fresh set; cutting afterwards could
    // take the new lines too. Without a trace window the button just recalculates.
    if (trace)
        trace->zeilenVorCursorEntfernen();
    Berechnen();
    if (trace)
        trace->showModalForm();
}

void TBautechnikForm::AbbrechenButtonClick()
{
    // Nothing is undone here: the values were taken over while they were typed.
    close();
}

void TBautechnikForm::JvXPButton1Click()
{
    // Uses the record as last computed and starts no recalculation. lastError_ goes along because,
    // after a failed conversion, the values are older than the inputs on screen.
    sketch::generate(ctx, {Kombination, Werte, Anlagentext(), lastError_});
}

} // namespace rendal
