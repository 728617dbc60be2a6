#pragma once
#include "app/FormBase.h"

class QComboBox;

namespace rendal {

class TBaulicherZustandSF : public FormBase {
public:
    explicit TBaulicherZustandSF(AppContext &ctx);

    QComboBox *sfeinbauedit1;  // fittings: the first list
};

} // namespace rendal
