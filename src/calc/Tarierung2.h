#pragma once
#include "calc/TarierungForm.h"

namespace rendal {

// The float of the class II separator.
class TTarierung2Form : public TarierungForm {
public:
    explicit TTarierung2Form(AppContext &ctx);
    double &floatDensity() override;

protected:
    VolumenberechnungForm *volumeDialog() override;
    std::vector<QLineEdit *> partDensityEdits() override;
    QComboBox *conditionCombo() override;
};

} // namespace rendal
