#include "capture/Kombianlage.h"

#include "capture/Teildialog.h"

#include <QComboBox>
#include <QFormLayout>

namespace rendal {

TKombianlageForm::TKombianlageForm(AppContext &ctx)
    : FormBase(ctx, "KombianlageForm", QStringLiteral("Kompaktanlage Daten"))
{
    HerstellerComboBox = manufacturerCombo();
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Hersteller"), HerstellerComboBox);
}

} // namespace rendal
