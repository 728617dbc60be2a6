/*
 * Declares the dialog of sludge trap IV, a TBautechnikForm with its own constructor.
 */
#pragma once
#include "structure/BautechnikForm.h"

namespace rendal {

class TBautechnikSF4 : public TBautechnikForm {
public:
    explicit TBautechnikSF4(AppContext &ctx);
};

} // namespace rendal
