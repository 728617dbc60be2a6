#include "widgets/FocusInView.h"

#include "widgets/FormBase.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace rendal {
namespace {

// A key that changes what `control` holds: typed text, deleting, the editing
// shortcuts, and in a list or a number or date field the arrows that step it.
bool changesEntry(const QWidget *control, const QKeyEvent *key)
{
    if (!isInput(control))
        return false;
    switch (key->key()) {
    case Qt::Key_Backspace: case Qt::Key_Delete:
        return true;
    case Qt::Key_Up: case Qt::Key_Down:
        return qobject_cast<const QComboBox *>(control) || qobject_cast<const QAbstractSpinBox *>(control);
    default:
        break;
    }
    for (QKeySequence::StandardKey editing : {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo})
        if (key->matches(editing))
            return true;
    // Ctrl and Alt with a letter are shortcuts and mnemonics, no text.
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint()
           && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

class FocusInView : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType())
            follow(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
        // The user may have scrolled the focus out of sight (wheel, page
        // keys, scroll bar): what is typed goes where it is seen.
        if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget()
            && changesEntry(QApplication::focusWidget(), static_cast<QKeyEvent *>(event)))
            scrollIntoView(QApplication::focusWidget());
        return false;
    }

private:
    void follow(QWidget *focus, Qt::FocusReason reason)
    {
        QWidget *window = focus->window();
        // A dropped list or a menu is a window of its own above the dialog:
        // nothing of the dialog moves while it is open.
        if (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            return;
        if (!lastFocus_.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] { lastFocus_.remove(window); });
        QPointer<QWidget> &last = lastFocus_[window];
        // The window is active again, or a list, menu or the menu bar has
        // let go, and the focus is where it was: the user may have scrolled
        // away to read, and the view stays. Where the program moved the
        // focus meanwhile (after a message), the new control comes into view.
        const bool back = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
                          || reason == Qt::MenuBarFocusReason;
        const bool same = last == focus;
        last = focus;
        if (back && same)
            return;
        scrollIntoView(focus);
    }

    QHash<QWidget *, QPointer<QWidget>> lastFocus_;
};

} // namespace

void installFocusInView(QObject *owner)
{
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(new FocusInView(owner));
}

} // namespace rendal
