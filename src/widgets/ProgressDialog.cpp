#include "widgets/ProgressDialog.h"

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
    text_ = new QLabel(text);
    layout->addWidget(text_);
    bar_ = new QProgressBar;
    bar_->setRange(0, Maximum);
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(320);
    layout->addWidget(bar_);
}

void ProgressDialog::showProgress()
{
    shownAt_ = position_;
    bar_->setValue(std::clamp(position_, 0, Maximum));
    show();
    if (mainWindow_ && mainWindow_->isVisible())
        move(mainWindow_->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressDialog::advance(int step)
{
    setPosition(position_ + step);
}

// The work runs on the user-interface thread: each change is painted before it goes on.
void ProgressDialog::setPosition(int position)
{
    position_ = position;
    bar_->setValue(std::clamp(position_, 0, Maximum));
    if (isVisible())
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressDialog::setText(const QString &text)
{
    text_->setText(text);
    if (isVisible())
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString ProgressDialog::text() const
{
    return text_->text();
}

int ProgressDialog::barValue() const
{
    return bar_->value();
}

void ProgressDialog::hideProgress()
{
    hide();
    position_ = shownAt_;
    bar_->setValue(std::clamp(position_, 0, Maximum));
}

} // namespace rendal
