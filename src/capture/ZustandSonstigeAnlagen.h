#pragma once
#include "app/FormBase.h"

namespace rendal {

class TZustandSonstigeAnlagen : public FormBase {
public:
    explicit TZustandSonstigeAnlagen(AppContext &ctx);
};

} // namespace rendal
