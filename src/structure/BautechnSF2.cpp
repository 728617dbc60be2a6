#include "structure/BautechnSF2.h"

namespace rendal {

TBautechnikSF2::TBautechnikSF2(AppContext &ctx)
    : FormBase(ctx, "BautechnikSF2", QStringLiteral("Bautechnische Ausführung des Schlammfangs II"))
{
}

} // namespace rendal
