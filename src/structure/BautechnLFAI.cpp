#include "structure/BautechnLFAI.h"

namespace rendal {

TBautechnischLFAI::TBautechnischLFAI(AppContext &ctx)
    : TBautechnikForm(ctx, {"BautechnischLFAI", "Bautechnische Daten Leichtflüssigkeitsabscheider Klasse I",
                            "LFA Klasse I Maße und Aufbau zur Skizzenerstellung - Daten erfassen",
                            "LFA Klasse I", true})
{
}

} // namespace rendal
