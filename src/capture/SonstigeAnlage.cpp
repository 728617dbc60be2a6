#include "capture/SonstigeAnlage.h"

#include "capture/Teildialog.h"

#include <QComboBox>
#include <QFormLayout>

namespace rendal {

TSonstigeAnlageForm::TSonstigeAnlageForm(AppContext &ctx)
    : FormBase(ctx, "SonstigeAnlageForm", QStringLiteral("Sonstige Behandlungsanlage Daten"))
{
    HerstellerComboBox = manufacturerCombo();
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Hersteller"), HerstellerComboBox);
}

} // namespace rendal
