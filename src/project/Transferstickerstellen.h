#pragma once
#include "widgets/FormBase.h"

namespace rendal {

class TTransfersdiskerstellenForm : public FormBase {
public:
    explicit TTransfersdiskerstellenForm(AppContext &ctx);
};

} // namespace rendal
