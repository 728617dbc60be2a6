#pragma once
#include "app/FormBase.h"

namespace rendal {

class TBautechnischLFAI : public FormBase {
public:
    explicit TBautechnischLFAI(AppContext &ctx);
};

} // namespace rendal
