#pragma once
#include "app/FormBase.h"

namespace rendal {

class TUeberhoehungLFAKlasseIForm : public FormBase {
public:
    explicit TUeberhoehungLFAKlasseIForm(AppContext &ctx);
};

} // namespace rendal
