#pragma once
#include "app/FormBase.h"

namespace rendal {

class TKombianlageForm : public FormBase {
public:
    explicit TKombianlageForm(AppContext &ctx);
};

} // namespace rendal
