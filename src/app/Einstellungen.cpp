#include "app/Einstellungen.h"

namespace rendal {

TEinstellungenForm::TEinstellungenForm(AppContext &ctx)
    : FormBase(ctx, "EinstellungenForm", QStringLiteral("Einstellungen"))
{
}

} // namespace rendal
