#include "app/Logo.h"

namespace rendal {

TForm2::TForm2(AppContext &ctx)
    : FormBase(ctx, "Form2", QStringLiteral(""))
{
}

} // namespace rendal
