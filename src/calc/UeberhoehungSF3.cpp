/*
 * Names and captions the form; the constructor body adds no widgets.
 */
#include "calc/UeberhoehungSF3.h"

namespace rendal {

TUeberhoehungSF3Form::TUeberhoehungSF3Form(AppContext &ctx)
    : FormBase(ctx, "UeberhoehungSF3Form", QStringLiteral("Schlammfang III Überhöhung berechnen"))
{
}

} // namespace rendal
