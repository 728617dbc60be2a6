#pragma once
#include "capture/TankCondition.h"

namespace rendal {

// Also the compact system's condition dialog: the plant data dialog relabels
// it, and its verdict names the compact system while the plant is one.
class TBaulicherZustandLFAI : public TankConditionForm {
public:
    explicit TBaulicherZustandLFAI(AppContext &ctx);

protected:
    QString soundText() const override;
    QString defectText() const override;

private:
    bool compact() const;
};

} // namespace rendal
