#include "capture/Entwaesserungsplan.h"

namespace rendal {

TEntwasserungsplanForm::TEntwasserungsplanForm(AppContext &ctx)
    : FormBase(ctx, "EntwasserungsplanForm", QStringLiteral("Entwässerungsplan"))
{
}

} // namespace rendal
