#include "capture/Probenahme.h"

namespace rendal {

TPForm::TPForm(AppContext &ctx)
    : FormBase(ctx, "PForm", QStringLiteral("Probenahmeschacht/Einrichtung Daten"))
{
}

} // namespace rendal
