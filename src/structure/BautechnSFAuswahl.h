#pragma once
#include "app/FormBase.h"

namespace rendal {

class TBautechnikSFAuswahl : public FormBase {
public:
    explicit TBautechnikSFAuswahl(AppContext &ctx);
};

} // namespace rendal
