#include "structure/BautechnFA.h"

namespace rendal {

TBautechnikFA::TBautechnikFA(AppContext &ctx)
    : FormBase(ctx, "BautechnikFA", QStringLiteral("Bautechnische Ausführung der Kompaktanlage"))
{
}

} // namespace rendal
