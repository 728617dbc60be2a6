#include "calc/LFAKonfig.h"

#include <QComboBox>
#include <QFormLayout>

namespace rendal {

TLFAKonfigForm::TLFAKonfigForm(AppContext &ctx)
    : FormBase(ctx, "LFAKonfigForm", QStringLiteral("Konfiguration LFA"))
{
    sComboBox1 = named(new QComboBox, "sComboBox1");
    sComboBox1->addItems({QStringLiteral("S-I-P"), QStringLiteral("S-II-P"), QStringLiteral("S-II-I-P"),
                          QStringLiteral("Bitte wählen ...")});
    sComboBox1->setCurrentIndex(3);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Bitte wählen Sie die  Anordnung:"), sComboBox1);
}

} // namespace rendal
