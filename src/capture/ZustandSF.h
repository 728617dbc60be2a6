/*
 * Declares the sludge trap dialog, which only passes its own values to TankConditionForm.
 */
#pragma once
#include "capture/TankCondition.h"

namespace rendal {

class TBaulicherZustandSF : public TankConditionForm {
public:
    explicit TBaulicherZustandSF(AppContext &ctx);
};

} // namespace rendal
