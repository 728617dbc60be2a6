#pragma once
#include "app/FormBase.h"

namespace rendal {

class TAbwasseranfallstellenForm : public FormBase {
public:
    explicit TAbwasseranfallstellenForm(AppContext &ctx);
};

} // namespace rendal
