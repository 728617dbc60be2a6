#pragma once
#include "app/FormBase.h"

namespace rendal {

class TBaulicherZustandLFAI : public FormBase {
public:
    explicit TBaulicherZustandLFAI(AppContext &ctx);
};

} // namespace rendal
