#pragma once
#include "app/FormBase.h"

namespace rendal {

class TZeichnenUserTextForm : public FormBase {
public:
    explicit TZeichnenUserTextForm(AppContext &ctx);
};

} // namespace rendal
