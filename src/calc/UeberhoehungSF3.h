/*
 * Binds the shared elevation check to the third sludge trap.
 */
#pragma once
#include "calc/UeberhoehungForm.h"

namespace rendal {

class TUeberhoehungSF3Form : public UeberhoehungForm {
public:
    explicit TUeberhoehungSF3Form(AppContext &ctx) : UeberhoehungForm(ctx, Trap3) {}
};

} // namespace rendal
