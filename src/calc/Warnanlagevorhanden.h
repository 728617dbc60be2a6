#pragma once
#include "app/FormBase.h"

namespace rendal {

class TWarnanlageVorhandenForm : public FormBase {
public:
    explicit TWarnanlageVorhandenForm(AppContext &ctx);
};

} // namespace rendal
