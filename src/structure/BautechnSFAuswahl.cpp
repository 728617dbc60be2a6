#include "structure/BautechnSFAuswahl.h"

namespace rendal {

TBautechnikSFAuswahl::TBautechnikSFAuswahl(AppContext &ctx)
    : FormBase(ctx, "BautechnikSFAuswahl", QStringLiteral("SF-Auswahl"))
{
}

} // namespace rendal
