#include "calc/Tarierung.h"

#include "context/AppContext.h"
#include "calc/Volumenberechnung1.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "capture/ZustandLFAI.h"
#include "state/SizingValues.h"

namespace rendal {

TTarierung1Form::TTarierung1Form(AppContext &ctx)
    : TarierungForm(ctx, "Tarierung1Form", QStringLiteral("Errechnete Eigendichte des Schwimmers:"))
{
}

double &TTarierung1Form::floatDensity()
{
    return ctx.shared.sizing.floatDensityClassI;
}

VolumenberechnungForm *TTarierung1Form::volumeDialog()
{
    return ctx.forms.Volumenberechnung1Form;
}

std::vector<QLineEdit *> TTarierung1Form::partDensityEdits()
{
    return {ctx.forms.KombianlageForm->sEdit1, ctx.forms.KlasseIForm->sEdit1};
}

QComboBox *TTarierung1Form::conditionCombo()
{
    return ctx.forms.BaulicherZustandLFAI->ComboBox1;
}

} // namespace rendal
