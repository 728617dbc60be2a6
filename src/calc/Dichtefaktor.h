#pragma once
#include "app/FormBase.h"

namespace rendal {

class TDichtefaktorForm : public FormBase {
public:
    explicit TDichtefaktorForm(AppContext &ctx);

    // The density of the governing light liquid (0,85, 0,90 or 0,95 g/cm³);
    // 0 until a liquid has been ticked.
    double liquidDensity = 0;
    // Recomputes the liquid density and the factors from the ticked liquids
    // and the plant arrangement.
    void CheckBox1Click() {}
};

} // namespace rendal
