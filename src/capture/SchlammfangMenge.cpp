#include "capture/SchlammfangMenge.h"

namespace rendal {

TWievielSFForm::TWievielSFForm(AppContext &ctx)
    : FormBase(ctx, "WievielSFForm", QStringLiteral("Anzahl Schlammfänge"))
{
}

} // namespace rendal
