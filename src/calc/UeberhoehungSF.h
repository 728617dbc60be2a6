/*
 * Binds the shared elevation check to the first sludge trap.
 */
#pragma once
#include "calc/UeberhoehungForm.h"

namespace rendal {

class TUeberhoehungSFForm : public UeberhoehungForm {
public:
    explicit TUeberhoehungSFForm(AppContext &ctx) : UeberhoehungForm(ctx, Trap1) {}
};

} // namespace rendal
