#pragma once
// The sludge-trap count: how many traps the plant has, their names (which
// head their part and structural dialogs and the selection's buttons), the
// way into each trap's part dialog, and the installed sludge-trap volume.
#include "widgets/FormBase.h"

#include <QLineEdit>

class QToolButton;
class QComboBox;
class QLabel;
class QPushButton;

namespace rendal {

// An edit with a button at its right end, showing a picture of the main
// window's image list by index. The button is a control of its own: Tab
// stops on it after the edit and Space presses it, as a click does.
class ButtonedEdit : public QLineEdit {
public:
    explicit ButtonedEdit(const QString &text);

    QToolButton *RightButton;
    void setRightImage(int index);
    int rightImage() const { return rightImage_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int rightImage_ = -1;
};

class TWievielSFForm : public FormBase {
public:
    explicit TWievielSFForm(AppContext &ctx);

    // Pictures of the right buttons.
    static constexpr int ArrowImage = 25;
    static constexpr int HotArrowImage = 32;
    static constexpr int DisabledArrowImage = 14;
    static constexpr int DoneImage = 28;  // the trap's "OK" went through

    QLabel *Panel1;         // header
    QComboBox *ComboBox1;   // the count: item index + 1
    ButtonedEdit *ButtonedEdit1, *ButtonedEdit2, *ButtonedEdit3, *ButtonedEdit4;  // trap names
    QPushButton *AbbrechenButton;  // "Fertig"

    // Trap k's name edit (k = 1 to 4).
    ButtonedEdit *nameEdit(int trap) const;

    // Enables the name edits and selection buttons of the counted traps.
    void ComboBox1Change();
    // ButtonedEdit1Change .. ButtonedEdit4Change: trap k's name everywhere it is shown.
    void ButtonedEditChange(int trap);
    // ButtonedEdit1RightButtonClick .. ButtonedEdit4RightButtonClick.
    void ButtonedEditRightButtonClick(int trap);
    // "Fertig": the installed volume over the traps in use, then close.
    void AbbrechenButtonClick();
    // The inspector's own choice of a count: besides the enabling, the
    // installed volume and the type-plate finding follow the traps in use.
    void countChosen();
};

} // namespace rendal
