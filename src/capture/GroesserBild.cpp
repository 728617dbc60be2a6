#include "capture/GroesserBild.h"

namespace rendal {

TGroesserForm::TGroesserForm(AppContext &ctx)
    : FormBase(ctx, "GroesserForm", QStringLiteral("Vergrösserung"))
{
}

} // namespace rendal
