#include "calc/UeberhoehungLFAKlasseII.h"

namespace rendal {

TUeberhoehungLFAKlasseIIForm::TUeberhoehungLFAKlasseIIForm(AppContext &ctx)
    : FormBase(ctx, "UeberhoehungLFAKlasseIIForm", QStringLiteral("Überhöhungsberechnung LFA Klasse II"))
{
}

} // namespace rendal
