#include "calc/Volumenberechnung2.h"

namespace rendal {

TVolumenberechnen2Form1::TVolumenberechnen2Form1(AppContext &ctx)
    : FormBase(ctx, "Volumenberechnen2Form1", QStringLiteral("Schwimmervolumen bestimmen"))
{
}

} // namespace rendal
