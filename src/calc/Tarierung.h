#pragma once
#include "app/FormBase.h"

namespace rendal {

class TTarierung1Form : public FormBase {
public:
    explicit TTarierung1Form(AppContext &ctx);

    // The float's own density in g/ml (0 until known).
    double floatDensity = 0;
};

} // namespace rendal
