#include "structure/BautechnErfass.h"

namespace rendal {

TBautechnErfassen::TBautechnErfassen(AppContext &ctx)
    : FormBase(ctx, "BautechnErfassen", QStringLiteral("Bautchnische Daten erfassen und anzeigen"))
{
}

} // namespace rendal
