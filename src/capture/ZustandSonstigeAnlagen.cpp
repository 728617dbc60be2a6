#include "capture/ZustandSonstigeAnlagen.h"

namespace rendal {

TZustandSonstigeAnlagen::TZustandSonstigeAnlagen(AppContext &ctx)
    : FormBase(ctx, "ZustandSonstigeAnlagen", QStringLiteral("Zustand Sonstige Behandlungsanlagen"))
{
}

} // namespace rendal
