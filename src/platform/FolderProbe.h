#pragma once
// Looks at places that may lie on a share whose server does not answer, or
// on a FUSE file system that hangs: a question such a file system has taken
// holds the asking thread in the kernel for ever, and no signal ends it. So
// each look runs on a thread of its own that nobody waits for longer than a
// moment, and a window never waits on a dead share.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <functional>

class QObject;

namespace rendal {

// How long a look waits for the file system's answer before it counts the
// place as not answering, counted from the moment the look's thread makes
// its request: a thread that a busy machine has not run yet has asked
// nothing, and its place has not failed to answer.
inline constexpr std::chrono::milliseconds AnswerWait{500};

// What a look found at a path.
struct PlaceLook {
    bool answered = false;  // the file system answered within the wait
    int error = 0;          // where the look failed: its errno (ENOENT: nothing stands there)
    bool folder = false;    // a folder, or a link to one
    bool file = false;      // a regular file, or a link to one
    bool readOnly = false;  // on a volume mounted read-only
    bool mayUse = false;    // this user may read it (a folder: list and enter it)
    bool mayWrite = false;  // this user may write it (a folder: make entries in it)
    // Answered, and a folder this user may enter.
    bool usableFolder() const { return answered && error == 0 && folder && mayUse; }
    // Answered, and this user may not use it.
    bool refused() const { return answered && (error == EACCES || (error == 0 && !mayUse)); }
};

// Looks at each path (the volume's statfs, then the entry itself and what
// this user may do there) on a thread of its own, and waits for each until
// its thread's request has had no answer for `wait`. A path whose earlier
// look still has no answer is not looked at again: it is waited for only
// until that look's request has waited as long. A thread that has made no
// request after three waits counts as not answering all the same, so that
// the caller waits at most four waits in all.
QList<PlaceLook> lookAt(const QStringList &paths, std::chrono::milliseconds wait = AnswerWait);
inline PlaceLook lookAt(const QString &path, std::chrono::milliseconds wait = AnswerWait)
{
    return lookAt(QStringList{path}, wait).value(0);
}

// One entry of a folder as a listing found it.
struct FolderEntry {
    QString name;
    bool folder = false;  // a folder, or a link to one; else a regular file
    qint64 size = 0;
    QDateTime modified;
};

// What a look found at a path, and, where it asked for them and the path is
// a folder this user may enter, the folder's entries: folders and regular
// files, hidden ones (a name beginning with ".") left out, in no order.
struct FolderListing {
    PlaceLook look;          // not answered: neither the look nor the entries came in time
    bool listed = false;     // the entries were read
    int error = 0;           // reading the entries failed: its errno
    QList<FolderEntry> entries;
};

// What an asynchronous look reads.
enum class LookFor { Place, Entries };

// For windows, which never wait: looks at `path` as lookAt does (with
// `Entries` also reading its entries) on the same threads, one per path
// still waiting for an answer, and hands what it found to `answer` on
// `receiver`'s thread through its event loop. Where the file system gave no
// answer for `wait` after the thread's request (reading entries: no answer
// to any of its questions for so long), `answer` gets a look that did not
// answer; so it does where the thread made no request within three waits.
// Returns at once; `answer` is called once, never after `receiver` is gone.
void lookLater(const QString &path, LookFor what, QObject *receiver,
               std::function<void(const FolderListing &)> answer, std::chrono::milliseconds wait = AnswerWait);

// Makes the folder `path` as lookLater looks at one: on a thread of its own
// (one per path still waiting for an answer), and `answer` hears on
// `receiver`'s thread what was found: made (`folder`), refused (`error`:
// EEXIST where a name stands there), or no answer within `wait`, in which
// case the folder may still come once the file system answers: `late`,
// where given, then hears what the making found at last, while `receiver`
// is still there.
void makeFolderLater(const QString &path, QObject *receiver, std::function<void(const PlaceLook &)> answer,
                     std::chrono::milliseconds wait = AnswerWait,
                     std::function<void(const PlaceLook &)> late = {});

// For tests: `hold` runs on the thread of every look and making started
// from now on, before the thread asks the system anything, as a machine too
// busy to run the thread holds it there. An empty one runs nothing.
void setBeforeLookHook(std::function<void(const QString &path)> hold);

// Runs `work` on a thread of its own and then `then` on `receiver`'s thread
// through its event loop, never after `receiver` is gone. For work that
// waits a bounded while (the drive list's probe): nothing waits for the thread.
void runLater(QObject *receiver, std::function<void()> work, std::function<void()> then);

// "Der Ordner "…" antwortet nicht" and why that may be, for the messages
// that name a place that did not answer; `what` names it in the inspector's
// words ("Der Fotoordner").
QString notAnsweringText(const QString &what, const QString &path);

} // namespace rendal
