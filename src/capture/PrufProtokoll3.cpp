#include "capture/PrufProtokoll3.h"

namespace rendal {

TPrufProtokoll3Form::TPrufProtokoll3Form(AppContext &ctx)
    : FormBase(ctx, "PrufProtokoll3Form", QStringLiteral("Weitere Bauwerke"))
{
}

} // namespace rendal
