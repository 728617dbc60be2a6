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

// When the file system last answered a question of a look: a listing of a
// large folder on a slow share takes long, but answers all the while.
using Clock = std::chrono::steady_clock;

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
    std::atomic<Clock::rep> lastSign{Clock::now().time_since_epoch().count()};
    std::vector<std::function<void()>> heard;
    void sign() { lastSign = Clock::now().time_since_epoch().count(); }
};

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
};

OpenLooks &openLooks()
{
    static OpenLooks *looks = new OpenLooks;
    return *looks;
}

PlaceLook look(const char *path)
{
    PlaceLook found;
    found.answered = true;
    struct statvfs volume {};
    struct stat entry {};
    // The volume first, as every program asks a volume whether it is ready;
    // then the entry, which asks the file system for every name on the way.
    if (::statvfs(path, &volume) != 0 || ::stat(path, &entry) != 0) {
        found.error = errno;
        return found;
    }
    found.folder = S_ISDIR(entry.st_mode);
    found.file = S_ISREG(entry.st_mode);
    found.readOnly = volume.f_flag & ST_RDONLY;
    // A FUSE mount of another user without "allow_other" answers statfs, and
    // refuses everything else.
    found.mayUse = ::access(path, found.folder ? R_OK | X_OK : R_OK) == 0;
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
            // A question a file system has taken and never answers cannot be
            // broken off, not even at the program's end. So the thread first
            // lets go of the program's open files, its window's connection
            // among them: they close when the program ends, whatever the
            // file system does. It keeps the event loops' wake-up counters,
            // through which its answer wakes the window.
            keepOwnFiles();
            const PlaceLook found = task == Task::Make ? make(path.c_str()) : look(path.c_str());
            std::vector<std::function<void()>> tell;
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
std::shared_ptr<Answer> answerFor(OpenLooks &looks, const QString &p, bool entries, bool *fresh, Task task = Task::Look)
{
    const std::string path = QFile::encodeName(p).toStdString();
    auto &open = openOnes(looks, task);
    *fresh = false;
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
    *fresh = true;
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

// One window's wait for one answer.
class LookMailbox : public Mailbox {
public:
    LookMailbox(QObject *receiver, const std::shared_ptr<Answer> &answer, LookFor what,
                std::function<void(const FolderListing &)> deliver, std::chrono::milliseconds wait)
        : Mailbox(receiver), answer_(answer), what_(what), deliver_(std::move(deliver)), wait_(wait),
          asked_(Clock::now())
    {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { check(true); });
        timer_.start(wait_);
    }

    // Hands the answer over once it is whole; at the wait's end, where the
    // file system gave no sign for that long, a look that did not answer.
    void check(bool waitOver)
    {
        if (delivered_)
            return;
        FolderListing found;
        bool whole = false;
        Clock::time_point lastSign;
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
            lastSign = Clock::time_point(Clock::duration(answer_->lastSign.load()));
        }
        if (!whole) {
            if (!waitOver)
                return;
            const auto since = Clock::now() - std::max(lastSign, asked_);
            if (answer_ && since < wait_) {
                timer_.start(std::chrono::duration_cast<std::chrono::milliseconds>(wait_ - since) +
                             std::chrono::milliseconds(1));
                return;
            }
        }
        delivered_ = true;
        timer_.stop();
        const auto deliver = std::move(deliver_);
        deleteLater();
        deliver(found);
    }

private:
    std::shared_ptr<Answer> answer_;
    LookFor what_;
    std::function<void(const FolderListing &)> deliver_;
    std::chrono::milliseconds wait_;
    Clock::time_point asked_;
    QTimer timer_;
    bool delivered_ = false;
};

} // namespace

QList<PlaceLook> lookAt(const QStringList &paths, std::chrono::milliseconds wait)
{
    OpenLooks &looks = openLooks();
    std::unique_lock lock(looks.mutex);
    QList<std::shared_ptr<Answer>> answers;
    QList<std::shared_ptr<Answer>> fresh;
    for (const QString &p : paths) {
        bool started = false;
        auto answer = answerFor(looks, p, false, &started);
        answers << answer;
        // A place still holding an earlier look is not waited for.
        if (started)
            fresh << answer;
    }
    looks.answered.wait_for(lock, wait, [&fresh] {
        return std::all_of(fresh.begin(), fresh.end(), [](const auto &a) { return a->given; });
    });
    QList<PlaceLook> found;
    for (const auto &a : answers)
        found << (a && a->given ? a->look : PlaceLook());
    return found;
}

namespace {

void askLater(Task task, const QString &path, LookFor what, QObject *receiver,
              std::function<void(const FolderListing &)> answer, std::chrono::milliseconds wait)
{
    OpenLooks &looks = openLooks();
    LookMailbox *box = nullptr;
    bool whole = false;
    {
        std::lock_guard lock(looks.mutex);
        bool started = false;
        const std::shared_ptr<Answer> found = answerFor(looks, path, what == LookFor::Entries, &started, task);
        box = new LookMailbox(receiver, found, what, std::move(answer), wait);
        if (found) {
            found->heard.push_back([slot = box->slot] {
                Mailbox::post(slot, [](Mailbox *b) { static_cast<LookMailbox *>(b)->check(false); });
            });
            whole = found->done || (what == LookFor::Place && found->given);
        }
    }
    // An answer already whole comes through the event loop too, never before this call returns.
    if (whole)
        QMetaObject::invokeMethod(box, [box] { box->check(false); }, Qt::QueuedConnection);
}

} // namespace

void lookLater(const QString &path, LookFor what, QObject *receiver,
               std::function<void(const FolderListing &)> answer, std::chrono::milliseconds wait)
{
    askLater(Task::Look, path, what, receiver, std::move(answer), wait);
}

void makeFolderLater(const QString &path, QObject *receiver, std::function<void(const PlaceLook &)> answer,
                     std::chrono::milliseconds wait)
{
    // An empty path names no folder; the making's answer is a look's.
    askLater(Task::Make, path, LookFor::Place, receiver,
             [answer = std::move(answer)](const FolderListing &found) { answer(found.look); }, wait);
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
