/*
 * Shows a progress bar during work that runs on the calling thread. Each advance of a visible
 * dialog lets pending events through so that it repaints, but holds back user input, so a click
 * cannot start another action meanwhile.
 */
#include "app/ProgressDialog.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace rendal {

ProgressDialog::ProgressDialog(QWidget *owner, const char *name, const QString &caption, const QString &text,
                               QWidget *mainWindow)
    : QDialog(owner), mainWindow_(mainWindow)
{
    setObjectName(QString::fromUtf8(name));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text));
    bar_ = new QProgressBar;
    bar_->setRange(0, Maximum);
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(320);
    layout->addWidget(bar_);
}

void ProgressDialog::showProgress()
{
    shownAt_ = position_;
    bar_->setValue(std::min(position_, Maximum));
    show();
    if (mainWindow_ && mainWindow_->isVisible())
        move(mainWindow_->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressDialog::advance(int step)
{
    position_ += step;
    bar_->setValue(std::min(position_, Maximum));
    if (isVisible())
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressDialog::hideProgress()
{
    hide();
    // Returns to the position held when the dialog was last shown: shown at 10 and advanced twice
    // by 3, it goes from 16 back to 10. position_ itself may exceed Maximum; only the bar is
    // capped.
    position_ = shownAt_;
    bar_->setValue(std::min(position_, Maximum));
}

} // namespace rendal
