#include "structure/BautechnSF3.h"

namespace rendal {

TBautechnikSF3::TBautechnikSF3(AppContext &ctx)
    : FormBase(ctx, "BautechnikSF3", QStringLiteral("Bautechnische Ausführung des Schlammfangs III"))
{
}

} // namespace rendal
