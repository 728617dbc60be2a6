/*
 * Puts a small application-modal dialog in front of a running work and turns the work's state into
 * what the user reads. runHeld builds the dialog and hands it to waitHeld as a HeldView; follow
 * copies note, bar and waiting line from the run. The button, Escape and the close box all meet in
 * reject, which sets the run's cancel flag and leaves the window open. heldPlace and
 * heldWaitingText rest on the same test, so the place handed back matches the one the user read.
 */
#include "widgets/HeldWindow.h"

#include "platform/ui/QtPrompt.h"

#include <QCloseEvent>
#include <QDir>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace rendal {
namespace {

// The window of a held work.
class HeldWindow : public QDialog, public HeldView {
public:
    HeldWindow(QWidget *owner, const HeldWindowTexts &texts, HeldRun &run)
        : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
          texts_(texts), run_(run)
    {
        setObjectName(QStringLiteral("HeldWindow"));
        setWindowTitle(texts.caption);
        setWindowModality(Qt::ApplicationModal);
        auto *layout = new QVBoxLayout(this);
        noteLabel = new QLabel(texts.starting, this);
        noteLabel->setMinimumWidth(360);
        bar = new QProgressBar(this);
        bar->setRange(0, 1000);
        bar->setValue(0);
        waitingLabel = new QLabel(this);
        waitingLabel->setObjectName(QStringLiteral("WaitingLabel"));
        waitingLabel->setWordWrap(true);
        waitingLabel->setMaximumWidth(480);
        waitingLabel->hide();
        auto *cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
        cancelButton->setObjectName(QStringLiteral("AbbrechenButton"));
        layout->addWidget(noteLabel);
        layout->addWidget(bar);
        layout->addWidget(waitingLabel);
        layout->addWidget(cancelButton, 0, Qt::AlignRight);
        connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
    }
    void reject() override  // Escape, the close box and the button: stop after the step in hand
    {
        // QDialog::reject is not called: it would hide the window while the work is still running.
        run_.requestCancel();
        noteLabel->setText(QStringLiteral("Wird nach der laufenden Datei abgebrochen ..."));
    }
    void openView() override { show(); }
    void closeView() override { hide(); }
    bool follow(HeldRun &run, Place *waitedOn) override
    {
        const HeldRun::Progress p = run.progress();
        // After a cancel the label keeps the text reject put there; a later note would overwrite
        // it.
        if (!run.cancelled() && !p.note.isEmpty())
            setTextAsTyped(noteLabel, texts_.noted.arg(p.note));
        // In thousandths, multiplied before dividing so the fraction survives: done 512 of total
        // 2048 gives 250. A total of 0 leaves the bar empty instead of dividing by zero.
        bar->setValue(p.total > 0 ? int(qMin<qint64>(1000, p.done * 1000 / p.total)) : 0);
        const auto waiting = run.waiting();
        if (!waiting) {
            // The window is resized only when the line appears or goes, not at each call.
            if (!waitingLabel->isHidden()) {
                waitingLabel->hide();
                adjustSize();
            }
            return false;
        }
        // A cancelled work that still takes steps has returned false above; here it is cancelled
        // and stuck, so the place is handed out and true ends the wait.
        if (run.cancelled()) {
            *waitedOn = heldPlace(*waiting);
            return true;
        }
        setTextAsTyped(waitingLabel, heldWaitingText(*waiting, texts_));
        if (waitingLabel->isHidden()) {
            waitingLabel->show();
            adjustSize();  // the window grows to the whole message
        }
        return false;
    }

    QLabel *noteLabel;
    QProgressBar *bar;
    QLabel *waitingLabel;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        reject();
    }

private:
    HeldWindowTexts texts_;
    HeldRun &run_;
};

} // namespace

// Needs both flags: a flush whose place does not answer gives the place itself, and so the text
// for a place that is silent.
Place heldPlace(const HeldRun::Waiting &waiting)
{
    return waiting.answers && waiting.flushing ? Place::writingTo(waiting.folder) : waiting.place;
}

QString heldWaitingText(const HeldRun::Waiting &waiting, const HeldWindowTexts &texts)
{
    // A flush of a slow stick is no silence: its place answered the look.
    return heldPlace(waiting).writing
               ? texts.flushing.arg(QDir::toNativeSeparators(waiting.folder))
               : notAnsweringText(waiting.place) +
                     QStringLiteral(" Sie können warten, bis er wieder antwortet, oder mit \"Abbrechen\" abbrechen.");
}

HeldEnd runHeld(QWidget *owner, const HeldWindowTexts &texts, const std::shared_ptr<HeldRun> &run,
                std::chrono::milliseconds showAfter, const std::function<bool()> &until)
{
    HeldWindow window(owner, texts, *run);
    return waitHeld(window, run, showAfter, until);
}

} // namespace rendal
