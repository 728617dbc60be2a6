#pragma once
// Sludge trap 4.
#include "capture/SchlammfangTeil.h"

namespace rendal {

class TSF4Form : public TSchlammfangTeilForm {
public:
    explicit TSF4Form(AppContext &ctx);
};

} // namespace rendal
