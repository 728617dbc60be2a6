#include "platform/FolderProbe.h"

#include "platform/Places.h"
#include "platform/ThreadFiles.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace rendal {
namespace {

using Clock = std::chrono::steady_clock;

// How long a look's thread may take to make its first request, in waits,
// before the look counts as not answering all the same. A new thread waits
// its turn for milliseconds, tens at most, on a machine that runs three
// times as much work as it has cores. One that has not run after three
// waits (1.5 s at the program's wait) stands behind a machine that hardly
// runs its window either, and a window that waits on it must come back: a
// look that made its request just before that still gets its whole wait, so
// a window waits at most four waits (2 s) in all.
constexpr int StartWaits = 3;

// What one thread found at one path, given on the thread under the looks'
// lock. A window's asynchronous looks hear of it through `heard`.
struct Answer {
    bool given = false;          // the look's answer came
    PlaceLook look;
    bool entriesWanted = false;  // someone waits for the entries too
    bool done = false;           // the thread took its last step
    bool listed = false;
    int listError = 0;
    QList<FolderEntry> entries;
    // When the thread made its latest request of the file system, or took
    // the answer to one: a listing of a large folder on a slow share takes
    // long, but answers all the while. Zero until its first request: a
    // thread the system has not run yet has asked nothing.
    std::atomic<Clock::rep> lastSign{0};
    std::vector<std::function<void()>> heard;
    void sign() { lastSign = std::max<Clock::rep>(Clock::now().time_since_epoch().count(), 1); }
};

// When a look waited on since `asked` counts as not answering: `wait` after
// its thread's latest sign, or, where the thread has made no request yet,
// StartWaits waits after the asking. A place counts as not answering only
// where its own request has waited, never because its thread had no turn.
Clock::time_point givesUpAt(const Answer &answer, Clock::time_point asked, std::chrono::milliseconds wait)
{
    const Clock::rep sign = answer.lastSign.load();
    return sign == 0 ? asked + StartWaits * wait : Clock::time_point(Clock::duration(sign)) + wait;
}

// The looks still without an answer, one per path, so that a place that
// hangs holds one thread however often it is looked at. Made once and never
// destroyed: a thread may still be waiting at the program's end, and the
// program ends without waiting for it.
struct OpenLooks {
    std::mutex mutex;
    std::condition_variable answered;
    std::map<std::string, std::shared_ptr<Answer>> pending;
    // The same for the folders being made: a share that holds the making of
    // one holds one thread for it, however often it is asked again.
    std::map<std::string, std::shared_ptr<Answer>> making;
    // Run on every look's thread before it asks anything (setBeforeLookHook).
    std::function<void(const QString &)> beforeRequest;
};

OpenLooks &openLooks()
{
    static OpenLooks *looks = new OpenLooks;
    return *looks;
}

// `answer` hears of every answer of the file system.
PlaceLook look(const char *path, Answer &answer)
{
    PlaceLook found;
    found.answered = true;
    struct statvfs volume {};
    struct stat entry {};
    // The volume first, as every program asks a volume whether it is ready;
    // then the entry, which asks the file system for every name on the way.
    found.error = ::statvfs(path, &volume) == 0 ? 0 : errno;
    answer.sign();
    if (found.error == 0) {
        found.error = ::stat(path, &entry) == 0 ? 0 : errno;
        answer.sign();
    }
    if (found.error != 0)
        return found;
    found.folder = S_ISDIR(entry.st_mode);
    found.file = S_ISREG(entry.st_mode);
    found.readOnly = volume.f_flag & ST_RDONLY;
    // A FUSE mount of another user without "allow_other" answers statfs, and
    // refuses everything else.
    found.mayUse = ::access(path, found.folder ? R_OK | X_OK : R_OK) == 0;
    answer.sign();
    found.mayWrite = ::access(path, W_OK) == 0;
    return found;
}

// The folders and regular files in `path`, each asked for by itself so that
// a link counts as what it leads to; `answer` hears of every answer.
int readEntries(const char *path, Answer &answer, QList<FolderEntry> &entries)
{
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent *e = ::readdir(dir);
        answer.sign();
        if (!e) {
            error = errno;
            break;
        }
        if (e->d_name[0] == '.')
            continue;
        struct stat st {};
        const bool found = ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0;
        answer.sign();
        if (!found || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)))
            continue;  // a link to nothing, a device, a socket
        FolderEntry entry;
        entry.name = QFile::decodeName(e->d_name);
        entry.folder = S_ISDIR(st.st_mode);
        entry.size = st.st_size;
        entry.modified = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
        entries << entry;
    }
    ::closedir(dir);
    return error;
}

