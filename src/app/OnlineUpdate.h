#pragma once
#include "widgets/FormBase.h"

namespace rendal {

class TOnlineUpdateForm : public FormBase {
public:
    explicit TOnlineUpdateForm(AppContext &ctx);
};

// The update check at start-up (runs only when the update-on-start flag is set).
void UpdateCheckOnStart(AppContext &ctx);

} // namespace rendal
