/*
 * Sets up the common structural form for sludge trap III, with number 3 and no fourth text.
 */
#include "structure/BautechnSF3.h"

namespace rendal {

TBautechnikSF3::TBautechnikSF3(AppContext &ctx)
    : TBautechnikForm(ctx, {"BautechnikSF3", "Bautechnische Ausführung des Schlammfangs III",
                            "Schlammfang III - Maße und Aufbau zur Skizzenerstellung - Daten erfassen",
                            nullptr, false, 3})
{
}

} // namespace rendal
