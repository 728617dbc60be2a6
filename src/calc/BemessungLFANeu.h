#pragma once
#include "app/FormBase.h"

namespace rendal {

class TBemessungLFAForm : public FormBase {
public:
    explicit TBemessungLFAForm(AppContext &ctx);
};

} // namespace rendal
