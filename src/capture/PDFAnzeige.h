#pragma once
#include "app/FormBase.h"

namespace rendal {

class TPDFAnzeigeForm : public FormBase {
public:
    explicit TPDFAnzeigeForm(AppContext &ctx);
};

} // namespace rendal
