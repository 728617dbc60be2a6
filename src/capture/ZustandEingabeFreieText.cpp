#include "capture/ZustandEingabeFreieText.h"

namespace rendal {

TFreierTextForm::TFreierTextForm(AppContext &ctx)
    : FormBase(ctx, "FreierTextForm", QStringLiteral("Freier Text"))
{
}

} // namespace rendal
