#pragma once
#include "app/FormBase.h"

#include <array>

class QComboBox;

namespace rendal {

class TAbwasseranfallstellenForm : public FormBase {
public:
    explicit TAbwasseranfallstellenForm(AppContext &ctx);

    // Whether each wastewater source is connected: "Ja", "Nein", "nicht feststellbar".
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4, *ComboBox5, *ComboBox6, *ComboBox7, *ComboBox8, *ComboBox9, *ComboBox10, *ComboBox11, *ComboBox12, *ComboBox13, *ComboBox14, *ComboBox15, *ComboBox16;
    std::array<QComboBox *, 16> sources() const;
};

} // namespace rendal
