#pragma once
#include "app/FormBase.h"

namespace rendal {

class TSchraegregenForm : public FormBase {
public:
    explicit TSchraegregenForm(AppContext &ctx);
};

} // namespace rendal
