#include "platform/ThreadFiles.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <linux/close_range.h>
#include <sched.h>
#include <unistd.h>

namespace rendal {
namespace {

// A table of the thread's own: where the system refuses to copy it with
// unshare, a close of no descriptor at all copies it as well.
bool ownTable()
{
    return ::unshare(CLONE_FILES) == 0 || ::close_range(~0U, ~0U, CLOSE_RANGE_UNSHARE) == 0;
}

} // namespace

void keepOwnFiles()
{
    // Without a table of its own, closing would close the program's files.
    if (!ownTable())
        return;
    // Standard input, output and error stay: a message of this thread goes
    // where the program's go. So do the event loops' wake-up counters: a
    // thread that hands its answer to a window wakes the window's thread
    // through them, and closed here the answer would wait for the next key or
    // mouse move; nor could a file this thread opens take a counter's number
    // and receive the wake-up meant for it. Where the table cannot be read,
    // nothing is closed: the copies then only stay open as long as the thread.
    DIR *table = ::opendir("/proc/thread-self/fd");
    if (!table)
        return;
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
