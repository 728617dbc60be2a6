#pragma once
// A progress window for the longer actions (Word outputs, loading and saving
// a project): shown without blocking, raised in steps by its caller, hidden at
// the end. Hiding sets the bar back to where it stood when shown, so every use
// starts where the last one started.
//
// While it shows a held work (platform/HeldRun.h), it follows the work's
// progress; where the work has taken no step for a while, it names the place
// the work waits on and offers "Abbrechen", which lets the work go at once.
// Until then it has no cancel button.
#include "platform/HeldRun.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace rendal {

class ProgressDialog : public QDialog, public HeldView {
public:
    // Owned by `owner`, a window of its own, centred on `mainWindow` when shown.
    ProgressDialog(QWidget *owner, const char *name, const QString &caption, const QString &text, QWidget *mainWindow);

    static constexpr int Maximum = 130;

    void showProgress();   // opens without blocking, centred on the main window
    void advance(int step); // a position beyond the end shows a full bar
    void hideProgress();
    int position() const { return position_; }
    void setPosition(int position);
    void setCaption(const QString &caption) { setWindowTitle(caption); }
    void setText(const QString &text);
    QString text() const;
    // What the bar shows: the position, at most the maximum.
    int barValue() const;

    // The held work's window: shown where it is not yet; the work's notes
    // become its text, and what it advanced raises the bar from where it
    // stood when the work started.
    void openView() override;
    void closeView() override;
    bool follow(HeldRun &run, Place *waitedOn) override;
    void reject() override;

private:
    void showPosition();
    HeldRun *held_ = nullptr;
    int heldFrom_ = 0;
    bool shownByView_ = false;  // shown for the held work alone: hidden with it
    QLabel *waiting_;
    QPushButton *cancel_;
    QWidget *mainWindow_;
    QLabel *text_;
    QProgressBar *bar_;
    int position_ = 0;
    int shownAt_ = 0;
};

// Shows a progress dialog for as long as it lives, whichever way the action ends.
class ProgressScope {
public:
    explicit ProgressScope(ProgressDialog *dialog) : dialog_(dialog) { if (dialog_) dialog_->showProgress(); }
    ~ProgressScope() { if (dialog_) dialog_->hideProgress(); }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;
    void advance(int step) { if (dialog_) dialog_->advance(step); }

private:
    ProgressDialog *dialog_;
};

} // namespace rendal
