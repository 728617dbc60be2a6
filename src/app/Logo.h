#pragma once
#include "app/FormBase.h"

namespace rendal {

class TForm2 : public FormBase {
public:
    explicit TForm2(AppContext &ctx);
};

} // namespace rendal
