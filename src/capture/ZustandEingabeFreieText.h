#pragma once
#include "app/FormBase.h"

namespace rendal {

class TFreierTextForm : public FormBase {
public:
    explicit TFreierTextForm(AppContext &ctx);
};

} // namespace rendal
