#pragma once
#include "app/FormBase.h"

namespace rendal {

class TBautechnErfassen : public FormBase {
public:
    explicit TBautechnErfassen(AppContext &ctx);
};

} // namespace rendal
