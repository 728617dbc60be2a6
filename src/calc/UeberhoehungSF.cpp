/*
 * Sets the form name and caption, and adds no widgets.
 */
#include "calc/UeberhoehungSF.h"

namespace rendal {

TUeberhoehungSFForm::TUeberhoehungSFForm(AppContext &ctx)
    : FormBase(ctx, "UeberhoehungSFForm", QStringLiteral("Schlammfang Überhöhung berechnen"))
{
}

} // namespace rendal
