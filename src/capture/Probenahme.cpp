#include "capture/Probenahme.h"

#include "context/AppContext.h"
#include "capture/TankPartFields.h"
#include "capture/Zustand.h"
#include "platform/ui/Events.h"
#include "state/ProjectState.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QGridLayout>
#include <QPushButton>

namespace rendal {
namespace {

constexpr int LightGrey = 13882323;
constexpr int Silver = 12632256;

enum Availability { Available = 0, NotAvailable = 1 };
enum Kind { Shaft = 0 };
enum Build { OtherBuild = 1 };

// A drop-down list's font: the system's text colour, or a VCL colour.
void setListTextColour(QComboBox *list, const QColor &colour)
{
    QPalette p = list->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        p.setColor(role, colour);
    list->setPalette(p);
}

} // namespace

TPForm::TPForm(AppContext &c) : ChecklistForm(c, "PForm", QStringLiteral("Probenahmeschacht/Einrichtung Daten"))
{
    RadioGroup1 = answerList("RadioGroup1", {QStringLiteral("Ja"), QStringLiteral("Nein")});
    ProbenahmeArtRadioGroup = answerList("ProbenahmeArtRadioGroup", {QStringLiteral("Probenahmeschacht"),
                                                                     QStringLiteral("Einrichtung im Abscheider")});
    ProbenahmeBauartRadioGroup =
        answerList("ProbenahmeBauartRadioGroup", {QStringLiteral("Probenahme Schlauch"), QStringLiteral("sonstiges")});
    sonstigeEdit = named(new QLineEdit, "sonstigeEdit");
    HerstellerComboBox = manufacturerCombo();
    PruefzeichenDatumEdit = named(new QLineEdit, "PruefzeichenDatumEdit");
    MaterialCombo = materialCombo();
    BemerkungenEdit = named(new QLineEdit, "BemerkungenEdit");
    for (QWidget *w : std::initializer_list<QWidget *>{ProbenahmeArtRadioGroup, ProbenahmeBauartRadioGroup, sonstigeEdit,
                                                        HerstellerComboBox, PruefzeichenDatumEdit, MaterialCombo})
        w->setEnabled(false);

    auto *page = new QWidget;
    ChecklistGrid grid(page);
    grid.addSection(QStringLiteral("Probenahmemöglichkeit"));
    grid.addQuestion(QStringLiteral("Probenahmemöglichkeit vorhanden ?"), RadioGroup1);
    grid.addQuestion(QStringLiteral("Art der Probenahmeeinrichtung?"), ProbenahmeArtRadioGroup);
    grid.addQuestion(QStringLiteral("Bauart:"), ProbenahmeBauartRadioGroup);
    grid.addRemark(QStringLiteral("sonstige Bauart im Abscheider:"), sonstigeEdit);
    grid.addSection(QStringLiteral("Probenahmeschacht"));
    grid.addQuestion(QStringLiteral("Hersteller"), HerstellerComboBox);
    grid.addRemark(QStringLiteral("Einbaudatum"), PruefzeichenDatumEdit);
    grid.addQuestion(QStringLiteral("Material Baukörper"), MaterialCombo);
    grid.addRemark(QStringLiteral("Bemerkungen:"), BemerkungenEdit);
    grid.layout->setColumnMinimumWidth(0, 240);
    layOut(QStringLiteral("Probenahmeschacht - Daten erfassen"), page, grid);
    setMinimumWidth(640);

    Prompt &p = ctx.prompt;
    onSelect(RadioGroup1, p, [this] { RadioGroup1Click(); });
    onSelect(ProbenahmeArtRadioGroup, p, [this] { ProbenahmeArtRadioGroupClick(); });
    onSelect(ProbenahmeBauartRadioGroup, p, [this] { ProbenahmeBauartRadioGroupClick(); });
}

void TPForm::RadioGroup1Click()
{
    const bool available = RadioGroup1->currentIndex() != NotAvailable;
    for (QComboBox *list : {ProbenahmeArtRadioGroup, ProbenahmeBauartRadioGroup})
        setBackground(list, available ? vcl::clLightGreen : LightGrey);
    for (QWidget *w : std::initializer_list<QWidget *>{HerstellerComboBox, PruefzeichenDatumEdit, MaterialCombo,
                                                        sonstigeEdit, ProbenahmeArtRadioGroup,
                                                        ProbenahmeBauartRadioGroup})
        w->setEnabled(available);

    // An opened project keeps the finding it was saved with: the inspector
    // may have chosen another one in the condition hub after answering here,
    // or never answered here at all. The hub's line was written from it.
    if (ctx.shared.project.loading)
        return;
    TZustandForm *hub = ctx.forms.ZustandForm;
    if (!available) {
        hub->sfeinbauedit1->setCurrentIndex(SamplingMissing);
        hub->OKButtonClick();
        return;
    }
    // A facility that exists may still be defective: only the finding that
    // it is missing (or none at all) gives way to "Mängelfrei".
    if (hub->sfeinbauedit1->currentIndex() != SamplingDefective)
        hub->sfeinbauedit1->setCurrentIndex(SamplingSound);
}

void TPForm::ProbenahmeArtRadioGroupClick()
{
    setBackground(ProbenahmeArtRadioGroup, vcl::clLightGreen);
    if (ProbenahmeArtRadioGroup->currentIndex() == Shaft) {
        MaterialCombo->setEnabled(true);
        setListTextColour(MaterialCombo, QApplication::palette().color(QPalette::WindowText));
        ProbenahmeBauartRadioGroup->setEnabled(false);
        sonstigeEdit->setEnabled(false);
        // An opened project keeps the construction and its text as saved:
        // "Ja" chosen again re-enables the construction after the shaft was
        // chosen, so a shaft with a construction is an answer the user made.
        if (ctx.shared.project.loading)
            return;
        ProbenahmeBauartRadioGroup->setCurrentIndex(-1);
        sonstigeEdit->clear();
    } else {
        MaterialCombo->setEnabled(false);
        setListTextColour(MaterialCombo, vclColor(Silver));
        ProbenahmeBauartRadioGroup->setEnabled(true);
    }
}

void TPForm::ProbenahmeBauartRadioGroupClick()
{
    sonstigeEdit->setEnabled(ProbenahmeBauartRadioGroup->currentIndex() == OtherBuild);
}

void TPForm::OKButtonClick()
{
    if (RadioGroup1->currentIndex() == Available && ProbenahmeArtRadioGroup->currentIndex() < 0) {
        markUnanswered(ProbenahmeArtRadioGroup);
        ctx.prompt.showMessage(QStringLiteral("Eingabe erforderlich: Art der Einrichtung..."));
        focusAfterMessage(ProbenahmeArtRadioGroup);
        return;
    }
    accept();
}

} // namespace rendal
