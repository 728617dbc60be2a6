#pragma once
#include "app/FormBase.h"

class QComboBox;

namespace rendal {

class TSFForm : public FormBase {
public:
    explicit TSFForm(AppContext &ctx);

    QComboBox *HerstellerComboBox;
};

} // namespace rendal
