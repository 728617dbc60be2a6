#pragma once
#include "calc/VolumenberechnungForm.h"

namespace rendal {

// The float volume of the class I and compact-system float.
class TVolumenberechnung1Form : public VolumenberechnungForm {
public:
    explicit TVolumenberechnung1Form(AppContext &ctx);

protected:
    TarierungForm *calibration() override;
};

} // namespace rendal
