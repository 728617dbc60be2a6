/*
 * Declares the compact system's dialog, a TBautechnikForm with its own constructor.
 */
#pragma once
#include "structure/BautechnikForm.h"

namespace rendal {

class TBautechnikFA : public TBautechnikForm {
public:
    explicit TBautechnikFA(AppContext &ctx);
};

} // namespace rendal
