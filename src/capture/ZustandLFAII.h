#pragma once
#include "app/FormBase.h"

class QComboBox;

namespace rendal {

class TBaulicherZustandLFAII : public FormBase {
public:
    explicit TBaulicherZustandLFAII(AppContext &ctx);

    QComboBox *sfeinbauedit1;   // fittings: the first list
    QComboBox *ComboBox1;       // float calibration
};

} // namespace rendal
