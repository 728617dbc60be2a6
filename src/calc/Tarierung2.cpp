/*
 * Ties the shared float calibration to class II, with its own stored density, volume dialog and
 * condition list, so that neither class overwrites the other's result.
 */
#include "calc/Tarierung2.h"

#include "context/AppContext.h"
#include "calc/Volumenberechnung2.h"
#include "capture/Fettabscheider.h"
#include "capture/ZustandLFAII.h"
#include "state/SizingValues.h"

namespace rendal {

TTarierung2Form::TTarierung2Form(AppContext &ctx)
    : TarierungForm(ctx, "Tarierung2Form", QStringLiteral("Errechnet Eigendichte des Schwimmers:"))
{
}

double &TTarierung2Form::floatDensity()
{
    return ctx.shared.sizing.floatDensityClassII;
}

VolumenberechnungForm *TTarierung2Form::volumeDialog()
{
    return ctx.forms.Volumenberechnen2Form1;
}

std::vector<QLineEdit *> TTarierung2Form::partDensityEdits()
{
    return {ctx.forms.FAForm->sEdit1};
}

QComboBox *TTarierung2Form::conditionCombo()
{
    return ctx.forms.BaulicherZustandLFAII->ComboBox1;
}

} // namespace rendal
