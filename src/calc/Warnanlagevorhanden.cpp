#include "calc/Warnanlagevorhanden.h"

namespace rendal {

TWarnanlageVorhandenForm::TWarnanlageVorhandenForm(AppContext &ctx)
    : FormBase(ctx, "WarnanlageVorhandenForm", QStringLiteral("Überhöhung nicht ausreichend!!"))
{
}

} // namespace rendal
