#pragma once
#include "app/FormBase.h"

namespace rendal {

class TBautechnikSF : public FormBase {
public:
    explicit TBautechnikSF(AppContext &ctx);
};

} // namespace rendal
