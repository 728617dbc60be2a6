#pragma once
// The class II separator (gravity separator).
#include "capture/AbscheiderTeil.h"

namespace rendal {

class TFAForm : public TAbscheiderTeilForm {
public:
    explicit TFAForm(AppContext &ctx);

    QComboBox *RadioGroup1;  // the overall elevation answer

    void RadioGroup1Change();
    void OKButtonClick() override;
};

} // namespace rendal
