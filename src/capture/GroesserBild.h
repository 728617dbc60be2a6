#pragma once
#include "app/FormBase.h"

namespace rendal {

class TGroesserForm : public FormBase {
public:
    explicit TGroesserForm(AppContext &ctx);
};

} // namespace rendal
