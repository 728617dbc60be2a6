#pragma once
#include "app/FormBase.h"

namespace rendal {

class TBaulicherZustandLFAII : public FormBase {
public:
    explicit TBaulicherZustandLFAII(AppContext &ctx);
};

} // namespace rendal
