#pragma once
#include "app/FormBase.h"

class QComboBox;

namespace rendal {

class TKlasseIForm : public FormBase {
public:
    explicit TKlasseIForm(AppContext &ctx);

    QComboBox *HerstellerComboBox;
};

} // namespace rendal
