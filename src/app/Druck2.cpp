#include "app/Druck2.h"

namespace rendal {

TDrucken2::TDrucken2(AppContext &ctx)
    : FormBase(ctx, "Drucken2", QStringLiteral("Bericht erzeugen"))
{
}

} // namespace rendal
