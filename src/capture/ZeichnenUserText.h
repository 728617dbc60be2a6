#pragma once
// The small popup that asks for the text of the drawing editor's text tool.
#include "widgets/FormBase.h"

class QLineEdit;
class QPushButton;

namespace rendal {

class TZeichnenUserTextForm : public FormBase {
public:
    explicit TZeichnenUserTextForm(AppContext &ctx);

    QLineEdit *LabeledEdit1;  // keeps its text from one use to the next
    QPushButton *Button1;     // the tick: closes the popup
    void Button1Click() { accept(); }
};

} // namespace rendal
