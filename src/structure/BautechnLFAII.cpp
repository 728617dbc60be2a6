/*
 * Gives the common structural form the name and texts of the class II separator and adds no
 * behaviour of its own.
 */
#include "structure/BautechnLFAII.h"

namespace rendal {

TBautechnischLFAII::TBautechnischLFAII(AppContext &ctx)
    : TBautechnikForm(ctx, {"BautechnischLFAII", "Bautechnische Daten Leichtflüssigkeitsabscheider Klasse II",
                            "LFA Klasse II Maße und Aufbau zur Skizzenerstellung - Daten erfassen",
                            "LFA Klasse II", true})
{
}

} // namespace rendal
