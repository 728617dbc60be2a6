#pragma once
#include "app/FormBase.h"

namespace rendal {

class TPrufProtokoll3Form : public FormBase {
public:
    explicit TPrufProtokoll3Form(AppContext &ctx);
};

} // namespace rendal
