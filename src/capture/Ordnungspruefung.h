#pragma once
#include "app/FormBase.h"

namespace rendal {

class TOrdnungspruefungForm : public FormBase {
public:
    explicit TOrdnungspruefungForm(AppContext &ctx);
};

} // namespace rendal
