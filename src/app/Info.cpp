#include "app/Info.h"

namespace rendal {

TInfoForm::TInfoForm(AppContext &ctx)
    : FormBase(ctx, "InfoForm", QStringLiteral("Info"))
{
}

} // namespace rendal
