#pragma once
#include "app/FormBase.h"

class QComboBox;

namespace rendal {

class TFAForm : public FormBase {
public:
    explicit TFAForm(AppContext &ctx);

    QComboBox *HerstellerComboBox;
};

} // namespace rendal
