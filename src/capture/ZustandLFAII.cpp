#include "capture/ZustandLFAII.h"

namespace rendal {

TBaulicherZustandLFAII::TBaulicherZustandLFAII(AppContext &ctx)
    : FormBase(ctx, "BaulicherZustandLFAII", QStringLiteral("Baulicher Zustand LFA Klasse II"))
{
}

} // namespace rendal
