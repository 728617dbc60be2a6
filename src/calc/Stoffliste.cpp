#include "calc/Stoffliste.h"

namespace rendal {

TStofflisteForm::TStofflisteForm(AppContext &ctx)
    : FormBase(ctx, "StofflisteForm", QStringLiteral("Stoffliste"))
{
}

} // namespace rendal
