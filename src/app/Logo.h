#pragma once
#include "widgets/FormBase.h"

class QLabel;

namespace rendal {

// The splash window: a picture and the version line.
class TForm2 : public FormBase {
public:
    explicit TForm2(AppContext &ctx);

    QLabel *Image1;
    QLabel *Label1;

    void FormShow();
    // Shows the window centred on the screen, painted at once, for the given
    // time (user input waits), then closes it.
    void showFor(int millis);
};

} // namespace rendal
