#include "capture/Kombianlage.h"

namespace rendal {

TKombianlageForm::TKombianlageForm(AppContext &ctx)
    : FormBase(ctx, "KombianlageForm", QStringLiteral("Kompaktanlage Daten"))
{
}

} // namespace rendal
