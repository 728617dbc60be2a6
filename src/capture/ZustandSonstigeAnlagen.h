/*
 * Declares the other systems' dialog, which only passes its own values to TankConditionForm.
 */
#pragma once
#include "capture/TankCondition.h"

namespace rendal {

class TZustandSonstigeAnlagen : public TankConditionForm {
public:
    explicit TZustandSonstigeAnlagen(AppContext &ctx);
};

} // namespace rendal
