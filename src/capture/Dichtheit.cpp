#include "capture/Dichtheit.h"

namespace rendal {

TDichtheitForm::TDichtheitForm(AppContext &ctx)
    : FormBase(ctx, "DichtheitForm", QStringLiteral("Dichtheit der Anlage"))
{
}

} // namespace rendal
