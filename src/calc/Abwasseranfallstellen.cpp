#include "calc/Abwasseranfallstellen.h"

#include <QComboBox>
#include <QFormLayout>

namespace rendal {

TAbwasseranfallstellenForm::TAbwasseranfallstellenForm(AppContext &ctx)
    : FormBase(ctx, "AbwasseranfallstellenForm", QStringLiteral("Abwasseranfallstellen"))
{
    auto *form = new QFormLayout(this);
    const std::array<QComboBox **, 16> combos = {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4,
                                                 &ComboBox5, &ComboBox6, &ComboBox7, &ComboBox8,
                                                 &ComboBox9, &ComboBox10, &ComboBox11, &ComboBox12,
                                                 &ComboBox13, &ComboBox14, &ComboBox15, &ComboBox16};
    for (size_t i = 0; i < combos.size(); ++i) {
        auto *combo = new QComboBox;
        combo->setObjectName(QStringLiteral("ComboBox%1").arg(i + 1));
        combo->addItems({QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("nicht feststellbar")});
        combo->setCurrentIndex(1);
        combo->setToolTip(QStringLiteral("Niederschlagsflächen an die LFA angeschlossen"));
        *combos[i] = combo;
        form->addRow(combo);
    }
}

std::array<QComboBox *, 16> TAbwasseranfallstellenForm::sources() const
{
    return {ComboBox1, ComboBox2,  ComboBox3,  ComboBox4,  ComboBox5,  ComboBox6,  ComboBox7,  ComboBox8,
            ComboBox9, ComboBox10, ComboBox11, ComboBox12, ComboBox13, ComboBox14, ComboBox15, ComboBox16};
}

} // namespace rendal
