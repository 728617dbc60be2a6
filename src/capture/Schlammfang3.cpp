/*
 * Sets up the shared sludge-trap form for trap 3 with its own captions.
 */
#include "capture/Schlammfang3.h"

namespace rendal {

TSF3Form::TSF3Form(AppContext &ctx)
    : TSchlammfangTeilForm(ctx, 3, "SF3Form", QStringLiteral("Schlammfang III Daten"),
                           QStringLiteral("Schlammfang III- Daten erfassen"))
{
}

} // namespace rendal
