#pragma once
#include "app/FormBase.h"

namespace rendal {

class TPrufProtokoll2Form : public FormBase {
public:
    explicit TPrufProtokoll2Form(AppContext &ctx);
};

} // namespace rendal
