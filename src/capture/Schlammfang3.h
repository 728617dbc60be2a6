#pragma once
// Sludge trap 3.
#include "capture/SchlammfangTeil.h"

namespace rendal {

class TSF3Form : public TSchlammfangTeilForm {
public:
    explicit TSF3Form(AppContext &ctx);
};

} // namespace rendal
