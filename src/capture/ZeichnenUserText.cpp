#include "capture/ZeichnenUserText.h"

namespace rendal {

TZeichnenUserTextForm::TZeichnenUserTextForm(AppContext &ctx)
    : FormBase(ctx, "ZeichnenUserTextForm", QStringLiteral(""))
{
}

} // namespace rendal
