/*
 * Binds the shared elevation check to the compact system by passing Compact.
 */
#pragma once
#include "calc/UeberhoehungForm.h"

namespace rendal {

class TUeberhoehungKompaktanlageForm : public UeberhoehungForm {
public:
    explicit TUeberhoehungKompaktanlageForm(AppContext &ctx) : UeberhoehungForm(ctx, Compact) {}
};

} // namespace rendal
