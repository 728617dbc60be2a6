#include "widgets/Controls.h"

#include "platform/ui/Events.h"
#include "widgets/FormBase.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

namespace rendal {

ScrollBody::ScrollBody(QWidget *content, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(content);
    // No tab stop of its own, where nothing would show the focus: Tab goes from
    // field to field, and the area scrolls to the field that takes the focus.
    setFocusPolicy(Qt::NoFocus);
}

void ScrollBody::setMaximumHintHeight(int height)
{
    maximumHintHeight_ = height;
    updateGeometry();
}

QSize ScrollBody::sizeHint() const
{
    QSize s = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
    if (s.height() > maximumHintHeight_) {
        s.setHeight(maximumHintHeight_);
        s.rwidth() += verticalScrollBar()->sizeHint().width();
    }
    return s + QSize(2 * frameWidth(), 2 * frameWidth());
}

QSize ScrollBody::minimumSizeHint() const
{
    // A few lines; on a screen narrower than the content it scrolls sideways too.
    const int lines = 6 * fontMetrics().height();
    return {std::min(sizeHint().width(), 20 * lines / 6), std::min(sizeHint().height(), lines)};
}

MemoEdit::MemoEdit(int maxLength, QWidget *parent) : QPlainTextEdit(parent), maxLength_(maxLength)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A note without line breaks takes no tabs either: Tab moves on to the next field.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { enforce(); });
}

void MemoEdit::setText(const QString &text)
{
    setPlainText(text);
}

void MemoEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QPlainTextEdit::keyPressEvent(event);
}

void MemoEdit::enforce()
{
    if (enforcing_)
        return;
    QString t = toPlainText();
    QString fixed = t;
    fixed.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    fixed.replace(QChar('\n'), QChar(' ')).replace(QChar('\r'), QChar(' ')).replace(QChar(0x2029), QChar(' '));
    if (fixed.size() > maxLength_)
        fixed.truncate(maxLength_);
    if (fixed == t)
        return;
    enforcing_ = true;
    const int pos = std::min<int>(textCursor().position(), fixed.size());
    setPlainText(fixed);
    QTextCursor c = textCursor();
    c.setPosition(pos);
    setTextCursor(c);
    enforcing_ = false;
}

CheckedEdit::CheckedEdit(QWidget *parent) : QWidget(parent), check(new QCheckBox(this)), edit(new QLineEdit(this))
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(check);
    l->addWidget(edit, 1);
}

void setButtonChecked(QAbstractButton *button, bool on)
{
    if (!button || button->isChecked() == on)
        return;
    const bool exclusive = button->autoExclusive();
    if (!on && exclusive)
        button->setAutoExclusive(false);
    button->setChecked(on);
    button->setAutoExclusive(exclusive);
}

void focusAfterMessage(QWidget *control)
{
    QTimer::singleShot(0, control, [control] {
        if (!control->isVisible() || !control->isEnabled())
            return;
        control->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->selectAll();
        scrollIntoView(control);
    });
}

namespace {

const char *const UnansweredMarkName = "rendalUnansweredMark";

// A list's colours from before it was painted red, until its answer.
class UnansweredMark : public QObject {
public:
    explicit UnansweredMark(QComboBox *list) : QObject(list), before_(saveColours(list))
    {
        setObjectName(QLatin1String(UnansweredMarkName));
        connect(list, &QComboBox::currentIndexChanged, this, [this, list](int index) {
            if (index < 0)
                return;
            restoreColours(list, before_);
            disconnect(list, nullptr, this, nullptr);
            setObjectName(QString());
            deleteLater();
        });
    }

private:
    SavedColours before_;
};

} // namespace

void markUnanswered(QComboBox *list)
{
    // Refused again before an answer: the colours from before the first refusal.
    if (!list->findChild<QObject *>(QLatin1String(UnansweredMarkName), Qt::FindDirectChildrenOnly))
        new UnansweredMark(list);
    setBackground(list, vcl::clRed);
}

void dropAfterMessage(QComboBox *list)
{
    if (!list->isVisible()) {
        focusAfterMessage(list);
        return;
    }
    // The list itself takes the focus before it drops: the open list holds
    // the keys only while it is open, and they come back to the dialog's focus.
    list->setFocus(Qt::OtherFocusReason);
    scrollIntoView(list);
    list->showPopup();
}

} // namespace rendal
