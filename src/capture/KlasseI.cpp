#include "capture/KlasseI.h"

#include "context/AppContext.h"
#include "platform/ui/Events.h"

namespace rendal {

TKlasseIForm::TKlasseIForm(AppContext &c)
    : TAbscheiderTeilForm(c, Kind::ClassI, "KlasseIForm", QStringLiteral("Leichtflüssigkeitsabscheider Klasse I Daten"))
{
    KoalisenzRadioGroup =
        answerList("KoalisenzRadioGroup", {QStringLiteral("Koaleszenzplatten"), QStringLiteral("Koaleszenzmatten")});
    // Preselects the second entry, Koaleszenzmatten, so this list starts with an answer;
    // separatorOK is handed only the elevation list.
    KoalisenzRadioGroup->setCurrentIndex(1);
    UberhöhungRadioGroup = answerList("UberhöhungRadioGroup", {QStringLiteral("Ja"), QStringLiteral("Nein")});
    layOutWith(QStringLiteral("LFA Klasse I - Daten erfassen"),
               {{QStringLiteral("Koaleszenzmaterial"), KoalisenzRadioGroup},
                {QStringLiteral("Überhöhung:"), UberhöhungRadioGroup}});
    onSelect(UberhöhungRadioGroup, ctx.prompt, [this] { UberhöhungRadioGroupChange(); });
}

void TKlasseIForm::UberhöhungRadioGroupChange()
{
    overallElevationChange(UberhöhungRadioGroup);
}

void TKlasseIForm::OKButtonClick()
{
    separatorOK(UberhöhungRadioGroup);
}

} // namespace rendal
