#pragma once
// Sludge trap 1.
#include "capture/SchlammfangTeil.h"

namespace rendal {

class TSFForm : public TSchlammfangTeilForm {
public:
    explicit TSFForm(AppContext &ctx);
};

} // namespace rendal
