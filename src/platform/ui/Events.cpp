#include "platform/ui/Events.h"

#include "platform/Formats.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>

namespace rendal {
namespace {

// Switching to another program or window, or opening a list or menu, takes the
// focus only for a while: the field is not left, so its exit and enter handlers
// wait for the user's real move.
bool byActivationOrPopup(const QFocusEvent *event)
{
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

class FocusWatcher : public QObject {
public:
    FocusWatcher(QObject *parent, Prompt &prompt, QEvent::Type type, std::function<void()> handler)
        : QObject(parent), prompt_(prompt), type_(type), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == type_ && !byActivationOrPopup(static_cast<QFocusEvent *>(event)))
            runHandler(prompt_, handler_);
        return false;
    }

private:
    Prompt &prompt_;
    QEvent::Type type_;
    std::function<void()> handler_;
};

// Keys that keep their meaning in a numeric field: moving between fields, the
// dialog's default and cancel, deleting and moving the cursor. Their key texts
// ("\t", "\r", "\x1b", "\x7f") are control characters, never input.
bool isNavigationOrEditingKey(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter:
    case Qt::Key_Escape: case Qt::Key_Delete: case Qt::Key_Backspace: case Qt::Key_Insert:
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
        return true;
    default:
        break;
    }
    // Copy, cut, paste, select all, undo and the like come with Ctrl (or Alt for mnemonics).
    return key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

class NumericKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (isNavigationOrEditingKey(key))
            return false;
        // Only printable characters other than digits, comma and point are refused.
        for (QChar c : key->text())
            if (c.isPrint() && !(c.isDigit() || c == ',' || c == '.'))
                return true;
        return false;
    }
};

} // namespace

bool runHandler(Prompt &prompt, const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const RendalError &e) {
        prompt.errorBox(e.text);
    } catch (const std::exception &e) {
        // The library's own text is English and says nothing to the user; it goes to the log.
        qWarning("Fehler in einer Aktion: %s", e.what());
        prompt.errorBox(QStringLiteral("Ein unerwarteter Fehler ist aufgetreten. Die Aktion wurde abgebrochen."));
    } catch (...) {
        prompt.errorBox(QStringLiteral("Unbekannter Fehler"));
    }
    return false;
}

void onExit(QWidget *widget, Prompt &prompt, std::function<void()> handler)
{
    widget->installEventFilter(new FocusWatcher(widget, prompt, QEvent::FocusOut, std::move(handler)));
}

void onEnter(QWidget *widget, Prompt &prompt, std::function<void()> handler)
{
    widget->installEventFilter(new FocusWatcher(widget, prompt, QEvent::FocusIn, std::move(handler)));
}

void makeNumeric(QLineEdit *edit)
{
    edit->installEventFilter(new NumericKeyFilter(edit));
}

QColor vclColor(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void setBackground(QWidget *widget, int bgr)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, vclColor(bgr));
    p.setColor(QPalette::Button, vclColor(bgr));
    p.setColor(QPalette::Window, vclColor(bgr));
    // Text the window has not coloured itself stays readable on the set colour in
    // every skin (a dark skin's light text would vanish on light green).
    if (!p.isBrushSet(QPalette::Active, QPalette::Text)) {
        const QColor text = vclColor(bgr).lightness() >= 60 ? Qt::black : Qt::white;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
                p.setColor(group, role, text);
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            p.setColor(QPalette::Disabled, role, Qt::gray);
    }
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void setTextColor(QWidget *widget, int bgr)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, vclColor(bgr));
    p.setColor(QPalette::Text, vclColor(bgr));
    widget->setPalette(p);
}

} // namespace rendal
