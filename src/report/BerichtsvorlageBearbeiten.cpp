#include "report/BerichtsvorlageBearbeiten.h"

namespace rendal {

TBerichtsVorlageBearbeitenForm::TBerichtsVorlageBearbeitenForm(AppContext &ctx)
    : FormBase(ctx, "BerichtsVorlageBearbeitenForm", QStringLiteral("MS Word Berichtsvorlagen bearbeiten"))
{
}

} // namespace rendal
