/*
 * Gives the common structural form the name and texts of the compact system and adds no behaviour
 * of its own.
 */
#include "structure/BautechnFA.h"

namespace rendal {

TBautechnikFA::TBautechnikFA(AppContext &ctx)
    : TBautechnikForm(ctx, {"BautechnikFA", "Bautechnische Ausführung der Kompaktanlage",
                            "Kompaktanlage Maße und Aufbau zur Skizzenerstellung - Daten erfassen",
                            "Kombianlage LFA", true})
{
}

} // namespace rendal
