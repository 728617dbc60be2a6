/*
 * Sets up the shared sludge-trap form for trap 2 with its own captions.
 */
#include "capture/Schlammfang2.h"

namespace rendal {

TSF2Form::TSF2Form(AppContext &ctx)
    : TSchlammfangTeilForm(ctx, 2, "SF2Form", QStringLiteral("Schlammfang 2 Daten"),
                           QStringLiteral("Schlammfang II - Daten erfassen"))
{
}

} // namespace rendal
