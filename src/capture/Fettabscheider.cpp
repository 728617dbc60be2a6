#include "capture/Fettabscheider.h"

#include "capture/Teildialog.h"

#include <QComboBox>
#include <QFormLayout>

namespace rendal {

TFAForm::TFAForm(AppContext &ctx)
    : FormBase(ctx, "FAForm", QStringLiteral("Leichtflüssigkeitsabscheider Klasse II Daten"))
{
    HerstellerComboBox = manufacturerCombo();
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Hersteller"), HerstellerComboBox);
}

} // namespace rendal
