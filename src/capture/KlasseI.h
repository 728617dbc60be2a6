#pragma once
#include "app/FormBase.h"

namespace rendal {

class TKlasseIForm : public FormBase {
public:
    explicit TKlasseIForm(AppContext &ctx);
};

} // namespace rendal
