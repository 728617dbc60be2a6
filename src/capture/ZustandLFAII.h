/*
 * Declares the class II dialog, which only passes its own values to TankConditionForm.
 */
#pragma once
#include "capture/TankCondition.h"

namespace rendal {

class TBaulicherZustandLFAII : public TankConditionForm {
public:
    explicit TBaulicherZustandLFAII(AppContext &ctx);
};

} // namespace rendal
