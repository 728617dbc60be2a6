#pragma once
#include "app/FormBase.h"

namespace rendal {

class TSF3Form : public FormBase {
public:
    explicit TSF3Form(AppContext &ctx);
};

} // namespace rendal
