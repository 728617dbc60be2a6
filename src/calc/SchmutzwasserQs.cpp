#include "calc/SchmutzwasserQs.h"

namespace rendal {

TSchmutzwasserForm::TSchmutzwasserForm(AppContext &ctx)
    : FormBase(ctx, "SchmutzwasserForm", QStringLiteral("Maximaler Schmutzwasserabfluss Qs"))
{
}

} // namespace rendal
