#pragma once
#include "app/FormBase.h"

namespace rendal {

class TLFAKonfigForm : public FormBase {
public:
    explicit TLFAKonfigForm(AppContext &ctx);
};

} // namespace rendal
