#include "calc/Schraegregenbemessung.h"

namespace rendal {

TSchraegregenForm::TSchraegregenForm(AppContext &ctx)
    : FormBase(ctx, "SchraegregenForm", QStringLiteral("Schrägregenbemesssung"))
{
}

} // namespace rendal
