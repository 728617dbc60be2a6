#include "capture/KlasseI.h"

namespace rendal {

TKlasseIForm::TKlasseIForm(AppContext &ctx)
    : FormBase(ctx, "KlasseIForm", QStringLiteral("Leichtflüssigkeitsabscheider Klasse I Daten"))
{
}

} // namespace rendal
