#include "capture/PrufProtokoll1.h"

namespace rendal {

TPrufProtokoll1Form::TPrufProtokoll1Form(AppContext &ctx)
    : FormBase(ctx, "PrufProtokoll1Form", QStringLiteral(""))
{
}

} // namespace rendal
