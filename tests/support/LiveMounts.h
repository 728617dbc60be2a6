#pragma once
// The FUSE connections of the test shares this process serves, so that a
// step that hangs on one can be ended: the kernel's switch cuts a
// connection, and every thread waiting on it comes back with an error.
#include <QByteArray>

#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace rendal::test {

struct LiveMounts {
    std::mutex mutex;
    std::set<QByteArray> connections;
};

inline LiveMounts &liveMounts()
{
    static LiveMounts *mounts = new LiveMounts;  // a watch thread may use it at the end
    return *mounts;
}

// Cuts one connection; its folder of switches is mounted where needed, as a
// desktop system mounts it.
inline void abortConnection(const QByteArray &connection)
{
    const QByteArray abort = "/sys/fs/fuse/connections/" + connection + "/abort";
    if (::access(abort.constData(), F_OK) != 0)
        ::mount("fusectl", "/sys/fs/fuse/connections", "fusectl", 0, nullptr);
    if (const int fd = ::open(abort.constData(), O_WRONLY | O_CLOEXEC); fd >= 0) {
        (void)!::write(fd, "1", 1);
        ::close(fd);
    }
}

// Cuts every connection of this process's test shares; true where there was one.
inline bool abortLiveMounts()
{
    LiveMounts &mounts = liveMounts();
    std::lock_guard lock(mounts.mutex);
    for (const QByteArray &connection : mounts.connections)
        abortConnection(connection);
    return !mounts.connections.empty();
}

} // namespace rendal::test
