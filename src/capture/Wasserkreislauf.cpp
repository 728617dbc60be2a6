#include "capture/Wasserkreislauf.h"

namespace rendal {

TWasserkreislaufForm::TWasserkreislaufForm(AppContext &ctx)
    : FormBase(ctx, "WasserkreislaufForm", QStringLiteral("Wasserkreislaufführung (bei maschineller Fahrzeugreinigung)"))
{
}

} // namespace rendal
