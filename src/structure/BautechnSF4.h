#pragma once
#include "app/FormBase.h"

namespace rendal {

class TBautechnikSF4 : public FormBase {
public:
    explicit TBautechnikSF4(AppContext &ctx);
};

} // namespace rendal
