#include "capture/Abscheideranlage.h"

namespace rendal {

TAbscheideranlageForm::TAbscheideranlageForm(AppContext &ctx)
    : FormBase(ctx, "AbscheideranlageForm", QStringLiteral("Anschluss-, Bestands- und Betriebsdaten"))
{
}

} // namespace rendal
