#pragma once
#include "app/FormBase.h"

namespace rendal {

class TBautechnikSF2 : public FormBase {
public:
    explicit TBautechnikSF2(AppContext &ctx);
};

} // namespace rendal
