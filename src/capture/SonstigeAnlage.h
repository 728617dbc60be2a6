#pragma once
#include "app/FormBase.h"

namespace rendal {

class TSonstigeAnlageForm : public FormBase {
public:
    explicit TSonstigeAnlageForm(AppContext &ctx);
};

} // namespace rendal
