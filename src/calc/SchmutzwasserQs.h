#pragma once
#include "app/FormBase.h"

namespace rendal {

class TSchmutzwasserForm : public FormBase {
public:
    explicit TSchmutzwasserForm(AppContext &ctx);
};

} // namespace rendal
