#pragma once
#include "app/FormBase.h"

namespace rendal {

class TTarierung1Form : public FormBase {
public:
    explicit TTarierung1Form(AppContext &ctx);
};

} // namespace rendal
