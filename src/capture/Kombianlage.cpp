/*
 * Captures the data of a compact system on the shared separator form, adding two coalescence tick
 * boxes and a list for the sludge trap volume. OK checks in steps: the volume text, then the place
 * of installation, then the seven remaining answers; the first step that fails ends it with the
 * window still open. When all pass, volume and nominal size go into the shared sizing values and
 * the dialog is accepted.
 */
#include "capture/Kombianlage.h"

#include "context/AppContext.h"
#include "capture/TankPartFields.h"
#include "platform/ui/Events.h"
#include "widgets/Controls.h"
#include "platform/Formats.h"
#include "state/SizingValues.h"

namespace rendal {

TKombianlageForm::TKombianlageForm(AppContext &c)
    : TAbscheiderTeilForm(c, Kind::Compact, "KombianlageForm", QStringLiteral("Kompaktanlage Daten"))
{
    // Tick boxes and not a list, so one material, both or neither can be chosen; OK does not ask
    // for them.
    KoalisenzplattenCheckBox = named(new QCheckBox(QStringLiteral("Koaleszenzplatten")), "KoalisenzplattenCheckBox");
    KoalisenzmattenCheckBox = named(new QCheckBox(QStringLiteral("Koaleszenzmatten")), "KoalisenzmattenCheckBox");
    QWidget *coalescence = rowPanel({KoalisenzplattenCheckBox, KoalisenzmattenCheckBox});
    LiterEdit = typingCombo("LiterEdit", sludgeVolumeItems(), 0);
    layOutWith(QStringLiteral("Kompaktanlage - Daten erfassen"),
               {{QStringLiteral("Koaleszenzmaterial"), coalescence},
                {QStringLiteral("Schlammfangvolumen in Liter"), LiterEdit}});
}

void TKombianlageForm::OKButtonClick()
{
    const QString missed = QStringLiteral("Sie haben einen Punkt übersehen: ");
    if (LiterEdit->currentText().isEmpty()) {
        ctx.prompt.showMessage(QStringLiteral("Bitte ergänzen Sie das Schlammfangvolumen der Anlage"));
        focusAfterMessage(LiterEdit);
        return;
    }
    if (!answersComplete(ctx.prompt, {{EinbauortRadioGroup, missed + QStringLiteral("Einbauort...!")}}))
        return;
    // A second call because these lists are checked with PaintRed, which the place of installation
    // is not; it is reached only once that question is answered.
    if (!answersComplete(ctx.prompt,
                         {{TypenschildRadioGroup, missed + QStringLiteral("Typenschild...!")},
                          {ElektrischRadioGroup, missed + QStringLiteral("Niveausensor...!")},
                          {SchichtdickenRadioGroup, missed + QStringLiteral("Schichtdickensensor...!")},
                          {WarnanlageRadiogroup, missed + QStringLiteral("Warnanlage...!")},
                          {ÜberhöhungZulaufRadiGroup, missed + QStringLiteral("Überhöhung Zulauf...!")},
                          {ÜberhöhungAblaufRadioGroup, missed + QStringLiteral("Überhöhung Ablauf...!")},
                          {VerschlusseinrichtungRadioGroup, missed + QStringLiteral("Verschlusseinrichtung...!")}},
                         MarkMissing::PaintRed))
        return;
    // Both numbers are converted before either is stored: a wrong one leaves
    // the shared values as they were.
    const double volume = fmt::toFloat(LiterEdit->currentText());
    const double nominalSize = fmt::toFloat(NenngroesseComboBox->currentText());
    ctx.shared.sizing.installedSludgeVolume = volume;
    ctx.shared.sizing.installedNominalSize = nominalSize;
    accept();
}

} // namespace rendal
