/*
 * Declares the dialog of sludge trap III, a TBautechnikForm with its own constructor.
 */
#pragma once
#include "structure/BautechnikForm.h"

namespace rendal {

class TBautechnikSF3 : public TBautechnikForm {
public:
    explicit TBautechnikSF3(AppContext &ctx);
};

} // namespace rendal
