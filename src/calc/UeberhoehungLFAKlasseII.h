#pragma once
#include "app/FormBase.h"

namespace rendal {

class TUeberhoehungLFAKlasseIIForm : public FormBase {
public:
    explicit TUeberhoehungLFAKlasseIIForm(AppContext &ctx);
};

} // namespace rendal
