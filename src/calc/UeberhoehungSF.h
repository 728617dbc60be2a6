#pragma once
#include "app/FormBase.h"

namespace rendal {

class TUeberhoehungSFForm : public FormBase {
public:
    explicit TUeberhoehungSFForm(AppContext &ctx);
};

} // namespace rendal
