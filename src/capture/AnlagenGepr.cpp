#include "capture/AnlagenGepr.h"

namespace rendal {

TAnlagenGepr::TAnlagenGepr(AppContext &ctx)
    : FormBase(ctx, "AnlagenGepr", QStringLiteral("Geprüfte Anlage(n)"))
{
}

} // namespace rendal
