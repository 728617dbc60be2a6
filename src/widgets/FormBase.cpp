#include "widgets/FormBase.h"

#include "context/AppContext.h"
#include "widgets/Overview.h"
#include "platform/Prompt.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSlider>
#include <QTextEdit>

namespace rendal {

FormBase::FormBase(AppContext &c, const char *formName, const QString &caption)
    : QDialog(nullptr), ctx(c)
{
    setObjectName(QString::fromUtf8(formName));
    setWindowTitle(caption);
}

bool isInput(const QWidget *w)
{
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return true;
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QMenuBar *>(w))
        return false;
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return !e->isReadOnly();
    if (auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return !e->isReadOnly();
    if (auto *e = qobject_cast<const QTextEdit *>(w))
        return !e->isReadOnly();
    if (auto *e = qobject_cast<const QAbstractSpinBox *>(w))
        return !e->isReadOnly();
    if (qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QSlider *>(w))
        return true;
    return false;
}

int FormBase::showModalForm()
{
    return ctx.prompt.showModal(this);
}

namespace {

QString plainCaption(const QAbstractButton *button)
{
    QString text = button->text();
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.trimmed();
}

bool usable(const QWidget *w)
{
    return w && w->isVisible() && w->isEnabled();
}


bool hasCloseBox(const QWidget *window)
{
    const Qt::WindowFlags flags = window->windowFlags();
    if (flags & Qt::FramelessWindowHint)
        return false;
    return !(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowCloseButtonHint);
}

// The frame the window manager puts around the window, or the usual one before it has.
QMargins frameOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry(), inside = window->geometry();
    if (frame.size() == inside.size())
        return window->windowFlags() & Qt::FramelessWindowHint ? QMargins() : WindowFrameMargins;
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

} // namespace

QPushButton *FormBase::closingButton() const
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->isDefault() && b->window() == this)
            return b;
    return nullptr;
}

QPushButton *FormBase::cancelButton() const
{
    if (escapeButton)
        return escapeButton;
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->window() == this
            && (b->objectName() == QLatin1String("AbbrechenButton") || plainCaption(b) == QLatin1String("Abbrechen")))
            return b;
    return nullptr;
}

void FormBase::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && mods == Qt::NoModifier) {
        auto *focused = qobject_cast<QAbstractButton *>(focusWidget());
        if (focused && !isInput(focused) && usable(focused)) {
            focused->click();
        } else if (QPushButton *closing = closingButton(); usable(closing)) {
            closing->click();
        }
        return;
    }
    if (event->matches(QKeySequence::Cancel)) {
        if (QPushButton *cancel = cancelButton()) {
            if (usable(cancel))
                cancel->click();
        } else if (hasCloseBox(this)) {
            close();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormBase::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // Return is the dialog's own (keyPressEvent): no button may make itself
        // the default because it came first or had the focus once.
        for (QPushButton *b : findChildren<QPushButton *>())
            b->setAutoDefault(false);
    }
    const bool opening = visible && !isVisible();
    // Showing, Qt tells the control that had the focus when the dialog closed
    // that it has it again, and nothing tells it otherwise once the opening
    // focus goes elsewhere: a text field would draw its cursor beside the focus.
    if (QWidget *left = focusWidget(); opening && left)
        left->clearFocus();
    QDialog::setVisible(visible);
    // After the dialog's own show handler, which may enable or disable fields.
    if (opening)
        focusFirstInput();
}

void FormBase::focusFirstInput()
{
    QWidget *first = usable(openingFocus) ? openingFocus : nullptr;
    for (QWidget *w = nextInFocusChain(); !first && w && w != this; w = w->nextInFocusChain()) {
        if (w->window() == this && usable(w) && (w->focusPolicy() & Qt::TabFocus) && isInput(w)) {
            first = w;
            break;
        }
    }
    if (!first)
        first = closingButton();
    if (usable(first))
        first->setFocus(Qt::TabFocusReason);
    // The focus mark shows from the first moment, as after a Tab, not only
    // once the user has pressed one.
    setAttribute(Qt::WA_KeyboardFocusChange);
    // Each opening starts at the top of the page, not where the user left
    // it; the control that takes the keys comes into view all the same.
    for (QScrollArea *area : findChildren<QScrollArea *>())
        if (area->window() == this) {
            area->verticalScrollBar()->setValue(0);
            area->horizontalScrollBar()->setValue(0);
        }
    if (QWidget *focus = focusWidget()) {
        scrollIntoView(focus);
        focus->update();
    }
}

