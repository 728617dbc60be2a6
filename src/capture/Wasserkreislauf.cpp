#include "capture/Wasserkreislauf.h"

#include "capture/Checkliste.h"

#include <QComboBox>
#include <QFormLayout>

namespace rendal {

TWasserkreislaufForm::TWasserkreislaufForm(AppContext &ctx)
    : FormBase(ctx, "WasserkreislaufForm", QStringLiteral("Wasserkreislaufführung (bei maschineller Fahrzeugreinigung)"))
{
    RadioGroup1 = answerList("RadioGroup1", {QStringLiteral("vorhanden"), QStringLiteral("fehlt"),
                                             QStringLiteral("nicht in Betrieb")});
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Wasserkreislaufführung:"), RadioGroup1);
}

} // namespace rendal
