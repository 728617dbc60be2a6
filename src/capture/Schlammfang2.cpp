#include "capture/Schlammfang2.h"

namespace rendal {

TSF2Form::TSF2Form(AppContext &ctx)
    : FormBase(ctx, "SF2Form", QStringLiteral("Schlammfang 2 Daten"))
{
}

} // namespace rendal
