/*
 * Shows one bar for two kinds of action. A caller on the user-interface thread raises it through
 * advance and setPosition, which repaint at once; a held work is shown through openView, follow
 * and closeView. Both move position_, which may run past Maximum while the bar is clamped.
 * shownAt_ and heldFrom_ keep the positions from which hiding resets and a held work counts.
 */
#include "widgets/ProgressDialog.h"

#include "platform/Formats.h"
#include "platform/ui/QtPrompt.h"
#include "widgets/HeldWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace rendal {

ProgressDialog::ProgressDialog(QWidget *owner, const char *name, const QString &caption, const QString &text,
                               QWidget *mainWindow)
    : QDialog(owner), mainWindow_(mainWindow)
{
    setObjectName(QString::fromUtf8(name));
    setWindowTitle(caption);
    // The flags leave out the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    text_ = new QLabel(text);
    layout->addWidget(text_);
    bar_ = new QProgressBar;
    bar_->setRange(0, Maximum);
    bar_->setTextVisible(false);
    bar_->setMinimumWidth(320);
    layout->addWidget(bar_);
    waiting_ = new QLabel;
    waiting_->setObjectName(QStringLiteral("WaitingLabel"));
    waiting_->setWordWrap(true);
    waiting_->setMaximumWidth(480);
    waiting_->hide();
    layout->addWidget(waiting_);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"));
    cancel_->setObjectName(QStringLiteral("AbbrechenButton"));
    cancel_->hide();
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    // A held work's window takes the user's input from every other window.
    setWindowModality(Qt::ApplicationModal);
}

void ProgressDialog::showProgress()
{
    shownAt_ = position_;
    bar_->setValue(std::clamp(position_, 0, Maximum));
    show();
    if (mainWindow_ && mainWindow_->isVisible())
        move(mainWindow_->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    // Paints the window now but leaves clicks and keys waiting, so that they cannot start another
    // action in the middle of this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressDialog::showPosition()
{
    bar_->setValue(std::clamp(position_, 0, Maximum));
}

void ProgressDialog::openView()
{
    // A window the caller had already shown stays open in closeView, with the bar where the held
    // work left it.
    shownByView_ = !isVisible();
    if (shownByView_)
        showProgress();
    heldFrom_ = position_;
}

void ProgressDialog::closeView()
{
    // reject must not reach a run that is no longer followed.
    held_ = nullptr;
    if (shownByView_) {
        shownByView_ = false;
        hideProgress();
    }
    if (!waiting_->isHidden()) {
        waiting_->hide();
        cancel_->hide();
        adjustSize();
    }
}

bool ProgressDialog::follow(HeldRun &run, Place *waitedOn)
{
    held_ = &run;
    const HeldRun::Progress p = run.progress();
    if (!p.note.isEmpty() && p.note != text_->text())
        text_->setText(p.note);
    // Set from the start value rather than added up, so repeated calls do no harm: from 40 with 15
    // raised it is 55 each time.
    position_ = heldFrom_ + p.raised;
    showPosition();
    const auto waiting = run.waiting();
    // Unlike HeldWindow, a cancel ends the wait at once, even if the work has moved again since
    // its place was named; the place is then empty.
    if (run.cancelled()) {
        *waitedOn = waiting ? heldPlace(*waiting) : Place();
        return true;
    }
    if (!waiting) {
        if (!waiting_->isHidden()) {
            waiting_->hide();
            cancel_->hide();
            adjustSize();
        }
        return false;
    }
    // The empty braces give default texts, of which only `flushing` is read.
    setTextAsTyped(waiting_, heldWaitingText(*waiting, {}));
    if (waiting_->isHidden()) {
        waiting_->show();
        cancel_->show();
        adjustSize();  // the window grows to the whole message
    }
    return false;
}

// Escape and "Abbrechen" let a held work go once its place is named; before
// that, and without a held work, the window stays.
void ProgressDialog::reject()
{
    if (held_ && !cancel_->isHidden())
        held_->requestCancel();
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
    // Hidden first, so that the bar is not seen falling back, say from 90 to the 40 it was shown
    // at.
    hide();
    position_ = shownAt_;
    bar_->setValue(std::clamp(position_, 0, Maximum));
}

} // namespace rendal
