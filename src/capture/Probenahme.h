#pragma once
#include "app/FormBase.h"

namespace rendal {

class TPForm : public FormBase {
public:
    explicit TPForm(AppContext &ctx);
};

} // namespace rendal
