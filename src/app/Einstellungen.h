#pragma once
#include "app/FormBase.h"

namespace rendal {

class TEinstellungenForm : public FormBase {
public:
    explicit TEinstellungenForm(AppContext &ctx);
};

} // namespace rendal
