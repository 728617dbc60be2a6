#pragma once
#include "app/FormBase.h"

namespace rendal {

class TUeberhoehungKompaktanlageForm : public FormBase {
public:
    explicit TUeberhoehungKompaktanlageForm(AppContext &ctx);
};

} // namespace rendal
