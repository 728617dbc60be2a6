#pragma once
#include "app/FormBase.h"

class QComboBox;

namespace rendal {

class TKombianlageForm : public FormBase {
public:
    explicit TKombianlageForm(AppContext &ctx);

    QComboBox *HerstellerComboBox;
};

} // namespace rendal
