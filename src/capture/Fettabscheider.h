#pragma once
#include "app/FormBase.h"

namespace rendal {

class TFAForm : public FormBase {
public:
    explicit TFAForm(AppContext &ctx);
};

} // namespace rendal
