#include "calc/Dichtefaktor.h"

namespace rendal {

TDichtefaktorForm::TDichtefaktorForm(AppContext &ctx)
    : FormBase(ctx, "DichtefaktorForm", QStringLiteral("Dichtefaktor / Famefaktor"))
{
}

} // namespace rendal
