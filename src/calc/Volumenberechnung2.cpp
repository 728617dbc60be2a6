/*
 * Points the shared float-volume dialog at Tarierung2Form, which the base looks up through
 * calibration() when a volume is taken over.
 */
#include "calc/Volumenberechnung2.h"

#include "context/AppContext.h"
#include "calc/Tarierung2.h"

namespace rendal {

TVolumenberechnen2Form1::TVolumenberechnen2Form1(AppContext &ctx)
    : VolumenberechnungForm(ctx, "Volumenberechnen2Form1", QStringLiteral("Schwimmervolumen bestimmen"))
{
}

TarierungForm *TVolumenberechnen2Form1::calibration()
{
    return ctx.forms.Tarierung2Form;
}

} // namespace rendal
