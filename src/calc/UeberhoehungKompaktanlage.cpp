#include "calc/UeberhoehungKompaktanlage.h"

namespace rendal {

TUeberhoehungKompaktanlageForm::TUeberhoehungKompaktanlageForm(AppContext &ctx)
    : FormBase(ctx, "UeberhoehungKompaktanlageForm", QStringLiteral("Überhöhungsberechnung Kompaktanlage"))
{
}

} // namespace rendal
