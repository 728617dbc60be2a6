#pragma once
#include "app/FormBase.h"

namespace rendal {

class TAbscheiderDatenbankForm : public FormBase {
public:
    explicit TAbscheiderDatenbankForm(AppContext &ctx);
};

} // namespace rendal
