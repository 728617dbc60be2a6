/*
 * Declares the dialog of sludge trap II, a TBautechnikForm with its own constructor.
 */
#pragma once
#include "structure/BautechnikForm.h"

namespace rendal {

class TBautechnikSF2 : public TBautechnikForm {
public:
    explicit TBautechnikSF2(AppContext &ctx);
};

} // namespace rendal
