#include "structure/BautechnFAErweitert.h"

namespace rendal {

TFAErweitert::TFAErweitert(AppContext &ctx)
    : FormBase(ctx, "FAErweitert", QStringLiteral("Lösungswege"))
{
}

} // namespace rendal
