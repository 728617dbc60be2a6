#include "capture/Zustand.h"

namespace rendal {

TZustandForm::TZustandForm(AppContext &ctx)
    : FormBase(ctx, "ZustandForm", QStringLiteral("Baulich- und technischer Zustand der Abscheideranlage"))
{
}

} // namespace rendal
