#pragma once
#include "app/FormBase.h"

namespace rendal {

class TVolumenberechnung1Form : public FormBase {
public:
    explicit TVolumenberechnung1Form(AppContext &ctx);
};

} // namespace rendal
