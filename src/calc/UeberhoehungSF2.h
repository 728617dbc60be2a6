/*
 * Binds the shared elevation check to the second sludge trap.
 */
#pragma once
#include "calc/UeberhoehungForm.h"

namespace rendal {

class TUeberhoehungSF2Form : public UeberhoehungForm {
public:
    explicit TUeberhoehungSF2Form(AppContext &ctx) : UeberhoehungForm(ctx, Trap2) {}
};

} // namespace rendal
