#include "platform/HeldRun.h"

#include "platform/Shell.h"
#include "platform/ThreadFiles.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

namespace rendal {

using Clock = std::chrono::steady_clock;

namespace {

// A question of the work to the window's thread.
struct Question {
    std::function<void()> ask;
    bool taken = false;  // the window's thread runs it
    bool done = false;
    std::exception_ptr failure;
};

// The run whose thread this is.
thread_local HeldRun *threadsRun = nullptr;

} // namespace

struct HeldRun::State {
    QString held;
    QList<Place> places;
    std::mutex mutex;
    std::condition_variable answered;
    Progress progress;
    QString step;  // the path of the last step put to the gate
    Clock::time_point moved = Clock::now();
    int stall = 0;        // counts the stalls: a step after one begins the next
    int lookingFor = -1;  // the stall whose look was started
    int lookedFor = -1;   // the stall whose look has come back
    Waiting found;
    pid_t thread = 0;  // the work's thread, for what it waits on
    std::deque<std::shared_ptr<Question>> questions;
    int asking = 0;  // questions with the window: no silence of a place
    std::function<void()> wake;
};

namespace {

// The runs let go, or running without a window, whose threads have not ended
// yet. Made once and never destroyed: a thread may still wait at the
// program's end.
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

} // namespace

QString heldStep(const QString &path)
{
    HeldRun *run = threadsRun;
    if (!run)
        return {};
    if (run->abandoned_)
        return germanReason(ECANCELED);
    run->stepTo(path);
    return {};
}

bool stepsStopped()
{
    return threadsRun && threadsRun->abandonedFlag();
}

void heldAt(const QString &path)
{
    if (HeldRun *run = threadsRun)
        run->stepTo(path);
}

HeldRun::HeldRun(Tag) : state_(std::make_shared<State>()) {}

HeldRun *HeldRun::current()
{
    return threadsRun;
}

void HeldRun::stepTo(const QString &path)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->step = QDir::cleanPath(path);
    }
    moved();
}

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

void HeldRun::advance(int step)
{
    {
        std::lock_guard lock(state_->mutex);
        state_->progress.raised += step;
    }
    moved();
}

HeldRun::Progress HeldRun::progress()
{
    std::lock_guard lock(state_->mutex);
    return state_->progress;
}

void HeldRun::setPlaces(const QList<Place> &places)
{
    std::lock_guard lock(state_->mutex);
    state_->places = places;
}

void HeldRun::setWake(std::function<void()> wake)
{
    std::lock_guard lock(state_->mutex);
    state_->wake = std::move(wake);
}

void HeldRun::wakeWindow()
{
    // Under the lock: the waiting loop takes its wake back before it goes.
    std::lock_guard lock(state_->mutex);
    if (state_->wake)
        state_->wake();
}

void HeldRun::askWindow(const std::function<void()> &ask)
{
    auto question = std::make_shared<Question>();
    question->ask = ask;
    {
        std::lock_guard lock(state_->mutex);
        if (abandoned_)
            throw LetGo{};
        state_->questions.push_back(question);
        ++state_->asking;
    }
    wakeWindow();
    {
        std::unique_lock lock(state_->mutex);
        state_->answered.wait(lock, [&] { return question->done || (abandoned_ && !question->taken); });
        --state_->asking;
        state_->moved = Clock::now();
        if (!question->done)
            throw LetGo{};
    }
    if (question->failure)
        std::rethrow_exception(question->failure);
}

void HeldRun::answerQuestions()
{
    for (;;) {
        std::shared_ptr<Question> question;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->questions.empty() || abandoned_)
                return;
            question = state_->questions.front();
            state_->questions.pop_front();
            question->taken = true;
        }
        try {
            question->ask();
        } catch (...) {
            question->failure = std::current_exception();
        }
        {
            std::lock_guard lock(state_->mutex);
            question->done = true;
        }
        state_->answered.notify_all();
    }
}

std::optional<HeldRun::Waiting> HeldRun::waiting()
{
    std::unique_lock lock(state_->mutex);
    if (state_->asking > 0 || Clock::now() - state_->moved < StallWait)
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
    {
        std::lock_guard lock(state_->mutex);
        abandoned_ = true;
    }
    state_->answered.notify_all();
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
    auto run = std::make_shared<HeldRun>(Tag{});
    run->state_->held = heldFolder(held);
    run->state_->places = places;
    std::thread([run, seam = std::move(seam), work = std::move(work)] {
        keepOwnFiles();
        threadsRun = run.get();
        {
            std::lock_guard lock(run->state_->mutex);
            run->state_->thread = pid_t(::gettid());
        }
        // Every step the work takes is first put here: once it is let go,
        // none is taken, also none a slow seam held up; until then each
        // says where the work is.
        const Gate gate = [&run, &seam](const QString &path) -> QString {
            const QString stopped = heldStep(path);
            if (!stopped.isEmpty())
                return stopped;
            const QString refused = seam ? seam(path) : QString();
            return run->abandoned_ ? germanReason(ECANCELED) : refused;
        };
        try {
            work(*run, gate);
        } catch (const LetGo &) {
        } catch (...) {
            run->failure_ = std::current_exception();
        }
        threadsRun = nullptr;
        run->ended_ = true;
        run->state_->answered.notify_all();
        run->wakeWindow();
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

HeldEnd waitHeld(HeldView &view, const std::shared_ptr<HeldRun> &run, std::chrono::milliseconds showAfter,
                 const std::function<bool()> &until)
{
    QEventLoop loop;
    QObject watcher;  // the posted answers die with it
    bool opened = false, closing = false;
    Place waitedOn;
    const auto settled = [&] { return run->ended() || (until && until()); };
    const auto check = [&] {
        run->answerQuestions();
        if (settled() || (opened && view.follow(*run, &waitedOn))) {
            closing = true;
            loop.quit();
        }
    };
    run->setWake([&watcher, &check] { QMetaObject::invokeMethod(&watcher, check, Qt::QueuedConnection); });
    const auto noWake = qScopeGuard([&run] { run->setWake({}); });
    // Questions asked and an end reached before the wake was set.
    QMetaObject::invokeMethod(&watcher, check, Qt::QueuedConnection);
    // Until the window shows, nothing the user does reaches the program.
    if (showAfter.count() > 0) {
        QTimer showing;
        showing.setSingleShot(true);
        QObject::connect(&showing, &QTimer::timeout, &loop, &QEventLoop::quit);
        showing.start(showAfter);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!settled()) {
        view.openView();
        opened = true;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &loop, check);
        watch.start(100);
        QMetaObject::invokeMethod(&watcher, check, Qt::QueuedConnection);
        while (!closing)
            loop.exec();
        watch.stop();
        view.closeView();
    }
    run->setWake({});
    if (settled() || !run->abandon())
        return {};
    return {true, waitedOn, run->progress().note};
}

HeldEnd runHeldWork(HeldView &view, const QList<Place> &places, const QString &held,
                    std::function<void(HeldRun &run)> work, std::chrono::milliseconds showAfter)
{
    const auto run = HeldRun::start(places, held, {}, [work = std::move(work)](HeldRun &run, const HeldRun::Gate &) {
        work(run);
    });
    const HeldEnd end = waitHeld(view, run, showAfter);
    if (!end.abandoned && run->failure())
        std::rethrow_exception(run->failure());
    return end;
}

} // namespace rendal
