#include "calc/Tarierung2.h"

namespace rendal {

TTarierung2Form::TTarierung2Form(AppContext &ctx)
    : FormBase(ctx, "Tarierung2Form", QStringLiteral("Tarierungs-Assistent"))
{
}

} // namespace rendal
