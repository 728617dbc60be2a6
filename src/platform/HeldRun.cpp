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
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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
    // The folders the work holds, each as it was taken.
    struct Held {
        quint64 id;
        QString path;
        Identity identity;
    };
    QList<Held> held;
    quint64 lastHeld = 0;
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
    std::vector<pid_t> helpers;  // threads that work for it beside it (Helper)
    // Where the window let the work go: what it waited on then, and the
    // stall it was in (a step since begins another).
    Place letGoAt;
    int letGoIn = -1;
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
// closely. A step elsewhere (a folder a journal or a mark names, the source
// of a copy) is named by its own folder; a work that took no step yet by its
// first place.
Place placeOf(const QString &path, const QList<Place> &places)
{
    if (path.isEmpty())
        return places.value(0);
    Place best = Place::folder(rendal::places::Folder, QFileInfo(path).path());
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

// What waitingIn says of a thread that runs, or waits only for a core.
constexpr long Running = -2;

// The system call a thread waits in (Running, or -1 where it waits outside
// one or cannot be told), and its first argument.
struct Call {
    long number = -1;
    qulonglong first = 0;
};

Call waitingIn(pid_t thread)
{
    QFile file(QStringLiteral("/proc/self/task/%1/syscall").arg(thread));
    if (thread <= 0 || !file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = file.readLine().trimmed().split(' ');
    if (fields.value(0) == "running")
        return {Running};
    Call call;
    bool isNumber = false;
    call.number = fields.value(0).toLong(&isNumber);
    if (!isNumber)
        return {};
    call.first = fields.value(1).toULongLong(nullptr, 16);
    return call;
}

// Whether the thread waits for data it wrote to reach the device: a flush
// of a slow stick takes a while without a step.
bool flushing(const Call &call)
{
    return call.number == SYS_syncfs || call.number == SYS_fsync || call.number == SYS_fdatasync ||
           call.number == SYS_sync;
}

// Whether the thread sleeps for a time of its own (another program's lock is
// waited for so): it waits on no place.
bool sleeping(const Call &call)
{
    return call.number == SYS_nanosleep || call.number == SYS_clock_nanosleep;
}

// The folder a thread's flush `call` writes to, as its table of open files
// says without asking the file system: the folder it flushes (a whole
// volume's flush is asked through a folder on it), or the one the file it
// flushes lies in. Empty where that cannot be told.
QString flushedFolder(pid_t thread, const Call &call)
{
    if (call.number == SYS_sync)
        return {};
    const QString task = QStringLiteral("/proc/self/task/%1/").arg(thread);
    const QString fd = QString::number(call.first);
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(task + "fd/" + fd).constData(), target, sizeof target);
    if (n <= 0 || n >= ssize_t(sizeof target) || target[0] != '/')
        return {};
    const QString path = QFile::decodeName(QByteArray(target, int(n)));
    QFile info(task + "fdinfo/" + fd);
    bool folder = call.number == SYS_syncfs;
    if (info.open(QIODevice::ReadOnly))
        for (const QByteArray &line : info.readAll().split('\n'))
            if (line.startsWith("flags:"))
                folder = folder || (line.mid(6).trimmed().toUInt(nullptr, 8) & O_DIRECTORY) != 0;
    return folder ? path : QFileInfo(path).path();
}

} // namespace

QString heldStep(const QString &path)
{
    HeldRun *run = threadsRun;
    if (!run)
        return {};
    if (run->letGo_)
        return germanReason(ECANCELED);
    run->stepTo(path);
    return {};
}

bool threadLetGo()
{
    return threadsRun && threadsRun->letGoFlag();
}

void heldAt(const QString &path)
{
    if (HeldRun *run = threadsRun)
        run->stepTo(path);
}

HeldFolder::HeldFolder(const QString &folder)
{
    if ((run_ = threadsRun)) {
        id_ = run_->hold(folder);
        run_->identifyHeld(id_, folder);
    }
}

HeldFolder::~HeldFolder()
{
    if (run_)
        run_->releaseHeld(id_);
}

HeldRun::Helper::Helper(HeldRun *run) : run_(run), before_(threadsRun)
{
    if (!run_)
        return;
    threadsRun = run_;
    std::lock_guard lock(run_->state_->mutex);
    run_->state_->helpers.push_back(pid_t(::gettid()));
}

HeldRun::Helper::~Helper()
{
    if (!run_)
        return;
    {
        std::lock_guard lock(run_->state_->mutex);
        auto &helpers = run_->state_->helpers;
        helpers.erase(std::remove(helpers.begin(), helpers.end(), pid_t(::gettid())), helpers.end());
    }
    threadsRun = before_;
}

HeldRun::HeldRun(Tag) : state_(std::make_shared<State>()) {}

