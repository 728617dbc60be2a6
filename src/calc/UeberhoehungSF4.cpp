/*
 * Gives the form its name and caption and adds no widgets.
 */
#include "calc/UeberhoehungSF4.h"

namespace rendal {

TUeberhoehungSF4Form::TUeberhoehungSF4Form(AppContext &ctx)
    : FormBase(ctx, "UeberhoehungSF4Form", QStringLiteral("Schlammfang IV Überhöhung berechnen"))
{
}

} // namespace rendal
