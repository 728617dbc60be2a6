/*
 * Sets up the shared sludge-trap form for trap 4 with its own captions.
 */
#include "capture/Schlammfang4.h"

namespace rendal {

TSF4Form::TSF4Form(AppContext &ctx)
    : TSchlammfangTeilForm(ctx, 4, "SF4Form", QStringLiteral("Schlammfang IV Daten"),
                           QStringLiteral("Schlammfang IV- Daten erfassen"))
{
}

} // namespace rendal
