#pragma once
#include "app/FormBase.h"

namespace rendal {

class TInfoForm : public FormBase {
public:
    explicit TInfoForm(AppContext &ctx);
};

} // namespace rendal
