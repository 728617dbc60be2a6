#pragma once
// The inspector's own findings in the thirty condition lists that end with
// "Freier Text": the small dialog that takes the text, and the one routine
// that appends it to its list and stores it in the user settings file.
#include "widgets/FormBase.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rendal {

class TFreierTextForm : public FormBase {
public:
    explicit TFreierTextForm(AppContext &ctx);

    QLineEdit *LabeledEdit1;  // the own finding
    QPushButton *Button1;     // take the text over
    QPushButton *Button2;     // cancel

    // Appends the text to the free-text target list and closes; a text of
    // blanks only counts as none.
    void Button1Click();
    // Empties the edit and closes; Escape does the same.
    void Button2Click();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
};

// The free-text handler of list `number` (1..30, the settings sections): runs
// on the user's choice. "Freier Text" asks for the finding; a new finding is
// chosen and stored, a cancelled or empty one returns the list to the entry
// it showed before the choice (`previous`; "Freier Text" there leaves none).
void freeTextListChange(AppContext &ctx, QComboBox *list, int number, int previous);
// Connects a list to the handler, on the user's choice only; a change that
// the program, a clear button or the project reader makes runs nothing. The
// entry to return to is the one the user saw, also where an open set it.
void connectFreeTextList(AppContext &ctx, QComboBox *list, int number);

} // namespace rendal
