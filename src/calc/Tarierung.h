#pragma once
#include "calc/TarierungForm.h"

namespace rendal {

// The float of the class I separator and of the compact system.
class TTarierung1Form : public TarierungForm {
public:
    explicit TTarierung1Form(AppContext &ctx);
    double &floatDensity() override;

protected:
    VolumenberechnungForm *volumeDialog() override;
    std::vector<QLineEdit *> partDensityEdits() override;
    QComboBox *conditionCombo() override;
};

} // namespace rendal