HeldRun::Identity HeldRun::identify(const QString &folder)
{
    struct stat st {};
    if (folder.isEmpty() || ::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return {};
    return {true, quint64(st.st_dev), quint64(st.st_ino)};
}

quint64 HeldRun::hold(const QString &folder)
{
    std::lock_guard lock(state_->mutex);
    state_->held.append({++state_->lastHeld, heldFolder(folder), {}});
    return state_->lastHeld;
}

void HeldRun::identifyHeld(quint64 id, const QString &folder)
{
    // Where it does not answer, the work is named by it meanwhile.
    heldAt(folder);
    const Identity identity = identify(heldFolder(folder));
    std::lock_guard lock(state_->mutex);
    for (State::Held &h : state_->held)
        if (h.id == id)
            h.identity = identity;
}

void HeldRun::releaseHeld(quint64 id)
{
    std::lock_guard lock(state_->mutex);
    state_->held.removeIf([id](const State::Held &h) { return h.id == id; });
}

bool HeldRun::holds(const QString &folder, const Identity &identity)
{
    std::lock_guard lock(state_->mutex);
    return std::any_of(state_->held.begin(), state_->held.end(), [&](const State::Held &h) {
        return h.path == folder || (identity.known && h.identity == identity);
    });
}

Place HeldRun::waitsOn()
{
    std::lock_guard lock(state_->mutex);
    if (state_->letGoIn == state_->stall && !state_->letGoAt.path.isEmpty())
        return state_->letGoAt;
    return placeOf(state_->step, state_->places);
}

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
        if (letGo_)
            throw LetGo{};
        state_->questions.push_back(question);
        ++state_->asking;
    }
    wakeWindow();
    {
        std::unique_lock lock(state_->mutex);
        state_->answered.wait(lock, [&] { return question->done || (letGo_ && !question->taken); });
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
            if (state_->questions.empty() || letGo_)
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
    // A thread that runs, computing or only waiting for a core on a busy
    // machine, waits on no place; nor does one asleep for a time of its own.
    const Call call = waitingIn(state_->thread);
    if (call.number == Running || sleeping(call))
        return std::nullopt;
    const int stall = state_->stall;
    if (state_->lookedFor == stall) {
        Waiting found = state_->found;
        // A flush pool's threads flush for the work, which waits for them.
        pid_t flusher = flushing(call) ? state_->thread : 0;
        Call flush = call;
        for (const pid_t helper : state_->helpers)
            if (!flusher && flushing(flush = waitingIn(helper)))
                flusher = helper;
        found.flushing = flusher != 0;
        if (found.flushing)
            found.folder = flushedFolder(flusher, flush);
        if (found.folder.isEmpty())
            found.folder = state_->step.isEmpty() ? found.place.shown : QFileInfo(state_->step).path();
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
        state->found = {dead ? *dead : stepPlace, !dead, false, QString()};
        state->lookedFor = stall;
    };
    try {
        std::thread([give, places] { give(firstNotAnswering(places)); }).detach();
    } catch (const std::system_error &) {
        give(stepPlace);
    }
    return std::nullopt;
}

bool HeldRun::letGo()
{
    {
        std::lock_guard lock(state_->mutex);
        letGo_ = true;
        // What its window named, as long as it takes no step.
        state_->letGoIn = state_->stall;
        state_->letGoAt = state_->lookedFor == state_->stall ? state_->found.place
                                                             : placeOf(state_->step, state_->places);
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
    run->state_->places = places;
    // Held by its path alone: looked at here, a folder on a share that does
    // not answer would hold the work before its own looks could refuse it.
    if (!held.isEmpty())
        run->hold(held);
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
            return run->letGo_ ? germanReason(ECANCELED) : refused;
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
    const QString folder = heldFolder(held);
    HeldRuns &runs = heldRuns();
    std::lock_guard lock(runs.mutex);
    runs.runs.removeIf([](const auto &r) { return r->ended(); });
    return !folder.isEmpty() &&
           std::any_of(runs.runs.begin(), runs.runs.end(), [&](const auto &r) { return r->holds(folder, {}); });
}

std::optional<Place> HeldRun::holderOf(const QString &folder)
{
    const QString path = heldFolder(folder);
    HeldRuns &runs = heldRuns();
    {
        std::lock_guard lock(runs.mutex);
        runs.runs.removeIf([](const auto &r) { return r->ended(); });
        // Nothing let go: nothing to look at.
        if (path.isEmpty() || runs.runs.isEmpty())
            return std::nullopt;
    }
    const Identity identity = identify(path);
    std::lock_guard lock(runs.mutex);
    for (const auto &r : std::as_const(runs.runs))
        if (!r->ended() && r->holds(path, identity))
            return r->waitsOn();
    return std::nullopt;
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
    if (settled() || !run->letGo())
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
    if (!end.letGo && run->failure())
        std::rethrow_exception(run->failure());
    return end;
}

} // namespace rendal
