#pragma once
// The compact system: sludge trap and class I separator in one tank.
#include "capture/AbscheiderTeil.h"

namespace rendal {

class TKombianlageForm : public TAbscheiderTeilForm {
public:
    explicit TKombianlageForm(AppContext &ctx);

    QCheckBox *KoalisenzplattenCheckBox;
    QCheckBox *KoalisenzmattenCheckBox;
    QComboBox *LiterEdit;  // sludge-trap volume in litres

    void OKButtonClick() override;
};

} // namespace rendal
