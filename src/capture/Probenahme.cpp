#include "capture/Probenahme.h"

#include "capture/Checkliste.h"

#include <QComboBox>
#include <QFormLayout>

namespace rendal {

TPForm::TPForm(AppContext &ctx)
    : FormBase(ctx, "PForm", QStringLiteral("Probenahmeschacht/Einrichtung Daten"))
{
    RadioGroup1 = answerList("RadioGroup1", {QStringLiteral("Ja"), QStringLiteral("Nein")});
    ProbenahmeArtRadioGroup = answerList("ProbenahmeArtRadioGroup", {QStringLiteral("Probenahmeschacht"),
                                                                     QStringLiteral("Einrichtung im Abscheider")});
    ProbenahmeArtRadioGroup->setEnabled(false);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Probenahmemöglichkeit vorhanden ?"), RadioGroup1);
    form->addRow(QStringLiteral("Art der Probenahmeeinrichtung?"), ProbenahmeArtRadioGroup);
}

} // namespace rendal
