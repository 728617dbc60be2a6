#pragma once
// Sludge trap 2.
#include "capture/SchlammfangTeil.h"

namespace rendal {

class TSF2Form : public TSchlammfangTeilForm {
public:
    explicit TSF2Form(AppContext &ctx);
};

} // namespace rendal