namespace {

// Moves a scroll bar the least so that the span from `first` to `last` lies
// in a view `extent` long, with a margin where there is room; a span longer
// than the view shows from its start. A span already in view stays put.
void bringIntoView(QScrollBar *bar, int first, int last, int extent)
{
    const int value = bar->value();
    if (first >= value && last < value + extent)
        return;
    const int margin = std::clamp((extent - (last - first + 1)) / 2, 0, 50);
    bar->setValue(last - first + 1 > extent || first < value ? first - margin : last + margin - extent + 1);
}

} // namespace

void scrollIntoView(QWidget *widget)
{
    // Geometry settles with the layouts, which a dialog that is just being
    // shown may not have run yet.
    if (QLayout *l = widget->window()->layout())
        l->activate();
    for (QWidget *p = widget->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p); area && area->widget()) {
            QWidget *page = area->widget();
            if (page->layout())
                page->layout()->activate();
            // The whole control, not only a field's text cursor: a field cut
            // at the view's edge hides what it holds.
            const QRect at(widget->mapTo(page, QPoint(0, 0)), widget->size());
            const QSize view = area->viewport()->size();
            bringIntoView(area->horizontalScrollBar(), at.left(), at.right(), view.width());
            bringIntoView(area->verticalScrollBar(), at.top(), at.bottom(), view.height());
        }
}

void FormBase::showEvent(QShowEvent *event)
{
    const bool anew = !event->spontaneous();
    if (anew) {  // restored from the task bar: size and place stay
        fitIntoScreen(this);
        if (!placedByOpener)
            centreOnMainWindow(this, ctx);
    }
    QDialog::showEvent(event);
    // Placed once, a dialog the user has not moved opens there again: left
    // unmarked, each showing would centre it anew from whatever windows
    // happen to be open, and it would wander.
    setAttribute(Qt::WA_Moved);
    if (anew)
        opening();
}

QSize preferredSize(const QWidget *window)
{
    return window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
}

QSize leastSize(const QWidget *window)
{
    return window->minimumSize().expandedTo(window->minimumSizeHint());
}

QRect placeWindow(QSize wanted, QSize minimum, const QRect &workArea, const QMargins &frame, QPoint centre)
{
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize room = workArea.size() - frameSize;
    const QSize size = wanted.boundedTo(room).expandedTo(minimum);
    QRect framed(QPoint(), size + frameSize);
    framed.moveCenter(centre);
    framed.moveRight(std::min(framed.right(), workArea.right()));
    framed.moveBottom(std::min(framed.bottom(), workArea.bottom()));
    framed.moveLeft(std::max(framed.left(), workArea.left()));
    framed.moveTop(std::max(framed.top(), workArea.top()));
    return framed.marginsRemoved(frame);
}

void fitIntoScreen(QWidget *window)
{
    QScreen *screen = window->screen();
    if (!screen)
        return;
    const char *const fitted = "rendalFitted";
    const bool first = !window->property(fitted).toBool();
    window->setProperty(fitted, true);
    // At the first showing the size the window asks for; later the user's.
    const QSize wanted = first ? preferredSize(window) : window->size();
    if (!wanted.isValid())
        return;
    const QRect placed = placeWindow(wanted, leastSize(window), screen->availableGeometry(), frameOf(window),
                                     window->frameGeometry().center());
    if (first || placed.size() != window->size())
        window->resize(placed.size());
}

void centreOnMainWindow(QWidget *dialog, AppContext &ctx)
{
    QWidget *main = ctx.forms.mainWindow();
    const bool onMain = main && main->isVisible();
    QScreen *screen = onMain ? main->screen() : dialog->screen();
    if (!screen)
        return;
    fitIntoScreen(dialog);
    const QRect area = screen->availableGeometry();
    // Never beyond the screen's work area, so the title bar stays within reach.
    dialog->setGeometry(placeWindow(dialog->size(), leastSize(dialog), area, frameOf(dialog),
                                    onMain ? main->frameGeometry().center() : area.center()));
}

void setDoneTick(AppContext &ctx, int buttonNumber)
{
    if (ctx.forms.overview)
        ctx.forms.overview->setDoneTick(buttonNumber);
}

} // namespace rendal
