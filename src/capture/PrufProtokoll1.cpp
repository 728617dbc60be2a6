#include "capture/PrufProtokoll1.h"

#include "context/AppContext.h"
#include "state/Attachments.h"

namespace rendal {

TPrufProtokoll1Form::TPrufProtokoll1Form(AppContext &ctx)
    : ProtocolAttachmentForm(ctx, "PrufProtokoll1Form", QString(), 4,
                             QStringLiteral("Prüfung %1    -  Kompaktanlage   -"))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

QString *TPrufProtokoll1Form::entry(int k)
{
    const int kind = ctx.shared.attachments.installationKind;
    if (kind < 1 || kind > 6 || k < 1 || k > 4)
        return nullptr;
    return &ctx.shared.attachments.installationProtocols[kind - 1][k - 1];
}

QString TPrufProtokoll1Form::slotCaption(int kind, int k)
{
    // The blanks are those of the printed captions: after "Prüfung" and the
    // digit four blanks, a hyphen and two blanks; after the name three or two.
    static const char *const names[] = {"Kompaktanlage  ", "Schlammfang   ", "LFA Klasse II   ",
                                        "LFA Klasse I   ", "Probenahmeschacht  "};
    if (kind == 6)
        return QStringLiteral("Prüfung Ablaufleitung %1").arg(k);
    if (kind < 1 || kind > 5)
        return QString();
    return QStringLiteral("Prüfung %1    -  %2-").arg(k).arg(QString::fromUtf8(names[kind - 1]));
}

} // namespace rendal
