#include "capture/Wartung.h"

namespace rendal {

TWartungform::TWartungform(AppContext &ctx)
    : FormBase(ctx, "Wartungform", QStringLiteral("Wartung & Entsorgung"))
{
}

} // namespace rendal
