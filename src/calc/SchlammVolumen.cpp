#include "calc/SchlammVolumen.h"

namespace rendal {

TSchlammVolumenForm::TSchlammVolumenForm(AppContext &ctx)
    : FormBase(ctx, "SchlammVolumenForm", QStringLiteral("Schlammfangvolumenberechnung"))
{
}

} // namespace rendal
