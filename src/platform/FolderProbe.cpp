#include "platform/FolderProbe.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace rendal {
namespace {

// The answer of one look, given on the look's own thread.
struct Answer {
    bool given = false;
    PlaceLook look;
};

// The looks still without an answer, one per path, so that a place that
// hangs holds one thread however often it is looked at. Made once and never
// destroyed: a thread may still be waiting at the program's end, and the
// program ends without waiting for it.
struct OpenLooks {
    std::mutex mutex;
    std::condition_variable answered;
    std::map<std::string, std::shared_ptr<Answer>> pending;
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

// Looks at `path` on a detached thread; the answer comes in `answer` under
// the looks' lock. False when no thread could be started.
bool startLook(const std::string &path, const std::shared_ptr<Answer> &answer)
{
    OpenLooks *looks = &openLooks();
    try {
        // The thread takes plain copies only: it may outlive every object of the program.
        std::thread([looks, answer, path] {
            // A question a file system has taken and never answers cannot be
            // broken off, not even at the program's end. So the thread first
            // lets go of the program's open files, its window's connection
            // among them: they close when the program ends, whatever the
            // file system does.
            ::close_range(0, ~0U, CLOSE_RANGE_UNSHARE);
            const PlaceLook found = look(path.c_str());
            std::lock_guard lock(looks->mutex);
            answer->look = found;
            answer->given = true;
            if (auto it = looks->pending.find(path); it != looks->pending.end() && it->second == answer)
                looks->pending.erase(it);
            looks->answered.notify_all();
        }).detach();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

} // namespace

QList<PlaceLook> lookAt(const QStringList &paths, std::chrono::milliseconds wait)
{
    OpenLooks &looks = openLooks();
    std::unique_lock lock(looks.mutex);
    QList<std::shared_ptr<Answer>> answers;
    QList<std::shared_ptr<Answer>> fresh;
    for (const QString &p : paths) {
        const std::string path = QFile::encodeName(p).toStdString();
        // A place still holding an earlier look is not asked again, nor waited for.
        if (auto it = looks.pending.find(path); it != looks.pending.end()) {
            answers << it->second;
            continue;
        }
        auto answer = std::make_shared<Answer>();
        answers << answer;
        if (p.isEmpty()) {
            answer->given = true;  // no place: nothing stands there
            answer->look.answered = true;
            answer->look.error = ENOENT;
            continue;
        }
        looks.pending[path] = answer;
        if (!startLook(path, answer)) {
            looks.pending.erase(path);
            continue;  // not looked at: counted as not answering
        }
        fresh << answer;
    }
    looks.answered.wait_for(lock, wait, [&fresh] {
        return std::all_of(fresh.begin(), fresh.end(), [](const auto &a) { return a->given; });
    });
    QList<PlaceLook> found;
    for (const auto &a : answers)
        found << (a->given ? a->look : PlaceLook());
    return found;
}

QString notAnsweringText(const QString &what, const QString &path)
{
    return QStringLiteral("%1 \"%2\" antwortet nicht: das Laufwerk oder der Server der Netzfreigabe, auf dem er "
                          "liegt, ist nicht erreichbar.")
        .arg(what, QDir::toNativeSeparators(QDir::cleanPath(path)));
}

} // namespace rendal
