/*
 * Binds the ten-slot protocol dialog to the shared table of further structures, where slot k is
 * element k - 1.
 */
#include "capture/PrufProtokoll3.h"

#include "context/AppContext.h"
#include "state/Attachments.h"

namespace rendal {

TPrufProtokoll3Form::TPrufProtokoll3Form(AppContext &ctx)
    : ProtocolAttachmentForm(ctx, "PrufProtokoll3Form", QStringLiteral("Weitere Bauwerke"), 10, QStringLiteral("Prüfung Bauwerk %1"))
{

}

QString *TPrufProtokoll3Form::entry(int k)
{
    auto &table = ctx.shared.attachments.structureProtocols;
    // Null for a slot outside the table; the base class accepts that.
    return k >= 1 && k <= int(table.size()) ? &table[k - 1] : nullptr;
}

} // namespace rendal
