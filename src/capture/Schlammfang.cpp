/*
 * Sets up the shared sludge-trap form for trap 1 with its captions.
 */
#include "capture/Schlammfang.h"

namespace rendal {

TSFForm::TSFForm(AppContext &ctx)
    : TSchlammfangTeilForm(ctx, 1, "SFForm", QStringLiteral("Schlammfang Daten"),
                           QStringLiteral("Schlammfang - Daten erfassen"))
{
}

} // namespace rendal
