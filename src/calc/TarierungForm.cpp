/*
 * Computes a float's own density by one of two methods and judges it against the governing light
 * liquid. Typing switches the other method's fields off or on; leaving a field rounds it and runs
 * its method, which shows the result, stores it through floatDensity() and updates the banner.
 * "Übernehmen" works from that stored density, not from the edits, and passes it to the part
 * dialogs and the condition list. The derived classes supply the storage, the volume dialog and
 * the target controls.
 */
#include "calc/TarierungForm.h"

#include "context/AppContext.h"
#include "calc/Schwimmer.h"
#include "calc/SizingControls.h"
#include "calc/VerdictBanner.h"
#include "calc/VolumenberechnungForm.h"
#include "capture/TankPartFields.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "state/SizingValues.h"
#include "state/ProjectState.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rendal {
namespace {

const QString Sufficient = QStringLiteral("Die Eigendichte des Schwimmers ist ausreichend");
const QString DensityText = QStringLiteral("0,00 g/ml");

// A text that is no number counts as not above zero, so a half-typed entry locks nothing.
bool aboveZero(const QLineEdit *edit)
{
    double v = 0;
    return fmt::tryToFloat(edit->text(), v) && v > 0;
}

QString densityText(double density)
{
    return fmt::fixed(density, 2, 2) + QStringLiteral(" g/ml");
}

} // namespace

TarierungForm::TarierungForm(AppContext &c, const char *formName, const QString &densityCaption)
    : ChecklistForm(c, formName, QStringLiteral("Tarierungs-Assistent"))
{
    LabeledEdit1 = numberEdit("LabeledEdit1", QStringLiteral("0,0"));
    LabeledEdit2 = numberEdit("LabeledEdit2", QStringLiteral("0,0"));
    Label3 = valueLabel("Label3", QStringLiteral("0,0 ml"));
    Label5 = valueLabel("Label5", DensityText);
    LabeledEdit3 = numberEdit("LabeledEdit3", QStringLiteral("0,0"));
    LabeledEdit4 = numberEdit("LabeledEdit4", QStringLiteral("0,0"));
    Button1 = named(new QPushButton(QStringLiteral("Schwimmervolumen berechnen")), "Button1");
    Button1->setAutoDefault(false);
    Label10 = valueLabel("Label10", DensityText);
    Panel3 = verdictBanner("Panel3", QStringLiteral("Bitte machen Sie Angaben über den Schwimmer"));
    OKButton->setText(QStringLiteral("Übernehmen"));
    OKButton->setToolTip(QStringLiteral("Eingaben verarbeiten und zurück zum Baulichen Zustand Auswahlmenü"));

    auto *page = new QWidget;
    auto *pl = new QVBoxLayout(page);
    pl->setContentsMargins(0, 0, 0, 0);
    auto *rows = new QWidget;
    ChecklistGrid grid(rows);
    grid.addSection(QStringLiteral("Bestimmung der Eigendichte des Schwimmers durch Ermittlung des Auftriebs"));
    grid.addQuestion(QStringLiteral("Gewicht des Schwimmers (g)"), LabeledEdit1);
    grid.addQuestion(QStringLiteral("Auftrieb (g)"), LabeledEdit2);
    grid.addQuestion(QStringLiteral("Errechnetes Schwimmervolumen:"), Label3);
    grid.addQuestion(densityCaption, Label5);
    grid.addSection(QStringLiteral("Bestimmung der Eigendichte des Schwimmers durch Ermittlung des Volumens "));
    grid.addQuestion(QStringLiteral("Gewicht des Schwimmers (g)"), LabeledEdit3);
    // beside its button the field still shows a volume of six digits and one decimal
    LabeledEdit4->setMinimumWidth(LabeledEdit4->fontMetrics().horizontalAdvance(QStringLiteral("0000000,0")) + 16);
    grid.addQuestion(QStringLiteral("Auftrieb (g)"), rowPanel({LabeledEdit4, Button1}, false));
    grid.addQuestion(densityCaption, Label10);
    pl->addWidget(rows);
    pl->addWidget(Panel3);
    layOut(QStringLiteral("Tarierungs - Assistent"), page, grid);
    setMinimumWidth(700);

    Prompt &p = ctx.prompt;
    for (QLineEdit *e : {LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4}) {
        onChange(e, p, [this, e] { LabeledEditChange(e); });
        onExit(e, p, [this, e] { LabeledEditExit(e); });
    }
    onPress(Button1, p, [this] { Button1Click(); });
}

