#include "structure/BautechnLFAI.h"

namespace rendal {

TBautechnischLFAI::TBautechnischLFAI(AppContext &ctx)
    : FormBase(ctx, "BautechnischLFAI", QStringLiteral("Bautechnische Daten Leichtflüssigkeitsabscheider Klasse I"))
{
}

} // namespace rendal
