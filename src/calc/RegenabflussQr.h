#pragma once
#include "app/FormBase.h"

namespace rendal {

class TRegenabflussForm : public FormBase {
public:
    explicit TRegenabflussForm(AppContext &ctx);
};

} // namespace rendal
