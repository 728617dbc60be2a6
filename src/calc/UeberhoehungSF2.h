#pragma once
#include "app/FormBase.h"

namespace rendal {

class TUeberhoehungSF2Form : public FormBase {
public:
    explicit TUeberhoehungSF2Form(AppContext &ctx);
};

} // namespace rendal
