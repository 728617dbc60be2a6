#include "calc/BemessungLFANeu.h"

namespace rendal {

TBemessungLFAForm::TBemessungLFAForm(AppContext &ctx)
    : FormBase(ctx, "BemessungLFAForm", QStringLiteral("Bemessung der Abscheideranlage"))
{
}

} // namespace rendal
