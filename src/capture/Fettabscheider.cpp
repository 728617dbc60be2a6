/*
 * Builds the class II separator's data dialog on the shared separator form, adding one Ja/Nein
 * list for the overall elevation; its change and the OK press are both passed to the base class
 * with that list.
 */
#include "capture/Fettabscheider.h"

#include "context/AppContext.h"
#include "platform/ui/Events.h"

namespace rendal {

TFAForm::TFAForm(AppContext &c)
    : TAbscheiderTeilForm(c, Kind::ClassII, "FAForm", QStringLiteral("Leichtflüssigkeitsabscheider Klasse II Daten"))
{
    RadioGroup1 = answerList("RadioGroup1", {QStringLiteral("Ja"), QStringLiteral("Nein")});
    layOutWith(QStringLiteral("LFA Klasse II - Daten erfassen"), {{QStringLiteral("Überhöhung:"), RadioGroup1}});
    onSelect(RadioGroup1, ctx.prompt, [this] { RadioGroup1Change(); });
}

void TFAForm::RadioGroup1Change()
{
    overallElevationChange(RadioGroup1);
}

void TFAForm::OKButtonClick()
{
    separatorOK(RadioGroup1);
}

} // namespace rendal
