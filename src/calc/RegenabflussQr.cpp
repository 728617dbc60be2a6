#include "calc/RegenabflussQr.h"

namespace rendal {

TRegenabflussForm::TRegenabflussForm(AppContext &ctx)
    : FormBase(ctx, "RegenabflussForm", QStringLiteral("Maximaler Regenabfluss"))
{
}

} // namespace rendal
