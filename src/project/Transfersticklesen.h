#pragma once
#include "app/FormBase.h"

namespace rendal {

class TTransferdisklesenForm : public FormBase {
public:
    explicit TTransferdisklesenForm(AppContext &ctx);
};

} // namespace rendal
