#include "widgets/ScrollKeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QWidget>

namespace rendal {
namespace {

// A closed list, a date or a number field of a window. A calendar or a list
// that pops up keeps Qt's own ways: there the wheel and the keys pick.
QWidget *answerControl(QObject *o)
{
    if (!qobject_cast<QComboBox *>(o) && !qobject_cast<QAbstractSpinBox *>(o))
        return nullptr;
    auto *w = static_cast<QWidget *>(o);
    return w->window()->windowType() == Qt::Popup ? nullptr : w;
}

// Qt gives the focus to a control that takes it by the wheel as soon as the
// wheel turns over it, before any filter sees the turn.
void noFocusByWheel(QWidget *control)
{
    if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
}

// Keys that scroll the view rather than pick: the page keys, and in a list
// without typing Home and End (in a text they move the cursor).
bool scrollingKey(const QWidget *control, const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_PageUp: case Qt::Key_PageDown:
        return true;
    case Qt::Key_Home: case Qt::Key_End:
        if (auto *list = qobject_cast<const QComboBox *>(control))
            return !list->isEditable();
        return false;
    default:
        return false;
    }
}

class ScrollKeys : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            if (QWidget *control = answerControl(watched))
                noFocusByWheel(control);
            return false;
        case QEvent::Wheel:
        case QEvent::KeyPress:
            break;
        default:
            return false;
        }
        QWidget *control = answerControl(watched);
        if (!control)
            return false;
        if (event->type() == QEvent::KeyPress && !scrollingKey(control, static_cast<QKeyEvent *>(event)))
            return false;
        // Passed by as by a label: the control never sees the event, which
        // goes on to the widgets around it, up to the page that scrolls.
        event->ignore();
        return true;
    }
};

} // namespace

void installScrollKeys(QObject *owner)
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return;
    app->installEventFilter(new ScrollKeys(owner));
    // Controls already polished before the rule was there.
    for (QWidget *w : QApplication::allWidgets())
        if (QWidget *control = answerControl(w))
            noFocusByWheel(control);
}

} // namespace rendal
