#pragma once
#include "app/FormBase.h"

namespace rendal {

class TBaulicheMaßnahmenForm : public FormBase {
public:
    explicit TBaulicheMaßnahmenForm(AppContext &ctx);
};

} // namespace rendal
