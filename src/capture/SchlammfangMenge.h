#pragma once
#include "app/FormBase.h"

namespace rendal {

class TWievielSFForm : public FormBase {
public:
    explicit TWievielSFForm(AppContext &ctx);
};

} // namespace rendal
