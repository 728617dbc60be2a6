#pragma once
// A piece of work that reads or writes places that may stop answering (a
// share whose server goes down in its middle), run on a thread of its own
// while the window's thread waits in its event loop. The window stays
// usable: where the work has taken no step for a while, its window names the
// place the work waits on, and "Abbrechen" then lets the work go. A work let
// go takes no further step once its call returns, and ends in its own time,
// holding what it holds (a turn, a lock) until then; nobody waits for it,
// the program's end neither.
//
// Where the work needs the windows (a question to the user, the controls'
// contents), it asks the window's thread (onWindow) and waits for the answer.
#include "platform/Places.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace rendal {

// How long a work may take no step before its window names the place it waits on.
inline constexpr std::chrono::milliseconds StallWait{1000};

// The one gate under every system call that makes, writes, renames, removes
// or changes a file or folder: empty where the calling thread may take the
// step, else why not. A thread of a held run that its window let go takes no
// step any more; every other thread may. The path is where the step lands:
// a work that stops there is named by it.
QString heldStep(const QString &path);
// Whether the calling thread's run was let go: it makes, writes, renames and
// removes nothing more (heldStep refuses).
bool threadLetGo();
// Tells the calling thread's run where it reads now, so that a read that a
// place holds names that place.
void heldAt(const QString &path);

class HeldRun : public std::enable_shared_from_this<HeldRun> {
public:
    // Asked before each step the work takes ("may this path be made,
    // written, renamed, removed?"): empty where it may, else why not.
    using Gate = std::function<QString(const QString &path)>;
    struct Tag {};  // only start() makes one
    explicit HeldRun(Tag);

    // What onWindow throws where the window let the work go before it could
    // ask: the work ends there.
    struct LetGo {};

    // Signs of life from the work's thread: a step, bytes written (`done` of
    // `total`), what it is at now (a project's name, a progress text).
    void moved();
    void progressed(qint64 done, qint64 total);
    void note(const QString &text);
    // A progress window's bar: raised by `step` (the windows of the open,
    // the save and the documents count to ProgressDialog::Maximum).
    void advance(int step);

    // Runs `ask` on the window's thread and waits for it: a question to the
    // user, or a look at the windows. It is no silence: the window names no
    // place meanwhile. Throws LetGo where the window let the work go.
    template <class F>
    auto onWindow(F &&ask) -> std::invoke_result_t<F &>
    {
        using R = std::invoke_result_t<F &>;
        if constexpr (std::is_void_v<R>) {
            askWindow([&] { ask(); });
        } else {
            std::optional<R> answer;
            askWindow([&] { answer.emplace(ask()); });
            return std::move(*answer);
        }
    }

    // Set by the window's "Abbrechen": the work stops after the step in hand.
    const std::atomic<bool> &cancelFlag() const { return cancel_; }
    // Set once the window let the work go: it takes no further step.
    const std::atomic<bool> &letGoFlag() const { return letGo_; }

    // The window's side.
    void requestCancel() { cancel_ = true; }
    bool cancelled() const { return cancel_; }
    bool ended() const { return ended_; }
    struct Progress {
        QString note;
        qint64 done = 0, total = 0;
        int raised = 0;  // what advance() added up
    };
    Progress progress();
    // The places the work reads and writes from now on, named where it
    // waits there: a work of several pieces names the piece's own.
    void setPlaces(const QList<Place> &places);
    // Where the work has taken no step for StallWait: the place it waits on,
    // once a look at the places (off the window's thread, the place of its
    // last step first) has come back: one that does not answer, else the
    // place of its last step. `answers`: that place answered the look;
    // `flushing`: the work waits for written data to reach the device.
    // `folder`: the folder the flush writes to (else that of the last step).
    struct Waiting {
        Place place;
        bool answers = false;
        bool flushing = false;
        QString folder;
    };
    std::optional<Waiting> waiting();
    // Lets the work go; false where it ended meanwhile.
    bool letGo();
    // What the work threw, where it ended so (LetGo never counts).
    std::exception_ptr failure() const { return failure_; }

    // Starts `work` on a thread of its own, with open files of its own
    // (keepOwnFiles). `places`: where it reads and writes, named when it
    // waits there (a step elsewhere is named by its own folder); `held`: the
    // folder whose turn or lock it takes, held by its path for the work's
    // whole length (HeldFolder adds what it is once the work has taken it),
    // or empty; `seam`: the caller's own, asked behind the gate the work gets.
    static std::shared_ptr<HeldRun> start(const QList<Place> &places, const QString &held, Gate seam,
                                          std::function<void(HeldRun &run, const Gate &gate)> work);
    // Whether a work this program let go still holds the folder `held`, by
    // its path alone: asks the file system nothing, for the window's thread.
    static bool stillHeld(const QString &held);
    // Where a work this program let go still holds the folder `folder`: the
    // place it waits on. The folder is known by what it is (a link to a
    // held folder leads to it), so this looks at it: never on the window's
    // thread.
    static std::optional<Place> holderOf(const QString &folder);
    // The run of the calling thread, or null.
    static HeldRun *current();

