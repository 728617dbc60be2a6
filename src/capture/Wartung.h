#pragma once
#include "app/FormBase.h"

namespace rendal {

class TWartungform : public FormBase {
public:
    explicit TWartungform(AppContext &ctx);
};

} // namespace rendal
