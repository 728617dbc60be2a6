#include "records/AuftraggeberSQL.h"

namespace rendal {

TAuftraggeberSQLForm::TAuftraggeberSQLForm(AppContext &ctx)
    : FormBase(ctx, "AuftraggeberSQLForm", QStringLiteral("Auftraggeber Auswählen"))
{
}

} // namespace rendal