    // A thread that works for `run` beside its own (a flush pool's), for as
    // long as this lives on it: it passes the run's one gate, so that it
    // takes no step once the run is let go, its steps are the run's, and
    // what it waits on is what the run waits on. Nothing where `run` is null.
    class Helper {
    public:
        explicit Helper(HeldRun *run);
        ~Helper();
        Helper(const Helper &) = delete;
        Helper &operator=(const Helper &) = delete;

    private:
        HeldRun *run_;
        HeldRun *before_;
    };

    // Who is told of the run's answers on the window's thread: called from
    // the work's thread whenever a question waits or the work ended. Set by
    // the loop that waits for the work; empty while none waits.
    void setWake(std::function<void()> wake);
    // Runs the questions that wait (on the window's thread).
    void answerQuestions();

private:
    friend QString heldStep(const QString &path);
    friend void heldAt(const QString &path);
    friend class HeldFolder;
    void askWindow(const std::function<void()> &ask);
    void wakeWindow();
    void stepTo(const QString &path);
    // A folder by what it is: its device and inode, where it stands.
    struct Identity {
        bool known = false;
        quint64 device = 0, inode = 0;
        bool operator==(const Identity &) const = default;
    };
    static Identity identify(const QString &folder);
    quint64 hold(const QString &folder);
    void identifyHeld(quint64 id, const QString &folder);
    void releaseHeld(quint64 id);
    bool holds(const QString &folder, const Identity &identity);
    Place waitsOn();

    struct State;
    std::shared_ptr<State> state_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> letGo_{false};
    std::atomic<bool> ended_{false};
    std::exception_ptr failure_;
};

// A folder the calling thread's run takes for as long as this lives (a
// project whose lock it took, a folder whose turn it holds): where its
// window lets the work go meanwhile, an action there is told that it still
// waits (HeldRun::holderOf). Known by what it is where it stands, so that a
// link to it leads to it too, and by its path where it does not stand yet.
// Nothing where the thread is no held run's.
class HeldFolder {
public:
    explicit HeldFolder(const QString &folder);
    ~HeldFolder();
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;

private:
    HeldRun *run_ = nullptr;
    quint64 id_ = 0;
};

// Runs `ask` on the window's thread: at once where the calling thread is no
// held work's, else through its run (HeldRun::onWindow, which throws LetGo
// where the window let the work go).
template <class F>
auto onWindowThread(F &&ask) -> std::invoke_result_t<F &>
{
    if (HeldRun *run = HeldRun::current())
        return run->onWindow(ask);
    return ask();
}

// How a held work ended.
struct HeldEnd {
    bool letGo = false;  // the window let it go while it waited on `waitedOn`
    Place waitedOn;
    QString note;            // what it was at then
};

// The window of a held work, as the loop that waits for it sees it.
class HeldView {
public:
    virtual ~HeldView() = default;
    // Shows the window, application-modal: nothing else takes the user's input meanwhile.
    virtual void openView() = 0;
    virtual void closeView() = 0;
    // Shows what the work does now; true once the window is to close: the
    // work ended, or it was cancelled where it may be let go. `waitedOn`
    // then names the place it waited on.
    virtual bool follow(HeldRun &run, Place *waitedOn) = 0;
};

// Waits in the window's thread's event loop while `run` works, showing
// `view` from the start or, with `showAfter`, only once the work has not
// ended by then (until then the program takes no input). Questions of the
// work are answered meanwhile. Where the view closes before the work ended,
// the work is let go. Never rethrows what the work threw (failure()).
// `until`, where given, ends the wait as the work's end does: a work of
// several pieces is waited for one piece at a time.
HeldEnd waitHeld(HeldView &view, const std::shared_ptr<HeldRun> &run,
                 std::chrono::milliseconds showAfter = std::chrono::milliseconds(0),
                 const std::function<bool()> &until = {});

// Starts `work` as a held run and waits for it with `view` (waitHeld);
// rethrows what the work threw where it ended so.
HeldEnd runHeldWork(HeldView &view, const QList<Place> &places, const QString &held,
                    std::function<void(HeldRun &run)> work,
                    std::chrono::milliseconds showAfter = std::chrono::milliseconds(0));

} // namespace rendal
