#pragma once
#include "app/FormBase.h"

namespace rendal {

class TTarierung2Form : public FormBase {
public:
    explicit TTarierung2Form(AppContext &ctx);
};

} // namespace rendal
