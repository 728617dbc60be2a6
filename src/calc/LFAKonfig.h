#pragma once
#include "app/FormBase.h"

class QComboBox;

namespace rendal {

class TLFAKonfigForm : public FormBase {
public:
    explicit TLFAKonfigForm(AppContext &ctx);

    QComboBox *sComboBox1;  // the separator combination of "andere Konfiguration ..."
};

} // namespace rendal
