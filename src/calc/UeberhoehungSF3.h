#pragma once
#include "app/FormBase.h"

namespace rendal {

class TUeberhoehungSF3Form : public FormBase {
public:
    explicit TUeberhoehungSF3Form(AppContext &ctx);
};

} // namespace rendal
