#include "capture/SonstigeAnlage.h"

namespace rendal {

TSonstigeAnlageForm::TSonstigeAnlageForm(AppContext &ctx)
    : FormBase(ctx, "SonstigeAnlageForm", QStringLiteral("Sonstige Behandlungsanlage Daten"))
{
}

} // namespace rendal
