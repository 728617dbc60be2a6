#include "platform/Places.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <linux/close_range.h>
#include <sched.h>
#include <unistd.h>

namespace rendal {

Place Place::fileIn(const QString &what, const QString &file)
{
    return {what, file, file.isEmpty() ? QString() : QFileInfo(file).absolutePath()};
}

std::optional<Place> firstNotAnswering(const QList<Place> &places, std::chrono::milliseconds wait)
{
    QList<Place> asked;
    QStringList paths;
    for (const Place &p : places)
        if (!p.path.isEmpty()) {
            asked << p;
            paths << QDir::cleanPath(QFileInfo(p.path).absoluteFilePath());
        }
    if (paths.isEmpty())
        return std::nullopt;
    const QList<PlaceLook> looks = lookAt(paths, wait);
    for (qsizetype i = 0; i < asked.size(); ++i)
        if (!looks.value(i).answered)
            return asked[i];
    return std::nullopt;
}

QString notAnsweringText(const Place &place)
{
    return notAnsweringText(place.what, place.shown.isEmpty() ? place.path : place.shown);
}

QString notStartedText(const Place &place, const QString &notDone)
{
    // Every place's word is a masculine noun ("der Ordner", "der Datenträger").
    return notAnsweringText(place) + ' ' + notDone + ' ' + NothingChanged +
           QStringLiteral(" Bitte versuchen Sie es erneut, wenn er wieder antwortet.");
}

void keepOwnFiles()
{
    // Standard input, output and error stay: a message of this thread goes
    // where the program's go. So do the event loops' wake-up counters: a
    // thread that hands its answer to a window wakes the window's thread
    // through them, and closed here the answer would wait for the next key or
    // mouse move; nor could a file this thread opens take a counter's number
    // and receive the wake-up meant for it.
    if (::unshare(CLONE_FILES) != 0) {
        ::close_range(3, ~0U, CLOSE_RANGE_UNSHARE);
        return;
    }
    DIR *table = ::opendir("/proc/thread-self/fd");
    if (!table) {
        ::close_range(3, ~0U, 0);
        return;
    }
    std::vector<int> others;
    const int own = ::dirfd(table);
    while (const dirent *entry = ::readdir(table)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd < 3 || fd == own)
            continue;
        char target[64];
        const ssize_t length = ::readlinkat(own, entry->d_name, target, sizeof target - 1);
        if (length > 0)
            target[length] = '\0';
        if (length <= 0 || std::strcmp(target, "anon_inode:[eventfd]") != 0)
            others.push_back(int(fd));
    }
    ::closedir(table);
    for (const int fd : others)
        ::close(fd);
}

} // namespace rendal
