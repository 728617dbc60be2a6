#include "capture/Bilder.h"

namespace rendal {

TBilderForm::TBilderForm(AppContext &ctx)
    : FormBase(ctx, "BilderForm", QStringLiteral("Fotos Hinzufügen / Ansehen"))
{
}

} // namespace rendal
