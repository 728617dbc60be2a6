/*
 * Binds the shared elevation check to class II by passing ClassII.
 */
#pragma once
#include "calc/UeberhoehungForm.h"

namespace rendal {

class TUeberhoehungLFAKlasseIIForm : public UeberhoehungForm {
public:
    explicit TUeberhoehungLFAKlasseIIForm(AppContext &ctx) : UeberhoehungForm(ctx, ClassII) {}
};

} // namespace rendal
