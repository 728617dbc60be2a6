#pragma once
// Small controls the dialogs need and Qt does not offer.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QComboBox;

namespace rendal {

// A multi-line note with a length limit and no line breaks: typed or pasted
// line breaks become blanks, text beyond the limit is cut.
class MemoEdit : public QPlainTextEdit {
public:
    MemoEdit(int maxLength, QWidget *parent = nullptr);
    int maxLength() const { return maxLength_; }
    QString text() const { return toPlainText(); }
    void setText(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void enforce();
    int maxLength_;
    bool enforcing_ = false;
};

// An edit with a check box of its own in front of it.
class CheckedEdit : public QWidget {
public:
    explicit CheckedEdit(QWidget *parent = nullptr);
    QCheckBox *check;
    QLineEdit *edit;
    bool isChecked() const { return check->isChecked(); }
    void setChecked(bool on) { check->setChecked(on); }
    QString text() const { return edit->text(); }
    void setText(const QString &t) { edit->setText(t); }
};

class Prompt;

// The body of a dialog that can be taller than a laptop screen: it scrolls,
// while the buttons below it stay in view. It asks for the room of its whole
// content, up to the height given to it, and can shrink to a few lines.
class ScrollBody : public QScrollArea {
public:
    explicit ScrollBody(QWidget *content, QWidget *parent = nullptr);
    void setMaximumHintHeight(int height);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int maximumHintHeight_ = QWIDGETSIZE_MAX;
};

// Sets a check box or radio button as a saved state says: a radio
// button of a group can be unchecked too, which a click cannot do.
void setButtonChecked(QAbstractButton *button, bool on);

// Puts the focus on the control a message was about, once the message and any
// focus change it interrupted (a field being left) are over: in view, and an
// edit's text selected, so that the next entry goes there and replaces it.
void focusAfterMessage(QWidget *control);
// Paints a list red after a message about its missing answer, until it is
// answered: its answer, the user's or the program's, puts back the colours
// it had before.
void markUnanswered(QComboBox *list);
// After a message about a list left unanswered: the focus on the list, in
// view, and the list dropped open, so that the next keys choose its entry and
// closing it leaves the keys there. A list out of sight only gets the focus.
void dropAfterMessage(QComboBox *list);

} // namespace rendal
