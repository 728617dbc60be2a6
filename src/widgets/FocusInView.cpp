#include "widgets/FocusInView.h"

#include "widgets/FormBase.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace rendal {
namespace {

class FocusInView : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType())
            follow(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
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