void TarierungForm::LabeledEditChange(QLineEdit *edit)
{
    if (edit->text().isEmpty()) {
        // Writing "0" is a change of its own; that second run sets the enabling, so this one ends.
        edit->setText(QStringLiteral("0"));
        return;
    }
    if (edit == LabeledEdit1 || edit == LabeledEdit2) {
        // One value is enough to lock the other method: a weight of 250,0 with a buoyancy of 0
        // disables both volume fields and the button, and they return when both values are 0
        // again.
        const bool buoyancy = aboveZero(LabeledEdit1) || aboveZero(LabeledEdit2);
        for (QWidget *w : {static_cast<QWidget *>(LabeledEdit3), static_cast<QWidget *>(LabeledEdit4),
                           static_cast<QWidget *>(Button1)})
            w->setEnabled(!buoyancy);
    } else {
        const bool volume = aboveZero(LabeledEdit3) || aboveZero(LabeledEdit4);
        LabeledEdit1->setEnabled(!volume);
        LabeledEdit2->setEnabled(!volume);
    }
}

void TarierungForm::LabeledEditExit(QLineEdit *edit)
{
    // The rounded text is written before the method reads it back, so the calculation uses what
    // the field shows: 12,34 becomes 12,3 and counts as 12,3.
    edit->setText(fmt::fixed(fmt::toFloat(edit->text()), 6, 1));
    if (edit == LabeledEdit1 || edit == LabeledEdit2)
        BerechnungdurchAuftrieb();
    else
        BerechnungdurchVolumen();
}

void TarierungForm::BerechnungdurchAuftrieb(OwnDensity own)
{
    const auto r = schwimmer::densityByBuoyancy(fmt::toFloat(LabeledEdit1->text()), fmt::toFloat(LabeledEdit2->text()));
    // Inputs that give no density leave the labels, the stored density and the banner as they
    // were.
    if (!r)
        return;
    Label3->setText(fmt::fixed(r->volume, 6, 1) + QStringLiteral(" ml"));
    Label5->setText(densityText(r->density));
    settle(r->density, own);
}

void TarierungForm::BerechnungdurchVolumen(OwnDensity own)
{
    const auto density = schwimmer::densityByVolume(fmt::toFloat(LabeledEdit3->text()), fmt::toFloat(LabeledEdit4->text()));
    // As with buoyancy, no result means that nothing shown or stored changes.
    if (!density)
        return;
    Label10->setText(densityText(*density));
    settle(*density, own);
}

// Label and verdict can rest on different densities. If the project file holds 0,88 and the replay
// measures 0,90, the label shows 0,90 but the stored 0,88 is kept and judged. A measurement by the
// inspector replaces the stored value in every case.
void TarierungForm::settle(double measured, OwnDensity own)
{
    // The project's density is the one the inspector took last: a density
    // typed into a part dialog after the calibration stands.
    if (own == OwnDensity::Measured || !ctx.shared.sizing.floatDensitiesFromFile)
        floatDensity() = measured;
    verdict(floatDensity());
}

void TarierungForm::verdict(double ownDensity)
{
    // By now the density is stored; without a known liquid only the verdict is left out.
    if (!liquidDensityKnown(ctx, QStringLiteral("Bitte machen Sie erst Angaben über die maßgebende Leichtflüssigkeit "
                                                "indem Sie zunächst die Bemessung durchführen!")))
        return;
    const bool good = schwimmer::sufficient(ownDensity, ctx.shared.sizing.liquidDensity);
    showBannerVerdict(Panel3, good ? Sufficient : QStringLiteral("Die Eigendichte des Schwimmers ist zu gering"), good);
}

void TarierungForm::Button1Click()
{
    volumeDialog()->showModalForm();
}

void TarierungForm::OKButtonClick()
{
    // A copy, so that writing the part edits below cannot change the value being judged.
    const double own = floatDensity();
    if (own <= 0) {
        // Nothing computed yet: "0,00" and a defect would misstate the float.
        ctx.prompt.showMessage(QStringLiteral("Die Eigendichte des Schwimmers ist noch nicht ermittelt. Bitte geben "
                                              "Sie das Gewicht des Schwimmers und den Auftrieb oder das Volumen an."));
        return;
    }
    // Checked before anything is handed over, so a missing liquid leaves the other dialogs
    // untouched and this one open.
    if (!liquidDensityKnown(ctx, QStringLiteral("Bitte machen Sie erst Angaben über die maßgebende Leichtflüssigkeit!")))
        return;
    // The edits get two decimals while the check uses the full value: 0,876 is written as "0,88"
    // but judged as 0,876.
    for (QLineEdit *e : partDensityEdits())
        e->setText(fmt::fixed(own, 2, 2));
    const bool good = schwimmer::sufficient(own, ctx.shared.sizing.liquidDensity);
    // While a project loads the message is held back; the condition is still set and the dialog
    // closed.
    if (!ctx.shared.project.loading)
        ctx.prompt.showMessage(good ? Sufficient : QStringLiteral("Die Eigendichte des Schwimmers ist zu Gering"));
    conditionCombo()->setCurrentIndex(good ? 0 : 1);  // "Mängelfrei" or "nicht Stimmig"
    close();
}

} // namespace rendal
