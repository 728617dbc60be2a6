#pragma once
#include "app/FormBase.h"

namespace rendal {

class TSF4Form : public FormBase {
public:
    explicit TSF4Form(AppContext &ctx);
};

} // namespace rendal
