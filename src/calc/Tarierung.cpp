#include "calc/Tarierung.h"

namespace rendal {

TTarierung1Form::TTarierung1Form(AppContext &ctx)
    : FormBase(ctx, "Tarierung1Form", QStringLiteral("Tarierungs-Assistent"))
{
}

} // namespace rendal
