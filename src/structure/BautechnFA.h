#pragma once
#include "app/FormBase.h"

namespace rendal {

class TBautechnikFA : public FormBase {
public:
    explicit TBautechnikFA(AppContext &ctx);
};

} // namespace rendal
