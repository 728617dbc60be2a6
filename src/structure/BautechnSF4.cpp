/*
 * Sets up the common structural form for sludge trap IV, with number 4 and no fourth text.
 */
#include "structure/BautechnSF4.h"

namespace rendal {

TBautechnikSF4::TBautechnikSF4(AppContext &ctx)
    : TBautechnikForm(ctx, {"BautechnikSF4", "Bautechnische Ausführung des Schlammfangs IV",
                            "Schlammfang IV - Maße und Aufbau zur Skizzenerstellung - Daten erfassen",
                            nullptr, false, 4})
{
}

} // namespace rendal
