#include "calc/UeberhoehungLFAKlasseI.h"

namespace rendal {

TUeberhoehungLFAKlasseIForm::TUeberhoehungLFAKlasseIForm(AppContext &ctx)
    : FormBase(ctx, "UeberhoehungLFAKlasseIForm", QStringLiteral("Überhöhungsberechnung LFA Klasse I"))
{
}

} // namespace rendal
