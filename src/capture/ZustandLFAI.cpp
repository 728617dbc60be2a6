#include "capture/ZustandLFAI.h"

namespace rendal {

TBaulicherZustandLFAI::TBaulicherZustandLFAI(AppContext &ctx)
    : FormBase(ctx, "BaulicherZustandLFAI", QStringLiteral("Baulicher Zustand LFA Klasse I"))
{
}

} // namespace rendal
