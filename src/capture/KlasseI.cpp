#include "capture/KlasseI.h"

#include "capture/Teildialog.h"

#include <QComboBox>
#include <QFormLayout>

namespace rendal {

TKlasseIForm::TKlasseIForm(AppContext &ctx)
    : FormBase(ctx, "KlasseIForm", QStringLiteral("Leichtflüssigkeitsabscheider Klasse I Daten"))
{
    HerstellerComboBox = manufacturerCombo();
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Hersteller"), HerstellerComboBox);
}

} // namespace rendal
