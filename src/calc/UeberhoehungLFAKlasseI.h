#pragma once
#include "calc/UeberhoehungForm.h"

namespace rendal {

class TUeberhoehungLFAKlasseIForm : public UeberhoehungForm {
public:
    explicit TUeberhoehungLFAKlasseIForm(AppContext &ctx) : UeberhoehungForm(ctx, ClassI) {}
};

} // namespace rendal
