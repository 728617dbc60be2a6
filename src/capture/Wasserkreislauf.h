#pragma once
#include "app/FormBase.h"

namespace rendal {

class TWasserkreislaufForm : public FormBase {
public:
    explicit TWasserkreislaufForm(AppContext &ctx);
};

} // namespace rendal
