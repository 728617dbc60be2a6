#include "widgets/HeldRun.h"

#include "platform/Shell.h"
#include "platform/Formats.h"
#include "platform/ui/QtPrompt.h"
#include "word/DocxWord.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace rendal {

using Clock = std::chrono::steady_clock;

struct HeldRun::State {
    QString held;
    QList<Place> places;
    std::mutex mutex;
    Progress progress;
    QString step;  // the path of the last step put to the gate
    Clock::time_point moved = Clock::now();
    int stall = 0;        // counts the stalls: a step after one begins the next
    int lookingFor = -1;  // the stall whose look was started
    int lookedFor = -1;   // the stall whose look has come back
    Waiting found;
    pid_t thread = 0;  // the work's thread, for what it waits on
};

namespace {

// The runs let go whose threads have not ended yet. Made once and never
// destroyed: a thread may still wait at the program's end.
struct HeldRuns {
    std::mutex mutex;
    QList<std::shared_ptr<HeldRun>> runs;
};

HeldRuns &heldRuns()
{
    static HeldRuns *runs = new HeldRuns;
    return *runs;
}

QString heldFolder(const QString &folder)
{
    return folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// The place `path` lies in: the one of `places` whose folder holds it most
// closely; the first place where none does.
Place placeOf(const QString &path, const QList<Place> &places)
{
    Place best = places.value(0);
    qsizetype bestLength = -1;
    for (const Place &p : places) {
        const QString folder = QDir::cleanPath(p.shown.isEmpty() ? p.path : p.shown);
        if ((path == folder || path.startsWith(folder + '/')) && folder.size() > bestLength) {
            best = p;
            bestLength = folder.size();
        }
    }
    return best;
}

// The system call the thread waits in, or -1 where it runs or cannot be told.
long waitingIn(pid_t thread)
{
    QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(thread));
    if (thread <= 0 || !call.open(QIODevice::ReadOnly))
        return -1;
    bool isNumber = false;
    const long number = call.readLine().split(' ').value(0).trimmed().toLong(&isNumber);
    return isNumber ? number : -1;
}

// Whether the thread waits for data it wrote to reach the device: a flush
// of a slow stick takes a while without a step.
bool flushing(long call)
{
    return call == SYS_syncfs || call == SYS_fsync || call == SYS_fdatasync || call == SYS_sync;
}

// Whether the thread sleeps for a time of its own (another program's lock is
// waited for so): it waits on no place.
bool sleeping(long call)
{
    return call == SYS_nanosleep || call == SYS_clock_nanosleep;
}

// The window of a held work.
class HeldWindow : public QDialog {
public:
    HeldWindow(QWidget *owner, const HeldWindowTexts &texts, std::shared_ptr<HeldRun> run)
        : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
          texts_(texts), run_(std::move(run))
    {
        setObjectName(QStringLiteral("TransferProgress"));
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
        run_->requestCancel();
        noteLabel->setText(QStringLiteral("Wird nach der laufenden Datei abgebrochen ..."));
    }
    // Shows what the work does; true once the window is to close: the work
    // ended, or it was cancelled and waits on a place.
    bool follow()
    {
        if (run_->ended())
            return true;
        const HeldRun::Progress p = run_->progress();
        if (!run_->cancelled() && !p.note.isEmpty())
            setTextAsTyped(noteLabel, texts_.noted.arg(p.note));
        bar->setValue(p.total > 0 ? int(qMin<qint64>(1000, p.done * 1000 / p.total)) : 0);
        const auto waiting = run_->waiting();
        if (!waiting) {
            if (!waitingLabel->isHidden()) {
                waitingLabel->hide();
                adjustSize();
            }
            return false;
        }
        if (run_->cancelled()) {
            waitedOn = waiting->place;
            return true;
        }
        // A flush of a slow stick is no silence: its place answered the look.
        setTextAsTyped(waitingLabel, waiting->answers && waiting->flushing
                                         ? texts_.flushing
                                         : notAnsweringText(waiting->place) +
                                               QStringLiteral(" Sie können warten, bis er wieder antwortet, oder mit "
                                                              "\"Abbrechen\" abbrechen."));
        if (waitingLabel->isHidden()) {
            waitingLabel->show();
            adjustSize();  // the window grows to the whole message
        }
        return false;
    }

    QLabel *noteLabel;
    QProgressBar *bar;
    QLabel *waitingLabel;
    Place waitedOn;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        reject();
    }

private:
    HeldWindowTexts texts_;
    std::shared_ptr<HeldRun> run_;
};

} // namespace

