#include "capture/Schlammfang.h"

#include "capture/Teildialog.h"

#include <QComboBox>
#include <QFormLayout>

namespace rendal {

TSFForm::TSFForm(AppContext &ctx)
    : FormBase(ctx, "SFForm", QStringLiteral("Schlammfang Daten"))
{
    HerstellerComboBox = manufacturerCombo();
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Hersteller"), HerstellerComboBox);
}

} // namespace rendal
