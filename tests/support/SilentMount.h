#pragma once
// A mounted file system that does not answer, as a share whose server is down:
// a FUSE file system served by this test process, which never answers the
// question every program asks of a volume (statfs) until it is taken away.
// Made to answer statfs, it can instead sleep in its lookups: it answers
// whether it is ready, and never finds a name in it (a path below its root).
// It is mounted as the kernel mounts an sshfs share ("fuse.sshfs"), so that it
// counts as a network volume. Needs root, as the tests run on the build machines.
#include "support/QuietThreads.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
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

class SilentMount {
public:
    // answering: the file system answers statfs at once, as a share that works.
    // lookupsAnswer: false where it never answers the question for a name in it.
    explicit SilentMount(bool answering = false, bool readOnly = false, bool lookupsAnswer = true)
        : answering_(answering), lookupsAnswer_(lookupsAnswer)
    {
        device_ = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (device_ < 0) {
            ADD_FAILURE() << "/dev/fuse: " << std::strerror(errno);
            return;
        }
        stop_ = ::eventfd(0, EFD_CLOEXEC);
        const QByteArray options = QStringLiteral("fd=%1,rootmode=40000,user_id=%2,group_id=%3")
                                       .arg(device_).arg(::getuid()).arg(::getgid()).toLatin1();
        const QByteArray point = QFile::encodeName(mountPoint());
        if (::mount("rendal-stumm", point.constData(), "fuse.sshfs", MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0),
                    options.constData()) != 0)
            ADD_FAILURE() << "mount " << point.constData() << ": " << std::strerror(errno);
        else
            mounted_ = true;
        // Served once mounted: before, the device has nothing to read. The
        // kernel's first question waits for the server.
        if (mounted_)
            server_ = std::thread([this] {
                nameHelperThread("fuse");
                serve();
            });
    }
    ~SilentMount()
    {
        if (stop_ >= 0) {
            const uint64_t one = 1;
            (void)!::write(stop_, &one, sizeof one);
        }
        if (server_.joinable())
            server_.join();
        // Taken away while questions still wait on it: they end with an error.
        if (mounted_)
            ::umount2(QFile::encodeName(mountPoint()).constData(), MNT_DETACH);
        if (device_ >= 0)
            ::close(device_);
        if (stop_ >= 0)
            ::close(stop_);
    }
    SilentMount(const SilentMount &) = delete;
    SilentMount &operator=(const SilentMount &) = delete;

    bool mounted() const { return mounted_; }
    // The server's end of the file system. A child process closes its copy:
    // the file system goes with the last one.
    int device() const { return device_; }
    QString mountPoint() const { return dir_.path(); }
    // How often this process or a child of it asked the file system whether
    // it is ready; tests running beside it in other processes may ask too.
    int statfsAsked() const
    {
        std::lock_guard lock(mutex_);
        return statfsAsked_;
    }
    // As often, the question for a name in it.
    int lookupsAsked() const
    {
        std::lock_guard lock(mutex_);
        return lookupsAsked_;
    }

private:
    void reply(uint64_t unique, int error, const void *body = nullptr, size_t size = 0)
    {
        std::vector<char> out(sizeof(fuse_out_header) + size);
        fuse_out_header header{};
        header.len = uint32_t(out.size());
        header.error = -error;
        header.unique = unique;
        std::memcpy(out.data(), &header, sizeof header);
        if (size)
            std::memcpy(out.data() + sizeof header, body, size);
        (void)!::write(device_, out.data(), out.size());
    }

    // Whether the thread `tid` (still waiting for its answer) belongs to this
    // process or to a child of it.
    static bool askedByThisTest(pid_t tid)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(tid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        const QByteArray self = QByteArray::number(::getpid());
        for (const QByteArray &line : status.readAll().split('\n'))
            if ((line.startsWith("Tgid:") || line.startsWith("PPid:")) && line.mid(5).trimmed() == self)
                return true;
        return false;
    }

    void serve()
    {
        std::vector<char> buffer(1 << 20);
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
            const char *body = buffer.data() + sizeof in;
            switch (in.opcode) {
            case FUSE_INIT: {
                fuse_init_in init{};
                std::memcpy(&init, body, std::min(sizeof init, size_t(n) - sizeof in));
                fuse_init_out answer{};
                answer.major = FUSE_KERNEL_VERSION;
                answer.minor = std::min<uint32_t>(init.minor, FUSE_KERNEL_MINOR_VERSION);
                answer.max_readahead = init.max_readahead;
                answer.max_background = 16;
                answer.congestion_threshold = 12;
                answer.max_write = 4096;
                answer.time_gran = 1;
                reply(in.unique, 0, &answer, sizeof answer);
                break;
            }
            case FUSE_GETATTR: {
                fuse_attr_out answer{};
                answer.attr.ino = 1;
                answer.attr.mode = S_IFDIR | 0755;
                answer.attr.nlink = 2;
                answer.attr.uid = ::getuid();
                answer.attr.gid = ::getgid();
                reply(in.unique, 0, &answer, sizeof answer);
                break;
            }
            case FUSE_STATFS: {
                if (askedByThisTest(pid_t(in.pid))) {
                    std::lock_guard lock(mutex_);
                    ++statfsAsked_;
                }
                if (answering_) {
                    fuse_statfs_out answer{};
                    answer.st.blocks = 1000;
                    answer.st.bfree = 500;
                    answer.st.bavail = 500;
                    answer.st.bsize = 4096;
                    answer.st.frsize = 4096;
                    answer.st.namelen = 255;
                    reply(in.unique, 0, &answer, sizeof answer);
                }
                break;  // otherwise never answered
            }
            case FUSE_LOOKUP: {
                if (askedByThisTest(pid_t(in.pid))) {
                    std::lock_guard lock(mutex_);
                    ++lookupsAsked_;
                }
                if (lookupsAnswer_)
                    reply(in.unique, ENOENT);
                break;  // otherwise never answered
            }
            case FUSE_FORGET:
            case FUSE_BATCH_FORGET:
            case FUSE_INTERRUPT:
                break;  // no answer expected
            default:
                reply(in.unique, ENOSYS);
                break;
            }
        }
    }

    QTemporaryDir dir_;
    bool answering_;
    bool lookupsAnswer_;
    int device_ = -1;
    int stop_ = -1;
    bool mounted_ = false;
    std::thread server_;
    mutable std::mutex mutex_;
    int statfsAsked_ = 0;
    int lookupsAsked_ = 0;
};

} // namespace rendal::test
