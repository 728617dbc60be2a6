#pragma once
#include "widgets/FormBase.h"

namespace rendal {

class TTransferdisklesenForm : public FormBase {
public:
    explicit TTransferdisklesenForm(AppContext &ctx);
};

} // namespace rendal