void HeldRun::moved()
{
    std::lock_guard lock(state_->mutex);
    if (Clock::now() - state_->moved >= StallWait)
        ++state_->stall;
    state_->moved = Clock::now();
}

void HeldRun::progressed(qint64 done, qint64 total)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->progress.done = done;
        state_->progress.total = total;
    }
    moved();
}

void HeldRun::note(const QString &text)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->progress.note = text;
    }
    moved();
}

HeldRun::Progress HeldRun::progress()
{
    std::lock_guard lock(state_->mutex);
    return state_->progress;
}

std::optional<HeldRun::Waiting> HeldRun::waiting()
{
    std::unique_lock lock(state_->mutex);
    if (Clock::now() - state_->moved < StallWait)
        return std::nullopt;
    const long call = waitingIn(state_->thread);
    if (sleeping(call))
        return std::nullopt;
    const int stall = state_->stall;
    if (state_->lookedFor == stall) {
        Waiting found = state_->found;
        found.flushing = flushing(call);
        return found;
    }
    if (state_->lookingFor == stall)
        return std::nullopt;
    state_->lookingFor = stall;
    QList<Place> places = state_->places;
    const Place stepPlace = placeOf(state_->step, places);
    places.prepend(stepPlace);
    lock.unlock();
    // The look may wait for its answer: never on the window's thread.
    const auto give = [state = state_, stall, stepPlace](const std::optional<Place> &dead) {
        std::lock_guard lock(state->mutex);
        state->found = {dead ? *dead : stepPlace, !dead, false};
        state->lookedFor = stall;
    };
    try {
        std::thread([give, places] { give(firstNotAnswering(places)); }).detach();
    } catch (const std::system_error &) {
        give(stepPlace);
    }
    return std::nullopt;
}

bool HeldRun::abandon()
{
    abandoned_ = true;
    HeldRuns &runs = heldRuns();
    std::lock_guard lock(runs.mutex);
    runs.runs.removeIf([](const auto &r) { return r->ended(); });
    if (ended_)
        return false;
    runs.runs << shared_from_this();
    return true;
}

std::shared_ptr<HeldRun> HeldRun::start(const QList<Place> &places, const QString &held, Gate seam,
                                        std::function<void(HeldRun &run, const Gate &gate)> work)
{
    auto run = std::make_shared<HeldRun>();
    run->state_ = std::make_shared<State>();
    run->state_->held = heldFolder(held);
    run->state_->places = places;
    std::thread([run, seam = std::move(seam), work = std::move(work)] {
        keepOwnFiles();
        stopStepsWhen(&run->abandoned_);
        {
            std::lock_guard lock(run->state_->mutex);
            run->state_->thread = pid_t(::gettid());
        }
        // Every step the work takes is first put here: once it is let go,
        // none is taken, also none a slow seam held up; until then each
        // says where the work is.
        const Gate gate = [&run, &seam](const QString &path) -> QString {
            if (run->abandoned_)
                return germanReason(ECANCELED);
            {
                std::lock_guard lock(run->state_->mutex);
                run->state_->step = QDir::cleanPath(path);
            }
            run->moved();
            const QString refused = seam ? seam(path) : QString();
            return run->abandoned_ ? germanReason(ECANCELED) : refused;
        };
        work(*run, gate);
        run->ended_ = true;
    }).detach();
    return run;
}

bool HeldRun::stillHeld(const QString &held)
{
    HeldRuns &runs = heldRuns();
    std::lock_guard lock(runs.mutex);
    runs.runs.removeIf([](const auto &r) { return r->ended(); });
    const QString folder = heldFolder(held);
    return std::any_of(runs.runs.begin(), runs.runs.end(),
                       [&](const auto &r) { return !folder.isEmpty() && r->state_->held == folder; });
}

HeldEnd runHeld(QWidget *owner, const HeldWindowTexts &texts, const std::shared_ptr<HeldRun> &run,
                std::chrono::milliseconds showAfter)
{
    // Until the window shows, nothing the user does reaches the program.
    const auto until = Clock::now() + showAfter;
    while (!run->ended() && Clock::now() < until) {
        QEventLoop().processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (run->ended())
        return {};
    HeldWindow window(owner, texts, run);
    window.show();
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (window.follow())
            loop.quit();
    });
    watch.start(100);
    loop.exec();
    watch.stop();
    window.hide();
    if (run->ended() || !run->abandon())
        return {};
    return {true, window.waitedOn, run->progress().note};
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
