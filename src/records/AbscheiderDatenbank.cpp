#include "records/AbscheiderDatenbank.h"

namespace rendal {

TAbscheiderDatenbankForm::TAbscheiderDatenbankForm(AppContext &ctx)
    : FormBase(ctx, "AbscheiderDatenbankForm", QStringLiteral("Abscheider Datenbank"))
{
}

} // namespace rendal
