#pragma once
#include "app/FormBase.h"

namespace rendal {

class TDrucken2 : public FormBase {
public:
    explicit TDrucken2(AppContext &ctx);
};

} // namespace rendal
