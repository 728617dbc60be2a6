#pragma once
#include "app/FormBase.h"

namespace rendal {

class TBautechnischLFAII : public FormBase {
public:
    explicit TBautechnischLFAII(AppContext &ctx);
};

} // namespace rendal
