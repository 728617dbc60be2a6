#pragma once
#include "app/FormBase.h"

namespace rendal {

class TBilderForm : public FormBase {
public:
    explicit TBilderForm(AppContext &ctx);
};

} // namespace rendal
