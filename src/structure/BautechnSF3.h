#pragma once
#include "app/FormBase.h"

namespace rendal {

class TBautechnikSF3 : public FormBase {
public:
    explicit TBautechnikSF3(AppContext &ctx);
};

} // namespace rendal
