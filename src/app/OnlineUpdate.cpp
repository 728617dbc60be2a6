#include "app/OnlineUpdate.h"

namespace rendal {

TOnlineUpdateForm::TOnlineUpdateForm(AppContext &ctx)
    : FormBase(ctx, "OnlineUpdateForm", QStringLiteral("Rendal Online-Update"))
{
}

} // namespace rendal
