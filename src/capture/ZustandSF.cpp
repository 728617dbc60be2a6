#include "capture/ZustandSF.h"

namespace rendal {

TBaulicherZustandSF::TBaulicherZustandSF(AppContext &ctx)
    : FormBase(ctx, "BaulicherZustandSF", QStringLiteral("Baulicher Zustand Schlammfang"))
{
}

} // namespace rendal
