#pragma once
#include "app/FormBase.h"

namespace rendal {

class TDichtefaktorForm : public FormBase {
public:
    explicit TDichtefaktorForm(AppContext &ctx);

    // Recomputes the liquid density and the factors from the ticked liquids
    // and the plant arrangement.
    void CheckBox1Click() {}
};

} // namespace rendal
