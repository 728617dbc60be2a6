/*
 * Turns the ticked liquids and the FAME share into the liquid density and the factors fd and ff,
 * which the sizing hub computes with. Each click on a liquid or the share writes these straight
 * into the shared sizing values through CheckBox1Click(). "OK" computes them once more, updates
 * the hub's lines and has the hub compute the required sizes before the dialog closes. The factors
 * also depend on the plant's arrangement, so followArrangement() repeats the computation when that
 * changes elsewhere.
 */
#include "calc/Dichtefaktor.h"

#include "context/AppContext.h"
#include "app/Hauptfenster.h"
#include "calc/BemessungLFANeu.h"
#include "calc/LFAKonfig.h"
#include "calc/Sizing.h"
#include "calc/Stoffliste.h"
#include "capture/Abscheideranlage.h"
#include "calc/SizingControls.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "state/ProjectState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rendal {
namespace {
// Both are positions in RadioGroup1's answer list, "kein" and "5 - 10%"; reordering the answers
// means changing them too. The hub compares the same list with its own NoFame.
constexpr int NoFame = 0;
constexpr int Fame5To10 = 2;
} // namespace

TDichtefaktorForm::TDichtefaktorForm(AppContext &c)
    : ChecklistForm(c, "DichtefaktorForm", QStringLiteral("Dichtefaktor / Famefaktor"))
{
    struct Liquid {
        // Address of the member pointer, so that the loop below can create each box and store it
        // in the form.
        QCheckBox **box;
        const char *name, *caption, *hint;
    };
    const Liquid table[] = {
        {&CheckBox1, "CheckBox1", "Ottokraftstoffe", "~0,85"},
        {&CheckBox2, "CheckBox2", "Dieselkraftstoffe", "~0,85"},
        {&CheckBox3, "CheckBox3", "Heizöl EL", "~0,85"},
        {&CheckBox4, "CheckBox4", "Hydrauliköle", "Dichte 0,90 - 0,95"},
        {&CheckBox5, "CheckBox5", "Motorenöle", "Dichte 0,90 - 0,95"},
        {&CheckBox6, "CheckBox6", "Getriebeöle", "Dichte >0,95"},
        {&CheckBox7, "CheckBox7", "Schmierstoffe", "Dichte >0,95"},
    };
    auto *liquidBox = new QGroupBox(QStringLiteral("Dichtefaktor fd (maßgebliche Flüssigkeiten)"));
    auto *ll = new QGridLayout(liquidBox);
    int row = 0;
    for (const Liquid &l : table) {
        *l.box = named(new QCheckBox(QString::fromUtf8(l.caption)), l.name);
        (*l.box)->setToolTip(QString::fromUtf8(l.hint));
        ll->addWidget(*l.box, row++, 0);
    }
    RadioGroup1 = answerList("RadioGroup1", {QStringLiteral("kein"), QStringLiteral("0 - 5 %"), QStringLiteral("5 - 10%"),
                                             QStringLiteral("10 - 40%"), QStringLiteral("mehr als 40%")});
    RadioGroup1->setCurrentIndex(0);
    RadioGroup1->setToolTip(
        QStringLiteral("Geben Sie den Anteil an Biodiesel an (z.B. sind 7% bei Diesel gesetzl. vorgeschrieben)"));
    Label2 = named(new QLabel(QStringLiteral("1")), "Label2");
    Label4 = named(new QLabel(QStringLiteral("1")), "Label4");
    Label2->hide();
    Label4->hide();
    Button1 = named(new QPushButton(QStringLiteral("Stoffliste")), "Button1");
    // Push buttons in a dialog are auto-default in Qt: with the focus here, Return would open the
    // list instead of pressing "OK".
    Button1->setAutoDefault(false);

    auto *page = new QWidget;
    auto *pl = new QVBoxLayout(page);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(liquidBox);
    auto *questions = new QWidget;
    ChecklistGrid grid(questions);
    grid.addQuestion(QStringLiteral("Famefaktor ff/ Fameanteil zum Gemisch:"), RadioGroup1);
    pl->addWidget(questions);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(Button1);
    listRow->addStretch();
    listRow->addWidget(Label2);
    listRow->addWidget(Label4);
    pl->addLayout(listRow);
    layOut(QStringLiteral("Dichtefaktor und Famefaktor - Daten erfassen"), page, grid);
    OKButton->setDefault(true);  // Return takes the entries
    // Clicks change these three shared values before any "OK", so cancelling has to put them back
    // along with the entries.
    discardEntriesOnCancel([this] {
        return keepSizing<&SizingValues::liquidDensity, &SizingValues::fd, &SizingValues::ff>(ctx.shared.sizing);
    });
    setMinimumWidth(560);
    tabChain({CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7, RadioGroup1, Button1,
              OKButton, AbbrechenButton});

    // Each box passes itself as sender, which lets the shared handler recognise diesel.
    for (QCheckBox *box : liquids())
        onClick(box, ctx.prompt, [this, box] { CheckBox1Click(box); });
    onSelect(RadioGroup1, ctx.prompt, [this] { CheckBox1Click(RadioGroup1); });
    onPress(Button1, ctx.prompt, [this] { Button1Click(); });
    // Taken last, after the share was set to "kein": this is the start state that an untouched
    // dialog is measured against, and an untouched dialog must not count as a sizing entry.
    startEntries_ = EntrySnapshot({CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7, RadioGroup1});
}

