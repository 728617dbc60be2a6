#include "capture/Ordnungspruefung.h"

namespace rendal {

TOrdnungspruefungForm::TOrdnungspruefungForm(AppContext &ctx)
    : FormBase(ctx, "OrdnungspruefungForm", QStringLiteral("Ordnungsprüfung Dateneingabe"))
{
}

} // namespace rendal
