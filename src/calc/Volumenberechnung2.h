#pragma once
#include "calc/VolumenberechnungForm.h"

namespace rendal {

// The float volume of the class II float.
class TVolumenberechnen2Form1 : public VolumenberechnungForm {
public:
    explicit TVolumenberechnen2Form1(AppContext &ctx);

protected:
    TarierungForm *calibration() override;
};

} // namespace rendal
