#include "widgets/FormBase.h"

#include "context/AppContext.h"
#include "widgets/Overview.h"
#include "platform/Prompt.h"

#include <QScreen>
#include <QShowEvent>

namespace rendal {

FormBase::FormBase(AppContext &c, const char *formName, const QString &caption)
    : QDialog(nullptr), ctx(c)
{
    setObjectName(QString::fromUtf8(formName));
    setWindowTitle(caption);
}

int FormBase::showModalForm()
{
    return ctx.prompt.showModal(this);
}

void FormBase::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())  // restored from the task bar: the size stays
        fitIntoScreen(this);
    QDialog::showEvent(event);
    // Placed once, a dialog the user has not moved opens there again: left
    // unmarked, each showing would centre it anew from whatever windows
    // happen to be open, and it would wander.
    setAttribute(Qt::WA_Moved);
}

void fitIntoScreen(QWidget *window)
{
    QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Before the first showing the window manager has not framed the window yet.
    QSize frame = window->frameGeometry().size() - window->size();
    if (frame.width() <= 0 && frame.height() <= 0)
        frame = WindowFrameAllowance;
    const QSize room = area.size() - frame;
    const char *const fitted = "rendalFitted";
    const bool first = !window->property(fitted).toBool();
    window->setProperty(fitted, true);
    // A size the window gave itself before its first showing counts as its preferred one.
    const QSize wanted = first && !window->testAttribute(Qt::WA_Resized) ? window->sizeHint() : window->size();
    if (!wanted.isValid())
        return;
    const QSize size = wanted.boundedTo(room).expandedTo(window->minimumSize());
    if (first || size != window->size())
        window->resize(size);
}

void centreOnMainWindow(QWidget *dialog, AppContext &ctx)
{
    QWidget *main = ctx.forms.mainWindow();
    if (!main || !main->isVisible())
        return;
    fitIntoScreen(dialog);
    const QPoint centre = main->frameGeometry().center();
    QRect placed = dialog->frameGeometry();
    // Not framed yet: the position given is the inside's, the title bar comes above it.
    const bool framed = placed.size() != dialog->size();
    const QPoint inside = framed ? QPoint() : QPoint(WindowFrameAllowance.width() / 2,
                                                     WindowFrameAllowance.height() - WindowFrameAllowance.width() / 2);
    if (!framed)
        placed.setSize(placed.size() + WindowFrameAllowance);
    placed.moveCenter(centre);
    // Never beyond the screen's work area, so the title bar stays within reach.
    if (QScreen *screen = main->screen()) {
        const QRect area = screen->availableGeometry();
        placed.moveRight(std::min(placed.right(), area.right()));
        placed.moveBottom(std::min(placed.bottom(), area.bottom()));
        placed.moveLeft(std::max(placed.left(), area.left()));
        placed.moveTop(std::max(placed.top(), area.top()));
    }
    dialog->move(placed.topLeft() + inside);
}

void setDoneTick(AppContext &ctx, int buttonNumber)
{
    if (ctx.forms.overview)
        ctx.forms.overview->setDoneTick(buttonNumber);
}

} // namespace rendal