// Makes the folder `path`: what a look of it would say, made or not.
PlaceLook make(const char *path)
{
    PlaceLook made;
    made.answered = true;
    if (::mkdir(path, 0777) != 0) {
        made.error = errno;
        return made;
    }
    made.folder = made.mayUse = made.mayWrite = true;
    return made;
}

enum class Task { Look, Make };

std::map<std::string, std::shared_ptr<Answer>> &openOnes(OpenLooks &looks, Task task)
{
    return task == Task::Make ? looks.making : looks.pending;
}

// The thread's last step: the path may be asked afresh.
void finish(OpenLooks &looks, Task task, const std::string &path, const std::shared_ptr<Answer> &answer)
{
    answer->done = true;
    auto &open = openOnes(looks, task);
    if (auto it = open.find(path); it != open.end() && it->second == answer)
        open.erase(it);
}

// Looks at `path` (or makes it) on a detached thread, and reads its entries
// where they are wanted by the time the look answers; the answers come in
// `answer` under the looks' lock. False when no thread could be started.
bool startLook(Task task, const std::string &path, const std::shared_ptr<Answer> &answer)
{
    OpenLooks *looks = &openLooks();
    try {
        // The thread takes plain copies only: it may outlive every object of the program.
        std::thread([looks, task, answer, path] {
            std::function<void(const QString &)> hold;
            {
                std::lock_guard lock(looks->mutex);
                hold = looks->beforeRequest;
            }
            if (hold)
                hold(QFile::decodeName(path.c_str()));
            // A question a file system has taken and never answers cannot be
            // broken off, not even at the program's end. So the thread first
            // lets go of the program's open files, its window's connection
            // among them: they close when the program ends, whatever the
            // file system does. It keeps the event loops' wake-up counters,
            // through which its answer wakes the window.
            keepOwnFiles();
            // From here the look's own request waits: whoever waits for its
            // answer counts from now, and hears so.
            std::vector<std::function<void()>> tell;
            {
                std::lock_guard lock(looks->mutex);
                answer->sign();
                tell = answer->heard;
                looks->answered.notify_all();
            }
            for (const auto &t : tell)
                t();
            const PlaceLook found = task == Task::Make ? make(path.c_str()) : look(path.c_str(), *answer);
            bool list = false;
            {
                std::lock_guard lock(looks->mutex);
                answer->look = found;
                answer->given = true;
                answer->sign();
                list = task == Task::Look && answer->entriesWanted && found.usableFolder();
                if (!list)
                    finish(*looks, task, path, answer);
                tell = answer->heard;  // told once the lock is let go
                looks->answered.notify_all();
            }
            for (const auto &t : tell)
                t();
            if (!list)
                return;
            QList<FolderEntry> entries;
            const int error = readEntries(path.c_str(), *answer, entries);
            {
                std::lock_guard lock(looks->mutex);
                answer->listed = true;
                answer->listError = error;
                answer->entries = std::move(entries);
                finish(*looks, Task::Look, path, answer);
                tell = answer->heard;  // told once the lock is let go
            }
            for (const auto &t : tell)
                t();
        }).detach();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

// The answer to `path`: the one still pending, else a new look (or making)
// started. Called with the looks' lock held. Null where no thread could be
// started.
std::shared_ptr<Answer> answerFor(OpenLooks &looks, const QString &p, bool entries, Task task = Task::Look)
{
    const std::string path = QFile::encodeName(p).toStdString();
    auto &open = openOnes(looks, task);
    // A place still holding an earlier look is not asked again.
    if (auto it = open.find(path); it != open.end()) {
        it->second->entriesWanted = it->second->entriesWanted || entries;
        return it->second;
    }
    auto answer = std::make_shared<Answer>();
    answer->entriesWanted = entries;
    if (p.isEmpty()) {
        answer->given = answer->done = true;  // no place: nothing stands there
        answer->look.answered = true;
        answer->look.error = ENOENT;
        return answer;
    }
    open[path] = answer;
    if (!startLook(task, path, answer)) {
        open.erase(path);
        return nullptr;  // not looked at: counted as not answering
    }
    return answer;
}

// Where a window's asynchronous answer goes: a child of the window, gone
// with it. Threads reach it only through its slot, which it empties as it goes.
class Mailbox;
struct MailSlot {
    std::mutex mutex;
    Mailbox *box = nullptr;
};

class Mailbox : public QObject {
public:
    explicit Mailbox(QObject *receiver) : QObject(receiver), slot(std::make_shared<MailSlot>())
    {
        slot->box = this;
    }
    ~Mailbox() override
    {
        std::lock_guard lock(slot->mutex);
        slot->box = nullptr;
    }
    // From any thread: `arrived` runs on the receiver's thread, if it is still there.
    static void post(const std::shared_ptr<MailSlot> &slot, std::function<void(Mailbox *)> arrived)
    {
        std::lock_guard lock(slot->mutex);
        if (Mailbox *box = slot->box)
            QMetaObject::invokeMethod(box, [box, arrived] { arrived(box); }, Qt::QueuedConnection);
    }
    std::shared_ptr<MailSlot> slot;
};

// One window's wait for one answer. Where `late` is given, a wait that ran
// out stays for the answer that comes after it.
class LookMailbox : public Mailbox {
public:
    LookMailbox(QObject *receiver, const std::shared_ptr<Answer> &answer, LookFor what,
                std::function<void(const FolderListing &)> deliver, std::chrono::milliseconds wait,
                std::function<void(const FolderListing &)> late)
        : Mailbox(receiver), answer_(answer), what_(what), deliver_(std::move(deliver)), late_(std::move(late)),
          wait_(wait), asked_(Clock::now())
    {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { check(); });
    }

    // Hands the answer over once it is whole; where the look's thread gave
    // no sign for the wait (givesUpAt), a look that did not answer.
    void check()
    {
        FolderListing found;
        bool whole = false;
        Clock::time_point givesUp = asked_;
        if (answer_) {
            std::lock_guard lock(openLooks().mutex);
            whole = what_ == LookFor::Place ? answer_->given : answer_->done;
            if (whole) {
                found.look = answer_->look;
                found.listed = what_ == LookFor::Entries && answer_->listed;
                found.error = answer_->listError;
                if (found.listed)
                    found.entries = answer_->entries;
            }
            givesUp = givesUpAt(*answer_, asked_, wait_);
        }
        if (delivered_) {
            // Only the late answer is still waited for.
            if (whole && late_) {
                const auto late = std::move(late_);
                late_ = nullptr;
                deleteLater();
                late(found);
            }
            return;
        }
        if (!whole) {
            const auto now = Clock::now();
            if (now < givesUp) {
                timer_.start(std::chrono::ceil<std::chrono::milliseconds>(givesUp - now));
                return;
            }
        }
        delivered_ = true;
        timer_.stop();
        const auto deliver = std::move(deliver_);
        if (whole || !late_ || !answer_)
            deleteLater();
        deliver(found);
    }

private:
    std::shared_ptr<Answer> answer_;
    LookFor what_;
    std::function<void(const FolderListing &)> deliver_;
    std::function<void(const FolderListing &)> late_;
    std::chrono::milliseconds wait_;
    Clock::time_point asked_;
    QTimer timer_;
    bool delivered_ = false;
};

} // namespace

