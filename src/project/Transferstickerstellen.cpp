#include "project/Transferstickerstellen.h"

namespace rendal {

TTransfersdiskerstellenForm::TTransfersdiskerstellenForm(AppContext &ctx)
    : FormBase(ctx, "TransfersdiskerstellenForm", QStringLiteral("Transferstick erstellen..."))
{
}

} // namespace rendal
