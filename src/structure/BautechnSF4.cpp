#include "structure/BautechnSF4.h"

namespace rendal {

TBautechnikSF4::TBautechnikSF4(AppContext &ctx)
    : FormBase(ctx, "BautechnikSF4", QStringLiteral("Bautechnische Ausführung des Schlammfangs IV"))
{
}

} // namespace rendal
