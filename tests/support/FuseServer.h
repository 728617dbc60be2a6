#pragma once
// A FUSE file system served by a thread of this test process: the device
// opened, the file system mounted, its questions read and answered one at
// a time until it is taken away. What it answers is the subclass's
// (`handle`). Needs root, as the tests run on the build machines.
#include "support/QuietThreads.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rendal::test {

// The answer to the kernel's first question, for the version it speaks.
inline fuse_init_out fuseInitAnswer(const char *body, size_t size, uint32_t maxWrite, fuse_init_in *asked = nullptr)
{
    fuse_init_in init{};
    std::memcpy(&init, body, std::min(sizeof init, size));
    if (asked)
        *asked = init;
    fuse_init_out answer{};
    answer.major = FUSE_KERNEL_VERSION;
    answer.minor = std::min<uint32_t>(init.minor, FUSE_KERNEL_MINOR_VERSION);
    answer.max_readahead = init.max_readahead;
    answer.max_background = 16;
    answer.congestion_threshold = 12;
    answer.max_write = maxWrite;
    answer.time_gran = 1;
    return answer;
}

// An entry's attributes as the kernel wants them, from what the backing
// folder holds.
inline fuse_attr fuseAttr(const struct stat &st)
{
    fuse_attr attr{};
    attr.ino = st.st_ino;
    attr.size = uint64_t(st.st_size);
    attr.blocks = uint64_t(st.st_blocks);
    attr.atime = uint64_t(st.st_atim.tv_sec);
    attr.mtime = uint64_t(st.st_mtim.tv_sec);
    attr.ctime = uint64_t(st.st_ctim.tv_sec);
    attr.atimensec = uint32_t(st.st_atim.tv_nsec);
    attr.mtimensec = uint32_t(st.st_mtim.tv_nsec);
    attr.ctimensec = uint32_t(st.st_ctim.tv_nsec);
    attr.mode = st.st_mode;
    attr.nlink = uint32_t(st.st_nlink);
    attr.uid = st.st_uid;
    attr.gid = st.st_gid;
    attr.rdev = uint32_t(st.st_rdev);
    attr.blksize = uint32_t(st.st_blksize);
    return attr;
}

// Writes one answer to the kernel: the header, then the body in up to two
// parts. An answer to a question the kernel no longer waits for (its thread
// was interrupted, the connection cut) is refused: nothing to do.
inline void fuseReply(int device, uint64_t unique, int error, const void *body = nullptr, size_t size = 0,
                      const void *more = nullptr, size_t moreSize = 0)
{
    std::vector<char> out(sizeof(fuse_out_header) + size + moreSize);
    fuse_out_header header{};
    header.len = uint32_t(out.size());
    header.error = -error;
    header.unique = unique;
    std::memcpy(out.data(), &header, sizeof header);
    if (size)
        std::memcpy(out.data() + sizeof header, body, size);
    if (moreSize)
        std::memcpy(out.data() + sizeof header + size, more, moreSize);
    (void)!::write(device, out.data(), out.size());
}

class FuseServer {
public:
    FuseServer() = default;
    FuseServer(const FuseServer &) = delete;
    FuseServer &operator=(const FuseServer &) = delete;
    virtual ~FuseServer() = default;

    bool mounted() const { return mounted_; }
    // The server's end of the file system. A child process closes its copy:
    // the file system goes with the last one.
    int device() const { return device_; }

protected:
    // Mounts the file system at `point` as `type` with `options` beside the
    // device's, and serves it.
    void start(const QString &point, const char *type, unsigned long flags, const QString &options)
    {
        device_ = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (device_ < 0) {
            ADD_FAILURE() << "/dev/fuse: " << std::strerror(errno);
            return;
        }
        stop_ = ::eventfd(0, EFD_CLOEXEC);
        const QByteArray all = QStringLiteral("fd=%1,rootmode=40000,%2").arg(device_).arg(options).toLatin1();
        const QByteArray where = QFile::encodeName(point);
        if (::mount("rendal-test", where.constData(), type, flags | MS_NOSUID | MS_NODEV, all.constData()) != 0)
            ADD_FAILURE() << "mount " << where.constData() << ": " << std::strerror(errno);
        else
            mounted_ = true;
        point_ = point;
        // Served once mounted: before, the device has nothing to read. The
        // kernel's first question waits for the server.
        if (mounted_)
            server_ = std::thread([this] {
                nameHelperThread("fuse");
                serve();
            });
    }
    // Stops serving and takes the file system away, also while questions
    // still wait on it: they end with an error. The subclass's destructor
    // calls it first.
    void finish()
    {
        if (stop_ >= 0) {
            const uint64_t one = 1;
            (void)!::write(stop_, &one, sizeof one);
        }
        if (server_.joinable())
            server_.join();
        if (mounted_)
            ::umount2(QFile::encodeName(point_).constData(), MNT_DETACH);
        mounted_ = false;
        if (device_ >= 0)
            ::close(device_);
        if (stop_ >= 0)
            ::close(stop_);
        device_ = stop_ = -1;
    }

    // One question, with its body; answered (or not) with reply.
    virtual void handle(const fuse_in_header &in, const char *body, size_t size) = 0;

    void reply(uint64_t unique, int error, const void *body = nullptr, size_t size = 0)
    {
        fuseReply(device_, unique, error, body, size);
    }
    template <class T>
    void reply(uint64_t unique, const T &body)
    {
        reply(unique, 0, &body, sizeof body);
    }
    void replyInit(uint64_t unique, const char *body, size_t size, uint32_t maxWrite)
    {
        reply(unique, fuseInitAnswer(body, size, maxWrite));
    }
    void replyStatfs(uint64_t unique, uint64_t blocks)
    {
        fuse_statfs_out answer{};
        answer.st.blocks = blocks;
        answer.st.bfree = blocks / 2;
        answer.st.bavail = blocks / 2;
        answer.st.bsize = 4096;
        answer.st.frsize = 4096;
        answer.st.namelen = 255;
        reply(unique, answer);
    }

private:
    void serve()
    {
        std::vector<char> buffer(1 << 20 | 1 << 16);
        for (;;) {
            pollfd fds[2] = {{device_, POLLIN, 0}, {stop_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno == EINTR)
                continue;
            if (fds[1].revents)
                return;
            const ssize_t n = ::read(device_, buffer.data(), buffer.size());
            if (n < 0 && (errno == EINTR || errno == ENOENT || errno == EAGAIN))
                continue;
            if (n < ssize_t(sizeof(fuse_in_header)))
                return;  // unmounted
            fuse_in_header in{};
            std::memcpy(&in, buffer.data(), sizeof in);
            handle(in, buffer.data() + sizeof in, size_t(n) - sizeof in);
        }
    }

    QString point_;
    int device_ = -1;
    int stop_ = -1;
    bool mounted_ = false;
    std::thread server_;
};

} // namespace rendal::test
