/*
 * Binds the ten-slot protocol dialog to the shared pipe table, so a file chosen for slot k lands
 * in element k - 1.
 */
#include "capture/PrufProtokoll2.h"

#include "context/AppContext.h"
#include "state/Attachments.h"

namespace rendal {

TPrufProtokoll2Form::TPrufProtokoll2Form(AppContext &ctx)
    : ProtocolAttachmentForm(ctx, "PrufProtokoll2Form", QString(), 10, QStringLiteral("Prüfung Leitung %1"))
{
    // The title bar carries no system menu or close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

QString *TPrufProtokoll2Form::entry(int k)
{
    auto &table = ctx.shared.attachments.pipeProtocols;
    // Slots outside the table give null, which the base class treats as no entry.
    return k >= 1 && k <= int(table.size()) ? &table[k - 1] : nullptr;
}

} // namespace rendal
