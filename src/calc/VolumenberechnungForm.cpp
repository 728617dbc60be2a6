/*
 * Turns two level readings and the vessel's dimensions into a float volume and hands it to a
 * calibration assistant. The vessel choice unlocks the inputs; leaving a field then rewrites its
 * number and recomputes. The result is kept in measuredVolume, and the OK button passes on that
 * value rather than reading the label. The subclass decides through calibration() which assistant
 * receives it.
 */
#include "calc/VolumenberechnungForm.h"

#include "context/AppContext.h"
#include "calc/Schwimmer.h"
#include "calc/SizingControls.h"
#include "calc/TarierungForm.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rendal {

VolumenberechnungForm::VolumenberechnungForm(AppContext &c, const char *formName, const QString &caption)
    : ChecklistForm(c, formName, caption)
{
    RadioGroup1 = answerList("RadioGroup1", {QStringLiteral("Zylindrisch"), QStringLiteral("Quaderförmig")});
    LabeledEdit1 = numberEdit("LabeledEdit1", QStringLiteral("0,0"));
    LabeledEdit2 = numberEdit("LabeledEdit2", QStringLiteral("0,0"));
    LabeledEdit3 = numberEdit("LabeledEdit3", QStringLiteral("0,00"));
    LabeledEdit4 = numberEdit("LabeledEdit4", QStringLiteral("0,00"));
    Label3 = valueLabel("Label3", QStringLiteral("0,0 ml"));
    OKButton->setText(QStringLiteral("Übernehmen"));
    OKButton->setToolTip(QStringLiteral("Eingaben verarbeiten und zurück zum Baulichen Zustand Auswahlmenü"));

    vesselPanel = new QGroupBox(QStringLiteral("Angaben zum Messbehältnis:"));
    auto *vl = new QFormLayout(vesselPanel);
    lengthLabel = new QLabel(QStringLiteral("Länge (mm)"));
    widthLabel = new QLabel(QStringLiteral("Breite (mm)"));
    vl->addRow(lengthLabel, LabeledEdit1);
    vl->addRow(widthLabel, LabeledEdit2);
    levelPanel = new QGroupBox(QStringLiteral("Pegelstände:"));
    auto *ll = new QFormLayout(levelPanel);
    ll->addRow(QStringLiteral("Pegelstand im Behältnis ohne Schwimmer (mm)"), LabeledEdit3);
    ll->addRow(QStringLiteral("Pegelstand im Behältnis mit eingetauchtem Schwimmer (mm)"), LabeledEdit4);

    auto *page = new QWidget;
    auto *pl = new QVBoxLayout(page);
    pl->setContentsMargins(0, 0, 0, 0);
    auto *rows = new QWidget;
    ChecklistGrid grid(rows);
    grid.addQuestion(QStringLiteral("Messbehältnis:"), RadioGroup1);
    pl->addWidget(rows);
    pl->addWidget(vesselPanel);
    pl->addWidget(levelPanel);
    auto *result = new QGroupBox;
    auto *rl = new QFormLayout(result);
    rl->addRow(QStringLiteral("Volumen:"), Label3);
    pl->addWidget(result);
    layOut(QStringLiteral("Schwimmervolumen berechnen"), page, grid);
    setMinimumWidth(560);
    setTabOrder(RadioGroup1, LabeledEdit1);
    setTabOrder(LabeledEdit1, LabeledEdit2);
    setTabOrder(LabeledEdit2, LabeledEdit3);
    setTabOrder(LabeledEdit3, LabeledEdit4);
    setTabOrder(LabeledEdit4, OKButton);
    // No vessel is chosen yet, so this first call greys out both input panels. It runs before the
    // handlers below are connected, as do the preset texts above.
    followVessel();

    Prompt &p = ctx.prompt;
    onSelect(RadioGroup1, p, [this] { RadioGroup1Click(); });
    for (QLineEdit *e : {LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4}) {
        // The field is captured by value, so one pair of handlers serves four inputs and still
        // knows which one fired.
        onChange(e, p, [this, e] { LabeledEditChange(e); });
        onExit(e, p, [this, e] { LabeledEditExit(e); });
    }
}

// Derives the panels' state from the current choice alone, so it can be called repeatedly and from
// different places. Index -1 (nothing chosen) disables both panels and leaves the captions as they
// are. For a cylinder the first field becomes the diameter and the width row disappears; for a box
// both lengths are shown.
void VolumenberechnungForm::followVessel()
{
    const int vessel = RadioGroup1->currentIndex();
    vesselPanel->setEnabled(vessel >= 0);
    levelPanel->setEnabled(vessel >= 0);
    if (vessel < 0)
        return;
    const bool cylinder = vessel == schwimmer::Cylinder;
    lengthLabel->setText(cylinder ? QStringLiteral("Durchmesser (mm)") : QStringLiteral("Länge (mm)"));
    widthLabel->setVisible(!cylinder);
    LabeledEdit2->setVisible(!cylinder);
}

void VolumenberechnungForm::RadioGroup1Click()
{
    followVessel();
}

void VolumenberechnungForm::FormShow()
{
    // An opened project sets the choice without running its handler.
    followVessel();
}

// An emptied field becomes "0" at once, so the computation does not meet an empty text. Setting
// "0" may raise the change again, but the text is then no longer empty and the handler ends there.
void VolumenberechnungForm::LabeledEditChange(QLineEdit *edit)
{
    if (edit->text().isEmpty())
        edit->setText(QStringLiteral("0"));
}

void VolumenberechnungForm::LabeledEditExit(QLineEdit *edit)
{
    // Vessel dimensions keep one decimal and levels two, because the volume comes from the usually
    // small difference between two levels.
    const int digits = edit == LabeledEdit1 || edit == LabeledEdit2 ? 1 : 2;
    edit->setText(fmt::fixed(fmt::toFloat(edit->text()), 6, digits));
    // Computed after the rewrite, so the volume is based on the rounded numbers the user sees.
    Berechnung();
}

// Reads the choice and the four fields afresh each time. Label and measuredVolume change together,
// and only when floatVolume returns a value.
void VolumenberechnungForm::Berechnung()
{
    const auto volume = schwimmer::floatVolume(RadioGroup1->currentIndex(), fmt::toFloat(LabeledEdit1->text()),
                                               fmt::toFloat(LabeledEdit2->text()), fmt::toFloat(LabeledEdit3->text()),
                                               fmt::toFloat(LabeledEdit4->text()));
    if (!volume)
        return;
    Label3->setText(fmt::fixed(*volume, 6, 1) + QStringLiteral(" ml"));
    measuredVolume = *volume;
}

void VolumenberechnungForm::OKButtonClick()
{
    if (measuredVolume <= 0) {
        // A volume of 0 or below is a measuring slip, not a float: passing it
        // on would overwrite a typed volume or compute a negative density.
        ctx.prompt.showMessage(QStringLiteral("Es ist noch kein Schwimmervolumen über 0 ml bestimmt. Bitte prüfen Sie "
                                              "Messbehältnis und Pegelstände."));
        return;
    }
    TarierungForm *target = calibration();
    // The volume goes over as text with one decimal, as if typed into the assistant's field.
    target->LabeledEdit4->setText(fmt::fixed(measuredVolume, 6, 1));
    // Setting the text does not move the focus out of that field, so its exit step is run by hand
    // to process the new volume.
    target->LabeledEdit4Exit();
    close();
}

} // namespace rendal
