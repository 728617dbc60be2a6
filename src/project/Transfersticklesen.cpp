#include "project/Transfersticklesen.h"

namespace rendal {

TTransferdisklesenForm::TTransferdisklesenForm(AppContext &ctx)
    : FormBase(ctx, "TransferdisklesenForm", QStringLiteral("Transferstick lesen ..."))
{
}

} // namespace rendal
