/*
 * Connects Qt widgets to handlers and to colours given as plain numbers. onEnter, onExit and
 * makeNumeric hang an event filter on a widget as its child, so the filter goes when the widget
 * does. Focus handlers run through runHandler, which turns an exception into an error shown by the
 * Prompt, since none may unwind through Qt's event loop. The colour setters change a copy of the
 * widget's palette and set it back.
 */
#include "platform/Events.h"

#include "platform/Formats.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPalette>

namespace rendal {
namespace {

// Holds the Prompt by reference, so the Prompt must outlive the widget watched.
class FocusWatcher : public QObject {
public:
    FocusWatcher(QObject *parent, Prompt &prompt, QEvent::Type type, std::function<void()> handler)
        : QObject(parent), prompt_(prompt), type_(type), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == type_)
            runHandler(prompt_, handler_);
        // The event goes on to the widget, whose own focus handling comes after the handler.
        return false;
    }

private:
    Prompt &prompt_;
    QEvent::Type type_;
    std::function<void()> handler_;
};

class NumericKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QString t = key->text();
        if (t.isEmpty() || key->modifiers().testFlag(Qt::ControlModifier))
            return false;  // navigation, delete, copy and paste keys pass
        for (QChar c : t)
            if (!(c.isDigit() || c == ',' || c == '.' || c == '\b'))
                return true;
        return false;
    }
};

} // namespace

// False means the handler threw and the error has already gone to the Prompt.
bool runHandler(Prompt &prompt, const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const RendalError &e) {
        prompt.errorBox(e.text);
    } catch (const std::exception &e) {
        prompt.errorBox(QString::fromLocal8Bit(e.what()));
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
    // Red is the low byte: 0xFF8000 gives red 0, green 128, blue 255.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void setBackground(QWidget *widget, int bgr)
{
    QPalette p = widget->palette();
    // Text fields paint with Base, buttons with Button, plain widgets with Window.
    p.setColor(QPalette::Base, vclColor(bgr));
    p.setColor(QPalette::Button, vclColor(bgr));
    p.setColor(QPalette::Window, vclColor(bgr));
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
