/*
 * Declares the dialog of sludge trap I, a TBautechnikForm with its own constructor.
 */
#pragma once
#include "structure/BautechnikForm.h"

namespace rendal {

class TBautechnikSF : public TBautechnikForm {
public:
    explicit TBautechnikSF(AppContext &ctx);
};

} // namespace rendal
