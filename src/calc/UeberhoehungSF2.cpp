/*
 * Supplies a form name and a caption, with no widgets added.
 */
#include "calc/UeberhoehungSF2.h"

namespace rendal {

TUeberhoehungSF2Form::TUeberhoehungSF2Form(AppContext &ctx)
    : FormBase(ctx, "UeberhoehungSF2Form", QStringLiteral("Schlammfang II Überhöhung berechnen"))
{
}

} // namespace rendal
