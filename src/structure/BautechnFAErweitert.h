#pragma once
#include "app/FormBase.h"

namespace rendal {

class TFAErweitert : public FormBase {
public:
    explicit TFAErweitert(AppContext &ctx);
};

} // namespace rendal
