#pragma once
#include "app/FormBase.h"

#include <QStringList>

class QComboBox;
class QLabel;

namespace rendal {

class TBaulicherZustandLFAI : public FormBase {
public:
    explicit TBaulicherZustandLFAI(AppContext &ctx);

    QLabel *Panel7;             // header
    QComboBox *sfeinbauedit1;   // fittings: the first list
    QComboBox *ComboBox1;       // float calibration
};


// The fittings findings of the class I dialog; the other condition dialogs
// offer their first entries.
const QStringList &fittingsItems();

} // namespace rendal
