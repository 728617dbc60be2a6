#pragma once
#include "app/FormBase.h"

namespace rendal {

class TPrufProtokoll1Form : public FormBase {
public:
    explicit TPrufProtokoll1Form(AppContext &ctx);
};

} // namespace rendal
