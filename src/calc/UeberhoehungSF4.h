/*
 * Binds the shared elevation check to the fourth sludge trap.
 */
#pragma once
#include "calc/UeberhoehungForm.h"

namespace rendal {

class TUeberhoehungSF4Form : public UeberhoehungForm {
public:
    explicit TUeberhoehungSF4Form(AppContext &ctx) : UeberhoehungForm(ctx, Trap4) {}
};

} // namespace rendal
