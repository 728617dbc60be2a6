#pragma once
#include "app/FormBase.h"

namespace rendal {

class TDichtefaktorForm : public FormBase {
public:
    explicit TDichtefaktorForm(AppContext &ctx);
};

} // namespace rendal
