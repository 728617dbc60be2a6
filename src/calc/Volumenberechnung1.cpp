#include "calc/Volumenberechnung1.h"

namespace rendal {

TVolumenberechnung1Form::TVolumenberechnung1Form(AppContext &ctx)
    : FormBase(ctx, "Volumenberechnung1Form", QStringLiteral("Volumen des Schwimmers bestimmen"))
{
}

} // namespace rendal
