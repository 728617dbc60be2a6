#include "capture/Schlammfang3.h"

namespace rendal {

TSF3Form::TSF3Form(AppContext &ctx)
    : FormBase(ctx, "SF3Form", QStringLiteral("Schlammfang III Daten"))
{
}

} // namespace rendal
