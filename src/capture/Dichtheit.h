#pragma once
#include "app/FormBase.h"

namespace rendal {

class TDichtheitForm : public FormBase {
public:
    explicit TDichtheitForm(AppContext &ctx);
};

} // namespace rendal