QList<PlaceLook> lookAt(const QStringList &paths, std::chrono::milliseconds wait)
{
    OpenLooks &looks = openLooks();
    const Clock::time_point asked = Clock::now();
    // The window's longest wait: a thread that made its request at the last
    // moment still gets its whole wait.
    const Clock::time_point last = asked + (StartWaits + 1) * wait;
    std::unique_lock lock(looks.mutex);
    QList<std::shared_ptr<Answer>> answers;
    for (const QString &p : paths)
        answers << answerFor(looks, p, false);
    // Each look is waited for until its own request has waited: a place
    // whose earlier look still hangs has waited already, and is not waited
    // for again; one whose earlier look asked only a moment ago gets the
    // rest of its wait. A thread's first request wakes this wait, so that
    // it then counts from that request.
    for (;;) {
        const Clock::time_point now = Clock::now();
        Clock::time_point until = now;
        for (const auto &a : answers)
            if (a && !a->given)
                until = std::max(until, std::min(givesUpAt(*a, asked, wait), last));
        if (until <= now)
            break;
        looks.answered.wait_until(lock, until);
    }
    QList<PlaceLook> found;
    for (const auto &a : answers)
        found << (a && a->given ? a->look : PlaceLook());
    return found;
}

void setBeforeLookHook(std::function<void(const QString &path)> hold)
{
    OpenLooks &looks = openLooks();
    std::lock_guard lock(looks.mutex);
    looks.beforeRequest = std::move(hold);
}

