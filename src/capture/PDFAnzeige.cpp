#include "capture/PDFAnzeige.h"

namespace rendal {

TPDFAnzeigeForm::TPDFAnzeigeForm(AppContext &ctx)
    : FormBase(ctx, "PDFAnzeigeForm", QStringLiteral("Protokoll Ansicht"))
{
}

} // namespace rendal
