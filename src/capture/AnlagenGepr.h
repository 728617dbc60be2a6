#pragma once
#include "app/FormBase.h"

namespace rendal {

class TAnlagenGepr : public FormBase {
public:
    explicit TAnlagenGepr(AppContext &ctx);
};

} // namespace rendal
