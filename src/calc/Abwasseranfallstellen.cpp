#include "calc/Abwasseranfallstellen.h"

namespace rendal {

TAbwasseranfallstellenForm::TAbwasseranfallstellenForm(AppContext &ctx)
    : FormBase(ctx, "AbwasseranfallstellenForm", QStringLiteral("Abwasseranfallstellen"))
{
}

} // namespace rendal
