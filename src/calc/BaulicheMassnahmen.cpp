/*
 * Builds the dialog for an installed nominal size that is too small, with one panel of measures
 * without the FAME factor and one with it. In each panel a master box opens the three measures
 * under it; the click handlers carry its state over to them. The sizing hub opens the dialog once
 * its "OK" has rated the size as too small, except while a project loads. Before that, the hub
 * sets the finding and decides whether the second panel shows.
 */
#include "calc/BaulicheMassnahmen.h"

#include "context/AppContext.h"
#include "calc/SizingControls.h"
#include "platform/ui/Events.h"
#include "widgets/Header.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rendal {
namespace {

// One panel: the finding, the master box and the three measures under it.
QGroupBox *measuresPanel(QLabel *finding, QCheckBox *master, std::initializer_list<QCheckBox *> measures)
{
    auto *panel = new QGroupBox;
    auto *column = new QVBoxLayout(panel);
    finding->setWordWrap(true);
    setBold(finding);
    column->addWidget(finding);
    column->addWidget(master);
    for (QCheckBox *box : measures) {
        // The master boxes start unticked and the handlers run on clicks, so the closed state has
        // to be set here.
        box->setEnabled(false);
        auto *indent = new QHBoxLayout;
        indent->setContentsMargins(24, 0, 0, 0);
        indent->addWidget(box);
        column->addLayout(indent);
    }
    return panel;
}

QCheckBox *box(const char *name, const char *caption)
{
    return named(new QCheckBox(QString::fromUtf8(caption)), name);
}

} // namespace

TBaulicheMaßnahmenForm::TBaulicheMaßnahmenForm(AppContext &c)
    : ChecklistForm(c, "BaulicheMaßnahmenForm", QStringLiteral("Nenngröße nicht ausreichend"))
{
    // Start text only: with a FAME share chosen, the hub rewrites it. A size of 8 without FAME
    // against 10 installed gives "AUSREICHEND" and disables CheckBox1.
    Label1 = named(new QLabel(QStringLiteral("Die Nenngröße OHNE Berücksichtigung des FAMEfaktors ist NICHT ausreichend")),
                   "Label1");
    CheckBox1 = box("CheckBox1", "Bauliche Maßnahmen sind möglich:");
    CheckBox2 = box("CheckBox2", "Zulaufsteuerung");
    CheckBox3 = box("CheckBox3", "Abkopllung angeschlossener Flächen");
    CheckBox4 = box("CheckBox4", "Überdachung angeschlossener Flächen");
    Label2 = named(new QLabel(QStringLiteral("Die Nenngröße UNTER Berücksichtigung des FAMEfaktors ist NICHT ausreichend")),
                   "Label2");
    CheckBox5 = box("CheckBox5", "Bauliche Maßnahmen sind möglich:");
    CheckBox6 = box("CheckBox6", "Zulaufsteuerung");
    CheckBox7 = box("CheckBox7", "Abkopllung angeschlossener Flächen");
    CheckBox8 = box("CheckBox8", "Überdachung angeschlossener Flächen");

    auto *page = new QWidget;
    ChecklistGrid grid(page);
    grid.layout->addWidget(named(measuresPanel(Label1, CheckBox1, {CheckBox2, CheckBox3, CheckBox4}), "sPanel1"), 0, 0, 1, 3);
    sPanel2 = named(measuresPanel(Label2, CheckBox5, {CheckBox6, CheckBox7, CheckBox8}), "sPanel2");
    // Stays hidden until the hub's rateNominalSize() finds a FAME share above "kein"; without one,
    // only the first panel applies.
    sPanel2->hide();
    grid.layout->addWidget(sPanel2, 1, 0, 1, 3);
    layOut(QStringLiteral("Vorhandene Nenngröße NICHT ausreichend !!!"), page, grid);
    OKButton->setDefault(true);  // Return takes the entries
    AbbrechenButton->hide();
    // "OK" is the only way out and takes the boxes as they are: Escape does the same.
    escapeButton = OKButton;
    setMinimumWidth(560);
    tabChain({CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8, OKButton});

    onClick(CheckBox1, ctx.prompt, [this] { CheckBox1Click(); });
    onClick(CheckBox5, ctx.prompt, [this] { CheckBox5Click(); });
}

void TBaulicheMaßnahmenForm::CheckBox1Click()
{
    // Sets only the enabled state, so a measure ticked before its master was cleared still reads
    // as checked.
    for (QCheckBox *b : {CheckBox2, CheckBox3, CheckBox4})
        b->setEnabled(CheckBox1->isChecked());
}

void TBaulicheMaßnahmenForm::CheckBox5Click()
{
    for (QCheckBox *b : {CheckBox6, CheckBox7, CheckBox8})
        b->setEnabled(CheckBox5->isChecked());
}

} // namespace rendal
