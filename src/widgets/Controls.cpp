#include "widgets/Controls.h"

#include "platform/ui/Events.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>

namespace rendal {

ScrollBody::ScrollBody(QWidget *content, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(content);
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

RadioGroup::RadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this))
{
    auto *grid = new QGridLayout(this);
    const int perColumn = (static_cast<int>(items.size()) + columns - 1) / std::max(columns, 1);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), this);
        group_->addButton(b, i);
        grid->addWidget(b, perColumn ? i % perColumn : i, perColumn ? i / perColumn : 0);
        buttons_.push_back(b);
    }
}

int RadioGroup::itemIndex() const
{
    return group_->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    const QSignalBlocker block(group_);
    if (index < 0 || index >= count()) {
        // QButtonGroup keeps one button checked while it is exclusive
        group_->setExclusive(false);
        for (QRadioButton *b : buttons_) {
            const QSignalBlocker bb(b);
            b->setChecked(false);
        }
        group_->setExclusive(true);
        return;
    }
    const QSignalBlocker bb(buttons_.at(index));
    buttons_.at(index)->setChecked(true);
}

QString RadioGroup::item(int index) const
{
    return index >= 0 && index < count() ? buttons_.at(index)->text() : QString();
}

QStringList RadioGroup::items() const
{
    QStringList l;
    for (QRadioButton *b : buttons_)
        l << b->text();
    return l;
}

void RadioGroup::onUserClick(Prompt &prompt, std::function<void()> handler)
{
    QObject::connect(group_, &QButtonGroup::idClicked, this,
                     [&prompt, handler = std::move(handler)](int) { runHandler(prompt, handler); });
}

} // namespace rendal
