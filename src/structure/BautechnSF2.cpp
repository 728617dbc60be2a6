/*
 * Sets up the common structural form for sludge trap II, with number 2 and no fourth text.
 */
#include "structure/BautechnSF2.h"

namespace rendal {

TBautechnikSF2::TBautechnikSF2(AppContext &ctx)
    : TBautechnikForm(ctx, {"BautechnikSF2", "Bautechnische Ausführung des Schlammfangs II",
                            "Schlammfang II - Maße und Aufbau zur Skizzenerstellung - Daten erfassen",
                            nullptr, false, 2})
{
}

} // namespace rendal
