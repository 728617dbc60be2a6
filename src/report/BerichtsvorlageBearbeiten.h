#pragma once
#include "app/FormBase.h"

namespace rendal {

class TBerichtsVorlageBearbeitenForm : public FormBase {
public:
    explicit TBerichtsVorlageBearbeitenForm(AppContext &ctx);
};

} // namespace rendal
