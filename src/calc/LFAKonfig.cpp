/*
 * Asks for the arrangement of a plant and the parts it consists of. The choices stay in the
 * dialog's own widgets, and "OK" carries the ticked parts over to the plant form by enabling its
 * part buttons. Whether an arrangement is required depends on what the plant form has selected at
 * that moment, so the plant form must exist before "OK" runs.
 */
#include "calc/LFAKonfig.h"

#include "context/AppContext.h"
#include "calc/SizingControls.h"
#include "capture/Abscheideranlage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rendal {
namespace {
// Index of "Bitte wählen ..." in sComboBox1; it has to move with the order of that list.
constexpr int PleaseChoose = 3;
// An index in the plant form's AnordnungCombo, not in this dialog's list.
constexpr int OtherConfiguration = 4;
} // namespace

TLFAKonfigForm::TLFAKonfigForm(AppContext &c)
    : ChecklistForm(c, "LFAKonfigForm", QStringLiteral("Konfiguration LFA"))
{
    sComboBox1 = answerList("sComboBox1", {QStringLiteral("S-I-P"), QStringLiteral("S-II-P"),
                                           QStringLiteral("S-II-I-P"), QStringLiteral("Bitte wählen ...")});
    // Starting on the placeholder makes an untouched dialog count as unanswered in OKButtonClick.
    sComboBox1->setCurrentIndex(PleaseChoose);
    sCheckBox1 = named(new QCheckBox(QStringLiteral("Schlammfang")), "sCheckBox1");
    sCheckBox2 = named(new QCheckBox(QStringLiteral("Kompaktanlage")), "sCheckBox2");
    sCheckBox3 = named(new QCheckBox(QStringLiteral("Klasse II Abscheider")), "sCheckBox3");
    sCheckBox4 = named(new QCheckBox(QStringLiteral("Klasse I Abscheider")), "sCheckBox4");
    sCheckBox5 = named(new QCheckBox(QStringLiteral("Behandlungsanlage")), "sCheckBox5");

    auto *page = new QWidget;
    ChecklistGrid grid(page);
    grid.addQuestion(QStringLiteral("Bitte wählen Sie die  Anordnung:"), sComboBox1);
    grid.addSection(QStringLiteral("Aus welchen Teilen besteht die Anlage:"));
    for (QCheckBox *box : {sCheckBox1, sCheckBox2, sCheckBox3, sCheckBox4, sCheckBox5})
        grid.addQuestion(QString(), box);
    layOut(QStringLiteral("LFA Konfiguration"), page, grid);
    OKButton->setDefault(true);  // Return takes the entries
    discardEntriesOnCancel();
    setMinimumWidth(520);
}

void TLFAKonfigForm::OKButtonClick()
{
    TAbscheideranlageForm *plant = ctx.forms.AbscheideranlageForm;
    // Pairs a tick box with its button on the plant form. An unticked box leaves its button as it
    // is; nothing here disables one.
    const std::pair<QCheckBox *, QPushButton *> parts[] = {
        {sCheckBox1, plant->SchlammfangButton}, {sCheckBox2, plant->KompaktanlageButton},
        {sCheckBox3, plant->KlasseIIButton},    {sCheckBox4, plant->KlasseIButton},
        {sCheckBox5, plant->BehandlungButton},
    };
    for (const auto &[box, button] : parts)
        if (box->isChecked())
            enablePartButton(button, true);
    // Does not depend on any tick.
    enablePartButton(plant->ProbenahmenButton, true);
    // The placeholder or an empty selection is refused only while the plant is at item 4; with
    // another arrangement it passes.
    if (!answersComplete(ctx.prompt,
                         {{sComboBox1,
                           (sComboBox1->currentIndex() == PleaseChoose || sComboBox1->currentIndex() < 0) &&
                               plant->AnordnungCombo->currentIndex() == OtherConfiguration,
                           QStringLiteral("Bitte geben Sie an um welche Konfiguration es sich handelt.")}}))
        return;
    accept();
}

} // namespace rendal
