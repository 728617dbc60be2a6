#include "calc/BaulicheMassnahmen.h"

namespace rendal {

TBaulicheMaßnahmenForm::TBaulicheMaßnahmenForm(AppContext &ctx)
    : FormBase(ctx, "BaulicheMaßnahmenForm", QStringLiteral("Nenngröße nicht ausreichend"))
{
}

} // namespace rendal
