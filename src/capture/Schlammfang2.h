#pragma once
#include "app/FormBase.h"

namespace rendal {

class TSF2Form : public FormBase {
public:
    explicit TSF2Form(AppContext &ctx);
};

} // namespace rendal
