#pragma once
#include "app/FormBase.h"

namespace rendal {

class TVolumenberechnen2Form1 : public FormBase {
public:
    explicit TVolumenberechnen2Form1(AppContext &ctx);
};

} // namespace rendal
