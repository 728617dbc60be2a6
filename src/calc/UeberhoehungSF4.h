#pragma once
#include "app/FormBase.h"

namespace rendal {

class TUeberhoehungSF4Form : public FormBase {
public:
    explicit TUeberhoehungSF4Form(AppContext &ctx);
};

} // namespace rendal
