#include "capture/Fettabscheider.h"

namespace rendal {

TFAForm::TFAForm(AppContext &ctx)
    : FormBase(ctx, "FAForm", QStringLiteral("Leichtflüssigkeitsabscheider Klasse II Daten"))
{
}

} // namespace rendal
