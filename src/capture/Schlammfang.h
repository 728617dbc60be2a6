#pragma once
#include "app/FormBase.h"

namespace rendal {

class TSFForm : public FormBase {
public:
    explicit TSFForm(AppContext &ctx);
};

} // namespace rendal
