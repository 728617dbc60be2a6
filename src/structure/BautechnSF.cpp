/*
 * Sets up the common structural form for sludge trap I, with number 1 and no fourth text.
 */
#include "structure/BautechnSF.h"

namespace rendal {

TBautechnikSF::TBautechnikSF(AppContext &ctx)
    : TBautechnikForm(ctx, {"BautechnikSF", "Bautechnische Ausführung des Schlammfangs I",
                            "Schlammfang I - Maße und Aufbau zur Skizzenerstellung - Daten erfassen",
                            nullptr, true, 1})
{
}

} // namespace rendal
