#pragma once
#include "app/FormBase.h"

namespace rendal {

class TSchlammVolumenForm : public FormBase {
public:
    explicit TSchlammVolumenForm(AppContext &ctx);
};

} // namespace rendal
