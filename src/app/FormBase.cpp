#include "app/FormBase.h"

#include "app/AppContext.h"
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

} // namespace rendal
