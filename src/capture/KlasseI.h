#pragma once
// The class I separator (coalescence separator).
#include "capture/AbscheiderTeil.h"

namespace rendal {

class TKlasseIForm : public TAbscheiderTeilForm {
public:
    explicit TKlasseIForm(AppContext &ctx);

    QComboBox *KoalisenzRadioGroup;
    QComboBox *UberhöhungRadioGroup;  // the overall elevation answer

    void UberhöhungRadioGroupChange();
    void OKButtonClick() override;
};

} // namespace rendal
