/*
 * Declares the class II separator's dialog, a TBautechnikForm with its own constructor.
 */
#pragma once
#include "structure/BautechnikForm.h"

namespace rendal {

class TBautechnischLFAII : public TBautechnikForm {
public:
    explicit TBautechnischLFAII(AppContext &ctx);
};

} // namespace rendal
