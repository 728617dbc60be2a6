#pragma once
#include "app/FormBase.h"

namespace rendal {

class TZeichnenForm : public FormBase {
public:
    explicit TZeichnenForm(AppContext &ctx);
};

} // namespace rendal
