#pragma once
#include "structure/BautechnikForm.h"

namespace rendal {

class TBautechnischLFAI : public TBautechnikForm {
public:
    explicit TBautechnischLFAI(AppContext &ctx);
};

} // namespace rendal
