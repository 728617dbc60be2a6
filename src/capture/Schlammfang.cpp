#include "capture/Schlammfang.h"

namespace rendal {

TSFForm::TSFForm(AppContext &ctx)
    : FormBase(ctx, "SFForm", QStringLiteral("Schlammfang Daten"))
{
}

} // namespace rendal
