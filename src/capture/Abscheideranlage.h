#pragma once
#include "app/FormBase.h"

namespace rendal {

class TAbscheideranlageForm : public FormBase {
public:
    explicit TAbscheideranlageForm(AppContext &ctx);
};

} // namespace rendal
