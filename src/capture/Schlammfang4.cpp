#include "capture/Schlammfang4.h"

namespace rendal {

TSF4Form::TSF4Form(AppContext &ctx)
    : FormBase(ctx, "SF4Form", QStringLiteral("Schlammfang IV Daten"))
{
}

} // namespace rendal
