#pragma once
#include "app/FormBase.h"

namespace rendal {

class TZustandForm : public FormBase {
public:
    explicit TZustandForm(AppContext &ctx);
};

} // namespace rendal
