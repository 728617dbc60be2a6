#include "structure/BautechnLFAII.h"

namespace rendal {

TBautechnischLFAII::TBautechnischLFAII(AppContext &ctx)
    : FormBase(ctx, "BautechnischLFAII", QStringLiteral("Bautechnische Daten Leichtflüssigkeitsabscheider Klasse II"))
{
}

} // namespace rendal
