#include "structure/BautechnSF.h"

namespace rendal {

TBautechnikSF::TBautechnikSF(AppContext &ctx)
    : FormBase(ctx, "BautechnikSF", QStringLiteral("Bautechnische Ausführung des Schlammfangs I"))
{
}

} // namespace rendal