// The order is part of the contract: CheckBox1Click() passes the ticks on by position, so
// CheckBox6 becomes ticked[5].
std::array<QCheckBox *, 7> TDichtefaktorForm::liquids() const
{
    return {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7};
}

void TDichtefaktorForm::CheckBox1Click(QObject *sender)
{
    sizing::Liquids ticked{};
    const auto boxes = liquids();
    for (size_t i = 0; i < boxes.size(); ++i)
        ticked[i] = boxes[i]->isChecked();
    SizingValues &v = ctx.shared.sizing;
    // The density also takes its own previous value as input, while fd and ff are replaced from
    // the ticks, the arrangement and the share. Clearing it beforehand would change what the rule
    // gets to see.
    v.liquidDensity = sizing::liquidDensity(ticked, v.liquidDensity);
    const sizing::Factors f =
        sizing::arrangementFactors(sizingArrangement(ctx), sizing::liquidClass(ticked), RadioGroup1->currentIndex());
    // Where a sizing rule applies, the hub's "OK" does not rate the sizes until both fd and the
    // density are above 0, and brings up this dialog otherwise.
    v.fd = f.fd;
    v.ff = f.ff;
    // The factors above still used the share shown before this click; "OK" computes them again
    // from the one set here. That call names no sender, so a share the user picks after ticking
    // diesel, even "kein", is kept.
    if (sender == CheckBox2)  // diesel carries FAME by law
        RadioGroup1->setCurrentIndex(Fame5To10);
    Label2->setText(fmt::general(v.fd));
    Label4->setText(fmt::general(v.ff));
}

void TDichtefaktorForm::showFactorLines()
{
    const SizingValues &v = ctx.shared.sizing;
    TBemessungLFAForm *hub = ctx.forms.BemessungLFAForm;
    // S-ESP has no density factor: a 0 would read like a value.
    hub->JvgLabel11->setText(QStringLiteral("Dichtefaktor: ") +
                             (sizingArrangement(ctx) == sizing::EmulsionSplitting
                                  ? QStringLiteral("keine Bemessungsregel für S-ESP")
                                  : fmt::general(v.fd)));
    // The choice in the list decides the wording, not the value of ff.
    hub->JvgLabel12->setText(RadioGroup1->currentIndex() != NoFame ? QStringLiteral("Famefaktor: ") + fmt::general(v.ff)
                                                                   : QStringLiteral("Keine Fame Anteile vorhanden"));
}

// The factors are recomputed in any case, but the hub's lines change only once something was
// entered here, so an untouched dialog leaves them at "noch keine Angaben".
void TDichtefaktorForm::followArrangement()
{
    CheckBox1Click();
    if (!ctx.shared.project.loading && entered())
        showFactorLines();
}

void TDichtefaktorForm::OKButtonClick()
{
    CheckBox1Click();
    showFactorLines();
    TBemessungLFAForm *hub = ctx.forms.BemessungLFAForm;
    // Any share above "kein" counts, so "0 - 5 %" at index 1 already ticks the box below.
    const bool fame = RadioGroup1->currentIndex() != NoFame;
    // "DIN 1999-101" is the inspector's box on the main window as well, and
    // its line holds what this "OK" or the inspector last made of it: an
    // open leaves it as saved.
    if (!ctx.shared.project.loading)
        ctx.forms.Form1->Vorschrift101->setChecked(fame);
    // Must follow CheckBox1Click(): the hub reads the shared factors and this form's share, and a
    // verdict already given is rated anew from them.
    hub->NenngroesseBerechnen();
    accept();
}

void TDichtefaktorForm::Button1Click()
{
    ctx.forms.StofflisteForm->showBeside(this);
}

} // namespace rendal