namespace {

void askLater(Task task, const QString &path, LookFor what, QObject *receiver,
              std::function<void(const FolderListing &)> answer, std::chrono::milliseconds wait,
              std::function<void(const FolderListing &)> late = {})
{
    OpenLooks &looks = openLooks();
    LookMailbox *box = nullptr;
    {
        std::lock_guard lock(looks.mutex);
        const std::shared_ptr<Answer> found = answerFor(looks, path, what == LookFor::Entries, task);
        box = new LookMailbox(receiver, found, what, std::move(answer), wait, std::move(late));
        // Told of the thread's first request, of the look's answer and of
        // the entries.
        if (found)
            found->heard.push_back([slot = box->slot] {
                Mailbox::post(slot, [](Mailbox *b) { static_cast<LookMailbox *>(b)->check(); });
            });
    }
    // The first check sets the wait, or hands over an answer already whole
    // (or an earlier look's that has waited its wait already): through the
    // event loop, never before this call returns.
    QMetaObject::invokeMethod(box, [box] { box->check(); }, Qt::QueuedConnection);
}

} // namespace

void lookLater(const QString &path, LookFor what, QObject *receiver,
               std::function<void(const FolderListing &)> answer, std::chrono::milliseconds wait)
{
    askLater(Task::Look, path, what, receiver, std::move(answer), wait);
}

void makeFolderLater(const QString &path, QObject *receiver, std::function<void(const PlaceLook &)> answer,
                     std::chrono::milliseconds wait, std::function<void(const PlaceLook &)> late)
{
    // An empty path names no folder; the making's answer is a look's.
    std::function<void(const FolderListing &)> lateLook;
    if (late)
        lateLook = [late = std::move(late)](const FolderListing &found) { late(found.look); };
    askLater(Task::Make, path, LookFor::Place, receiver,
             [answer = std::move(answer)](const FolderListing &found) { answer(found.look); }, wait,
             std::move(lateLook));
}

void runLater(QObject *receiver, std::function<void()> work, std::function<void()> then)
{
    auto *box = new Mailbox(receiver);
    const auto done = [slot = box->slot, then] {
        Mailbox::post(slot, [then](Mailbox *b) {
            b->deleteLater();
            then();
        });
    };
    try {
        std::thread([work, done] {
            work();
            done();
        }).detach();
    } catch (const std::system_error &) {
        done();
    }
}

QString notAnsweringText(const QString &what, const QString &path)
{
    return QStringLiteral("%1 \"%2\" antwortet nicht: das Laufwerk oder der Server der Netzfreigabe, auf dem er "
                          "liegt, ist nicht erreichbar.")
        .arg(what, QDir::toNativeSeparators(QDir::cleanPath(path)));
}

} // namespace rendal
