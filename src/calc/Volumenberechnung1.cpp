/*
 * Points the shared float-volume dialog at Tarierung1Form, which the base looks up through
 * calibration() when a volume is taken over.
 */
#include "calc/Volumenberechnung1.h"

#include "context/AppContext.h"
#include "calc/Tarierung.h"

namespace rendal {

TVolumenberechnung1Form::TVolumenberechnung1Form(AppContext &ctx)
    : VolumenberechnungForm(ctx, "Volumenberechnung1Form", QStringLiteral("Volumen des Schwimmers bestimmen"))
{
}

TarierungForm *TVolumenberechnung1Form::calibration()
{
    return ctx.forms.Tarierung1Form;
}

} // namespace rendal
