#pragma once
#include "app/FormBase.h"

namespace rendal {

class TOnlineUpdateForm : public FormBase {
public:
    explicit TOnlineUpdateForm(AppContext &ctx);
};

} // namespace rendal
