#include "capture/PrufProtokoll2.h"

namespace rendal {

TPrufProtokoll2Form::TPrufProtokoll2Form(AppContext &ctx)
    : FormBase(ctx, "PrufProtokoll2Form", QStringLiteral(""))
{
}

} // namespace rendal
