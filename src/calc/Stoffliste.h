#pragma once
#include "app/FormBase.h"

namespace rendal {

class TStofflisteForm : public FormBase {
public:
    explicit TStofflisteForm(AppContext &ctx);
};

} // namespace rendal
