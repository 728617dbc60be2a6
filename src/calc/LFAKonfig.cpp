#include "calc/LFAKonfig.h"

namespace rendal {

TLFAKonfigForm::TLFAKonfigForm(AppContext &ctx)
    : FormBase(ctx, "LFAKonfigForm", QStringLiteral("Konfiguration LFA"))
{
}

} // namespace rendal
