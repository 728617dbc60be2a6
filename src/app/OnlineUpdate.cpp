#include "app/OnlineUpdate.h"

namespace rendal {

TOnlineUpdateForm::TOnlineUpdateForm(AppContext &ctx)
    : FormBase(ctx, "OnlineUpdateForm", QStringLiteral("Rendal Online-Update"))
{
}

void UpdateCheckOnStart(AppContext &)
{
    // Stub until the online update is built: no server is asked yet.
}

} // namespace rendal
