#include "widgets/HeldWindow.h"

#include "platform/Formats.h"
#include "platform/Shell.h"
#include "platform/ui/QtPrompt.h"
#include "word/DocxWord.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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
        run_.requestCancel();
        noteLabel->setText(QStringLiteral("Wird nach der laufenden Datei abgebrochen ..."));
    }
    void openView() override { show(); }
    void closeView() override { hide(); }
    bool follow(HeldRun &run, Place *waitedOn) override
    {
        const HeldRun::Progress p = run.progress();
        if (!run.cancelled() && !p.note.isEmpty())
            setTextAsTyped(noteLabel, texts_.noted.arg(p.note));
        bar->setValue(p.total > 0 ? int(qMin<qint64>(1000, p.done * 1000 / p.total)) : 0);
        const auto waiting = run.waiting();
        if (!waiting) {
            if (!waitingLabel->isHidden()) {
                waitingLabel->hide();
                adjustSize();
            }
            return false;
        }
        if (run.cancelled()) {
            *waitedOn = waiting->place;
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

QString heldWaitingText(const HeldRun::Waiting &waiting, const HeldWindowTexts &texts)
{
    // A flush of a slow stick is no silence: its place answered the look.
    return waiting.answers && waiting.flushing
               ? texts.flushing
               : notAnsweringText(waiting.place) +
                     QStringLiteral(" Sie können warten, bis er wieder antwortet, oder mit \"Abbrechen\" abbrechen.");
}

HeldEnd runHeld(QWidget *owner, const HeldWindowTexts &texts, const std::shared_ptr<HeldRun> &run,
                std::chrono::milliseconds showAfter)
{
    HeldWindow window(owner, texts, *run);
    return waitHeld(window, run, showAfter);
}

std::function<void(const QString &path, const QByteArray &bytes)> heldDocumentWriter(std::function<QWidget *()> owner)
{
    return [owner = std::move(owner)](const QString &path, const QByteArray &bytes) {
        const auto failure = std::make_shared<QString>();
        const auto run = HeldRun::start({Place::fileIn(places::Documents, path)}, QString(), {},
                                        [path, bytes, failure](HeldRun &run, const HeldRun::Gate &gate) {
                                            if (!(*failure = gate(path)).isEmpty())
                                                return;
                                            const int fd = ::open(QFile::encodeName(path).constData(),
                                                                  O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
                                            if (fd < 0) {
                                                *failure = germanReason(errno);
                                                return;
                                            }
                                            constexpr qsizetype Chunk = 256 * 1024;
                                            for (qsizetype done = 0; done < bytes.size() && !run.abandonedFlag();) {
                                                const ssize_t n = ::write(fd, bytes.constData() + done,
                                                                          size_t(std::min(Chunk, bytes.size() - done)));
                                                if (n < 0 && errno == EINTR)
                                                    continue;
                                                if (n < 0) {
                                                    *failure = germanReason(errno);
                                                    break;
                                                }
                                                done += n;
                                                run.progressed(done, bytes.size());
                                            }
                                            if (::close(fd) != 0 && failure->isEmpty())
                                                *failure = germanReason(errno);
                                        });
        const HeldEnd end = runHeld(owner ? owner() : nullptr,
                                    {QStringLiteral("Dokument schreiben"), QStringLiteral("Das Dokument wird geschrieben ...")},
                                    run, std::chrono::milliseconds(300));
        if (end.abandoned)
            throw word::DocumentLetGo{
                QStringLiteral("Das Dokument wurde nicht fertig geschrieben. ") + notAnsweringText(end.waitedOn) +
                QStringLiteral(" Die unvollständige Datei \"%1\" bleibt liegen; bitte löschen Sie sie, wenn er wieder "
                               "antwortet, und erstellen Sie das Dokument erneut.")
                    .arg(QDir::toNativeSeparators(path))};
        if (!failure->isEmpty())
            throw RendalError(QStringLiteral("Das Dokument \"%1\" kann nicht geschrieben werden: %2.")
                                  .arg(QDir::toNativeSeparators(path), *failure));
    };
}

} // namespace rendal
