#pragma once
// A piece of work that reads or writes places that may stop answering (a
// share whose server goes down in its middle), run on a thread of its own
// while an application-modal window waits for it. The window stays usable:
// where the work has taken no step for a while, it names the place the work
// waits on, and "Abbrechen" then lets the work go. A work let go takes no
// further step once its call returns, and ends in its own time, holding what
// it holds (a turn, a lock) until then; nobody waits for it, the program's
// end neither.
#include "platform/Places.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace rendal {

// How long a work may take no step before its window names the place it waits on.
inline constexpr std::chrono::milliseconds StallWait{1000};

// What a work and its window share. The work's thread may outlive the
// window and the program's end: it holds this, nothing of the window.
class HeldRun : public std::enable_shared_from_this<HeldRun> {
public:
    // Asked before each step the work takes ("may this path be made,
    // written, renamed, removed?"): empty where it may, else why not.
    using Gate = std::function<QString(const QString &path)>;

    // Signs of life from the work's thread: a step, bytes written (`done` of
    // `total`), what it is at now (a project's name).
    void moved();
    void progressed(qint64 done, qint64 total);
    void note(const QString &text);

    // Set by the window's "Abbrechen": the work stops after the step in hand.
    const std::atomic<bool> &cancelFlag() const { return cancel_; }
    // Set once the window let the work go: it takes no further step.
    const std::atomic<bool> &abandonedFlag() const { return abandoned_; }

    // The window's side.
    void requestCancel() { cancel_ = true; }
    bool cancelled() const { return cancel_; }
    bool ended() const { return ended_; }
    struct Progress {
        QString note;
        qint64 done = 0, total = 0;
    };
    Progress progress();
    // Where the work has taken no step for StallWait: the place it waits on,
    // once a look at the places (off the window's thread, the place of its
    // last step first) has come back: one that does not answer, else the
    // place of its last step. `answers`: that place answered the look;
    // `flushing`: the work waits for written data to reach the device.
    struct Waiting {
        Place place;
        bool answers = false;
        bool flushing = false;
    };
    std::optional<Waiting> waiting();
    // Lets the work go; false where it ended meanwhile.
    bool abandon();

    // Starts `work` on a thread of its own, with open files of its own
    // (keepOwnFiles). `places`: where it reads and writes, named when it
    // waits there; `held`: the folder whose turn it takes (stillHeld), or
    // empty; `seam`: the caller's own, asked behind the gate the work gets.
    static std::shared_ptr<HeldRun> start(const QList<Place> &places, const QString &held, Gate seam,
                                          std::function<void(HeldRun &run, const Gate &gate)> work);
    // Whether a work this program let go still runs in the folder `held`.
    static bool stillHeld(const QString &held);

private:
    struct State;
    std::shared_ptr<State> state_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> abandoned_{false};
    std::atomic<bool> ended_{false};
};

// How a work run by runHeld ended.
struct HeldEnd {
    bool abandoned = false;  // the window let it go while it waited on `waitedOn`
    Place waitedOn;
    QString note;            // what it was at then
};

// How the window of runHeld speaks.
struct HeldWindowTexts {
    QString caption;
    QString starting;                        // before the first note
    QString noted = QStringLiteral("%1");    // a note, as shown
    QString flushing = QStringLiteral("Die Daten werden auf den Datenträger geschrieben ...");
};

// Runs `run`'s work while an application-modal window shows its notes and a
// bar, from the start or, with `showAfter`, only once the work has not ended
// by then (until then the program takes no input). "Abbrechen", Escape and
// the window's close box set the cancel flag. Where the work has taken no
// step for StallWait, the window names the place it waits on; once
// cancelled, it waits only while the work keeps taking steps, and otherwise
// closes and lets the work go.
HeldEnd runHeld(QWidget *owner, const HeldWindowTexts &texts, const std::shared_ptr<HeldRun> &run,
                std::chrono::milliseconds showAfter = std::chrono::milliseconds(0));

// Writes a finished document as a held run (for word::DocxWord::setWriter):
// where it takes longer than a moment, a window shows and, once the folder
// stops answering, names it and lets the write go on "Abbrechen"; the
// unfinished file then stays, and no further step is taken there.
// `owner` gives the window the window belongs to at that moment.
std::function<void(const QString &path, const QByteArray &bytes)> heldDocumentWriter(std::function<QWidget *()> owner);

} // namespace rendal
