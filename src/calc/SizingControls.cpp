/*
 * Creates the labels and edits of the sizing dialogs and ties their events to handlers. The
 * widgets start without a parent, so the layout they are put into takes them over. Change handlers
 * may fail on a half-typed number without a message.
 */
#include "calc/SizingControls.h"

#include "widgets/FormBase.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace rendal {
namespace {

// QLabel has no click signal, so a release of any mouse button counts as the click. The prompt is
// held by reference and must outlive the label.
class ClickWatcher : public QObject {
public:
    ClickWatcher(QObject *parent, Prompt &prompt, std::function<void()> handler)
        : QObject(parent), prompt_(prompt), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            runHandler(prompt_, handler_);
        return false;
    }

private:
    Prompt &prompt_;
    std::function<void()> handler_;
};

} // namespace

bool sameNumber(const QString &a, const QString &b)
{
    double x = 0, y = 0;
    // Equal texts match even when neither is a number; "0" and "0,00" match because both parse to
    // 0.
    return a == b || (fmt::tryToFloat(a, x) && fmt::tryToFloat(b, y) && x == y);
}

QLabel *valueLabel(const char *name, const QString &text)
{
    return named(new QLabel(text), name);
}

QLineEdit *numberEdit(const char *name, const QString &text)
{
    auto *edit = named(new QLineEdit(text), name);
    makeNumeric(edit);
    return edit;
}

QLineEdit *countEdit(const char *name, const QString &text)
{
    auto *edit = named(new QLineEdit(text), name);
    // Accepts 0 to 9999 and also the empty text, which readers must expect.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), edit));
    return edit;
}

void showLine(QLabel *label, const QString &text, bool red)
{
    label->setText(text);
    if (red)
        setTextColor(label, vcl::clRed);
    else
        clearColours(label);
}

void tabChain(std::initializer_list<QWidget *> widgets)
{
    QWidget *previous = nullptr;
    for (QWidget *w : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void onNumberChange(QLineEdit *edit, Prompt &prompt, std::function<void()> handler)
{
    onChange(edit, prompt, [handler = std::move(handler)] {
        try {
            // A failed conversion ends the handler midway, so it should convert its inputs before
            // it writes results.
            handler();
        } catch (const ConvertError &) {
        }
    });
}

void onLabelClick(QLabel *label, Prompt &prompt, std::function<void()> handler)
{
    label->installEventFilter(new ClickWatcher(label, prompt, std::move(handler)));
}

} // namespace rendal
