#pragma once
#include "app/FormBase.h"

namespace rendal {

class TBaulicherZustandSF : public FormBase {
public:
    explicit TBaulicherZustandSF(AppContext &ctx);
};

} // namespace rendal
