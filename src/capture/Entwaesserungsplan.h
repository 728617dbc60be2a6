#pragma once
#include "app/FormBase.h"

namespace rendal {

class TEntwasserungsplanForm : public FormBase {
public:
    explicit TEntwasserungsplanForm(AppContext &ctx);
};

} // namespace rendal
