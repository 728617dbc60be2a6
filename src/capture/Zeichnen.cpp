#include "capture/Zeichnen.h"

namespace rendal {

TZeichnenForm::TZeichnenForm(AppContext &ctx)
    : FormBase(ctx, "ZeichnenForm", QStringLiteral("Entwässerungsschema erstellen "))
{
}

} // namespace rendal
