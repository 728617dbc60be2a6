#pragma once
// A file system served by this test process over /dev/fuse, mounted as the
// kernel mounts an sshfs share ("fuse.sshfs"), so that the drive list counts
// it as a network volume. Needs root, as the tests run on the build machines.
//
// The silent one, as a share whose server is down: an empty folder that never
// answers the question every program asks of a volume (statfs).
//     test::SilentMount share;                    // statfs waits for ever
//     test::SilentMount share(true);              // statfs answers
//     test::SilentMount share(true, false, false);// statfs answers, every lookup of a name waits
//
// The working share: every request goes through to a folder of the test, so
// that the program browses, opens, saves, copies, renames and removes on it,
// until it is told to stop answering.
//     QTemporaryDir server;                       // what lies on the server
//     test::SilentMount share(test::SilentMount::Share{server.path()});
//     const QString photos = share.mountPoint() + "/Fotos";   // what the program is given
//     share.stopAnswering();                      // the server is gone: every request waits
//     share.stopAnswering(test::SilentMount::MakingAndWriting);  // it reads, but makes and writes nothing
//     ASSERT_TRUE(share.waitUntilHeld());         // a program thread waits on it now
//     share.held();                               // who waits, for what, on which path
//     share.answerAgain();                        // the server is back: what waited is done now
//     share.asked(FUSE_CREATE);                   // how often this test (or a child of it) asked
//     share.askedAfter(held, test::SilentMount::MakingAndWriting);  // what its thread made or wrote after it
//     const int mark = share.askedSoFar();         // then, after an action:
//     share.askedByWindow(mark);                  // what the window's thread asked of the share meanwhile
// Nothing is cached: every look asks the server, and a look at a path asks
// first for the rights on each folder on the way (GETATTR of the share's
// root is what a stat of a path on a stopped share waits on).
// The files' owners, modes, sizes, times and inode numbers are the server
// folder's own. The kernel checks rights from them (default_permissions), and
// every user may use the share (allow_other): a case played as an ordinary
// user (OrdinaryUser.h) meets the server folder's modes, and what it makes is
// that user's, with the group of a setgid folder as on a local disk. Locks
// (flock) are the kernel's own, as on a local disk.
//
// The window's thread never waits on a share. A request of the test's main
// thread (or of the main thread of a child it forked) that a stopped share
// holds fails the test at once ("the window's thread waited on the share",
// naming what it asked) and is answered with EIO after `setWindowWait` (2 s);
// further ones of a window's thread are refused at once until the share is
// told again to stop or to answer. Where the main thread is held in the kernel
// behind another thread's request (a folder that a held create keeps
// locked), the test fails as well, and every held request gets EIO. So a test
// whose probe is taken out fails in seconds instead of hanging the run. Other
// threads wait as long as the share is stopped: that is what is tried. As on
// any FUSE share, a held request that makes, renames or removes a name keeps
// its folder locked in the kernel meanwhile: a look for a name the kernel
// does not know yet in that folder waits behind it.
//
// A stick whose file system keeps no owners (FAT, exFAT, NTFS through a
// driver in user space) is the same share mounted as such a volume
// (`Share::type`, `Share::noOwners`): every entry shows the owner and rights
// it was mounted with, a change of them is dropped without a word, and links
// are refused.
//
// Taken away (the destructor), the share answers nothing more: its connection
// is cut, and every thread still waiting on it returns with ECONNABORTED
// (ENOTCONN for what it asks after).
#include "support/FuseWire.h"
#include "support/LiveMounts.h"
#include "support/QuietThreads.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace rendal::test {

// What every entry shows where the volume keeps no owners: `uid` and `gid`
// (as mounted for that user), `folderMode` and `fileMode` (the rights of the
// mount's mask).
struct NoOwners {
    uid_t uid;
    gid_t gid;
    mode_t folderMode, fileMode;
};

// Kinds of request to a served file system, by their FUSE opcodes.
struct MountRequests {
    uint64_t bits = 0;
    constexpr bool has(uint32_t opcode) const { return opcode < 64 && ((bits >> opcode) & 1) != 0; }
    constexpr MountRequests operator|(MountRequests other) const { return {bits | other.bits}; }
};

constexpr MountRequests mountRequests(std::initializer_list<uint32_t> opcodes)
{
    MountRequests kinds;
    for (const uint32_t opcode : opcodes)
        kinds.bits |= uint64_t(1) << opcode;
    return kinds;
}

class SilentMount {
public:
    using Requests = MountRequests;
    static constexpr Requests Everything{~uint64_t(0)};
    // What a share that reads but stopped making and writing files holds.
    static constexpr Requests MakingAndWriting =
        mountRequests({FUSE_CREATE, FUSE_MKNOD, FUSE_MKDIR, FUSE_WRITE, FUSE_SETATTR, FUSE_RENAME, FUSE_RENAME2,
                       FUSE_LINK, FUSE_SYMLINK, FUSE_UNLINK, FUSE_RMDIR, FUSE_FSYNC, FUSE_FALLOCATE});
    static constexpr Requests only(uint32_t opcode) { return mountRequests({opcode}); }

    // The folder whose files the share serves, and how it is mounted.
    struct Share {
        QString backingFolder;
        // What the mount table says it is: a network share, or a stick's file system ("fuse.fat").
        const char *type = "fuse.sshfs";
        // Where set, the volume keeps no owners.
        std::optional<NoOwners> noOwners = std::nullopt;
        // Where set, every folder below the root shows as this user's, as if
        // another had put his at once where one was made.
        uid_t foldersOf = 0;
        // Where set, a write into a file of this name fails for want of room.
        QByteArray failWrites = {};
        // Where set, bringing a file whose path ends so ("B.vrx/Foto2.jpg")
        // onto the device (fsync) fails with an I/O error, as a failing disk
        // answers it.
        QByteArray failSyncs = {};
    };

    // A request the share holds unanswered, or one it was asked (askedHere).
    struct HeldRequest {
        uint32_t opcode = 0;
        pid_t thread = 0;  // the asking thread's id
        QString path;      // below the mount point: the node, or the name asked for in it
        int order = -1;    // its place in askedHere; -1 for another process's
    };

    // answering: the file system answers statfs at once, as a share that works.
    // lookupsAnswer: false where it never answers the question for a name in it.
    explicit SilentMount(bool answering = false, bool readOnly = false, bool lookupsAnswer = true)
    {
        if (!answering)
            stopped_ = stopped_ | only(FUSE_STATFS);
        if (!lookupsAnswer)
            stopped_ = stopped_ | only(FUSE_LOOKUP);
        start("rendal-stumm", readOnly, "");
    }

    explicit SilentMount(const Share &share)
    {
        const QByteArray backing = QFile::encodeName(share.backingFolder);
        const int root = ::open(backing.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat st {};
        if (root < 0 || ::fstat(root, &st) != 0) {
            ADD_FAILURE() << "the share's folder " << backing.constData() << ": " << std::strerror(errno);
            if (root >= 0)
                ::close(root);
            return;
        }
        share_ = true;
        volume_ = share;
        nodes_[FUSE_ROOT_ID] = {root, st.st_dev, st.st_ino, 0};
        byInode_[{st.st_dev, st.st_ino}] = FUSE_ROOT_ID;
        backingPath_ = fdPath(root);
        start("rendal-freigabe", false, ",default_permissions,allow_other", share.type);
    }

    ~SilentMount()
    {
        if (wake_ >= 0) {
            {
                std::lock_guard lock(mutex_);
                quitting_ = true;
            }
            wake();
        }
        if (server_.joinable())
            server_.join();
        // Taken away while questions still wait on it: what waits returns
        // with an error once the connection ends, with the server's device.
        if (mounted_)
            ::umount2(QFile::encodeName(mountPoint()).constData(), MNT_DETACH);
        // A child forked from the test holds a copy of the device, so the
        // connection outlives this end, and a thread that waits on a question
        // the server took is not even ended by SIGKILL: the child would never
        // end. The kernel's switch cuts the connection all the same (its
        // folder is mounted where needed, as a desktop system mounts it).
        const bool othersWait = std::any_of(waiting_.begin(), waiting_.end(),
                                            [](const Waiting &w) { return !w.ofThisProcess; });
        if (!connection_.isEmpty() && othersWait)
            abortConnection(connection_);
        if (!connection_.isEmpty()) {
            std::lock_guard lock(liveMounts().mutex);
            liveMounts().connections.erase(connection_);
        }
        if (device_ >= 0)
            ::close(device_);
        if (wake_ >= 0)
            ::close(wake_);
        for (const auto &[id, node] : nodes_)
            ::close(node.fd);
        for (const int fd : files_)
            ::close(fd);
        for (const auto &[id, dir] : dirs_)
            ::closedir(dir.stream);
    }
    SilentMount(const SilentMount &) = delete;
    SilentMount &operator=(const SilentMount &) = delete;

    bool mounted() const { return mounted_; }
    // The server's end of the file system. A child process closes its copy:
    // the file system goes with the last one.
    int device() const { return device_; }
    QString mountPoint() const { return dir_.path(); }

    // From now on the kinds `which` are held unanswered (the others answer,
    // and so do those held before that are not of these kinds).
    void stopAnswering(Requests which = Everything)
    {
        {
            std::lock_guard lock(mutex_);
            stopped_ = which;
            caught_ = false;
        }
        wake();
    }
    // Every request is answered again: the held ones are done now, and this
    // returns once they are.
    void answerAgain()
    {
        {
            std::lock_guard lock(mutex_);
            stopped_ = {};
            caught_ = false;
        }
        wake();
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [this] { return heldNow_.empty() || serverEnded_; });
    }
    // How long a request of the window's thread is held before it is refused.
    void setWindowWait(std::chrono::milliseconds wait)
    {
        std::lock_guard lock(mutex_);
        windowWait_ = wait;
    }

    int heldCount() const
    {
        std::lock_guard lock(mutex_);
        return int(heldNow_.size());
    }
    std::vector<HeldRequest> held() const
    {
        std::lock_guard lock(mutex_);
        return heldNow_;
    }
    // The requests held for threads of this process. Tests running beside
    // this one list the drives, and so ask a stopped share too.
    std::vector<HeldRequest> heldHere() const
    {
        std::vector<HeldRequest> ours;
        for (const HeldRequest &request : held()) {
            const std::string task = "/proc/self/task/" + std::to_string(request.thread);
            if (::access(task.c_str(), F_OK) == 0)
                ours.push_back(request);
        }
        return ours;
    }
    // Waits until this process holds at least `count` requests on the share;
    // false where that does not happen within `limit`.
    bool waitUntilHeldHere(int count = 1, std::chrono::milliseconds limit = std::chrono::seconds(5)) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (int(heldHere().size()) < count) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::unique_lock lock(mutex_);
            changed_.wait_for(lock, std::chrono::milliseconds(10));
        }
        return true;
    }
    // Waits until at least `count` requests are held; false where that does
    // not happen within `limit`.
    bool waitUntilHeld(int count = 1, std::chrono::milliseconds limit = std::chrono::seconds(5)) const
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this, count] { return int(heldNow_.size()) >= count; });
    }

    // How often this process or a child of it asked for `opcode`; tests
    // running beside it in other processes may ask too.
    int asked(uint32_t opcode) const
    {
        std::lock_guard lock(mutex_);
        const auto it = asked_.find(opcode);
        return it == asked_.end() ? 0 : it->second;
    }
    // What threads of this process asked, in the order the share was asked
    // (held ones too, when they came): what a thread did after a request
    // of it was held is what follows it from that thread.
    std::vector<HeldRequest> askedHere() const
    {
        std::lock_guard lock(mutex_);
        return askedHere_;
    }
    // The requests of `thread` after `request` whose kind is of `kinds`.
    std::vector<HeldRequest> askedAfter(const HeldRequest &request, Requests kinds) const
    {
        std::vector<HeldRequest> after;
        for (const HeldRequest &r : askedHere())
            if (r.order > request.order && r.thread == request.thread && kinds.has(r.opcode))
                after.push_back(r);
        return after;
    }

    // How many requests threads of this process have asked so far: a mark
    // for askedByWindow.
    int askedSoFar() const
    {
        std::lock_guard lock(mutex_);
        return int(askedHere_.size());
    }
    // What the window's thread (the test's main thread) asked after the
    // mark `from`, as "REQUEST path" lines: each is a moment at which a share
    // that stops answering holds the whole program. Releases, which the
    // kernel sends on its own, are never asked for and never held.
    QStringList askedByWindow(int from = 0) const
    {
        QStringList lines;
        for (const HeldRequest &r : askedHere())
            if (r.order >= from && r.thread == testPid_)
                lines << QStringLiteral("%1 %2").arg(QString::fromLatin1(requestName(r.opcode)), r.path);
        return lines;
    }

    // How often it was asked whether it is ready.
    int statfsAsked() const { return asked(FUSE_STATFS); }
    // As often, the question for a name in it.
    int lookupsAsked() const { return asked(FUSE_LOOKUP); }

    static const char *requestName(uint32_t opcode)
    {
        static const std::map<uint32_t, const char *> names = {
            {FUSE_LOOKUP, "LOOKUP"},     {FUSE_GETATTR, "GETATTR"},       {FUSE_SETATTR, "SETATTR"},
            {FUSE_READLINK, "READLINK"}, {FUSE_SYMLINK, "SYMLINK"},       {FUSE_MKNOD, "MKNOD"},
            {FUSE_MKDIR, "MKDIR"},       {FUSE_UNLINK, "UNLINK"},         {FUSE_RMDIR, "RMDIR"},
            {FUSE_RENAME, "RENAME"},     {FUSE_RENAME2, "RENAME2"},       {FUSE_LINK, "LINK"},
            {FUSE_OPEN, "OPEN"},         {FUSE_READ, "READ"},             {FUSE_WRITE, "WRITE"},
            {FUSE_STATFS, "STATFS"},     {FUSE_RELEASE, "RELEASE"},       {FUSE_FSYNC, "FSYNC"},
            {FUSE_FLUSH, "FLUSH"},       {FUSE_OPENDIR, "OPENDIR"},       {FUSE_READDIR, "READDIR"},
            {FUSE_RELEASEDIR, "RELEASEDIR"}, {FUSE_FSYNCDIR, "FSYNCDIR"}, {FUSE_ACCESS, "ACCESS"},
            {FUSE_CREATE, "CREATE"},     {FUSE_FALLOCATE, "FALLOCATE"},   {FUSE_GETXATTR, "GETXATTR"},
            {FUSE_LISTXATTR, "LISTXATTR"}, {FUSE_SETXATTR, "SETXATTR"},   {FUSE_LSEEK, "LSEEK"},
            {FUSE_COPY_FILE_RANGE, "COPY_FILE_RANGE"},
        };
        const auto it = names.find(opcode);
        return it == names.end() ? "request" : it->second;
    }

private:
    using Clock = std::chrono::steady_clock;

    struct Node {
        int fd;  // O_PATH: stays the same file across renames of it and of the folders above
        dev_t dev;
        ino_t ino;
        uint64_t lookups;
    };
    struct Dir {
        DIR *stream;
        off_t position;
    };
    struct Waiting {
        std::vector<char> bytes;
        HeldRequest what;
        bool ofWindow = false;
        bool ofThisProcess = true;
        Clock::time_point refuseAt;
    };
    struct Asker {
        bool ofThisTest = false;
        bool ofThisProcess = false;
        bool windowThread = false;
    };

    void start(const char *source, bool readOnly, const char *moreOptions, const char *type = "fuse.sshfs")
    {
        testPid_ = ::getpid();
        device_ = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (device_ < 0) {
            ADD_FAILURE() << "/dev/fuse: " << std::strerror(errno);
            return;
        }
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        const QByteArray options = QStringLiteral("fd=%1,rootmode=40000,user_id=%2,group_id=%3")
                                       .arg(device_).arg(::getuid()).arg(::getgid()).toLatin1() + moreOptions;
        const QByteArray point = QFile::encodeName(mountPoint());
        if (::mount(source, point.constData(), type, MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0),
                    options.constData()) != 0) {
            ADD_FAILURE() << "mount " << point.constData() << ": " << std::strerror(errno);
            return;
        }
        mounted_ = true;
        connection_ = connectionOf(point);
        if (!connection_.isEmpty()) {
            std::lock_guard lock(liveMounts().mutex);
            liveMounts().connections.insert(connection_);
        }
        // Served once mounted: before, the device has nothing to read. The
        // kernel's first question waits for the server.
        server_ = std::thread([this] {
            nameHelperThread("fuse");
            // A share's server is another machine: a load on this one slows
            // its answers not at all. Where the test may (as root, as on the
            // build machines), its thread runs ahead of the busy ones, so that
            // a busy machine never makes the share itself seem silent.
            ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), -10);
            serve();
            std::lock_guard lock(mutex_);
            serverEnded_ = true;
            changed_.notify_all();
        });
    }

    // The minor of the mount's device, which names its connection, read from
    // the mount table so that the file system is not asked.
    static QByteArray connectionOf(const QByteArray &point)
    {
        QFile table(QStringLiteral("/proc/self/mountinfo"));
        if (!table.open(QIODevice::ReadOnly))
            return {};
        for (const QByteArray &line : table.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() > 4 && fields[4] == point)
                return fields[2].mid(fields[2].indexOf(':') + 1);
        }
        return {};
    }

    static QByteArray fdPath(int fd)
    {
        char link[64], target[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = ::readlink(link, target, sizeof target);
        return n > 0 ? QByteArray(target, int(n)) : QByteArray();
    }

    void wake()
    {
        const uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
    }

    bool quitting() const
    {
        std::lock_guard lock(mutex_);
        return quitting_;
    }

    void reply(uint64_t unique, int error, const void *body = nullptr, size_t size = 0,
               const void *more = nullptr, size_t moreSize = 0)
    {
        fuseReply(device_, unique, error, body, size, more, moreSize);
    }

    // Who asked: a thread of this process or of a child of it, and whether
    // it is a window's thread (a main thread of this process or of a child).
    Asker asker(pid_t tid) const
    {
        if (tid == testPid_)
            return {true, true, true};
        char path[64], text[4096];
        std::snprintf(path, sizeof path, "/proc/%d/status", int(tid));
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return {};
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (n <= 0)
            return {};
        text[n] = 0;
        const auto field = [&text](const char *name) {
            const char *at = std::strstr(text, name);
            return at ? std::atol(at + std::strlen(name)) : -1L;
        };
        const long group = field("\nTgid:"), parent = field("\nPPid:");
        Asker a;
        a.ofThisTest = group == testPid_ || parent == testPid_;
        a.ofThisProcess = group == testPid_;
        a.windowThread = group == tid && parent == testPid_;
        return a;
    }

    // Whether the test's main thread sleeps in the kernel where no signal
    // wakes it (a lock of a folder or file that a held request keeps).
    bool windowThreadStuck() const
    {
        char path[64], text[512];
        std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", int(testPid_));
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        if (n <= 0)
            return false;
        text[n] = 0;
        const char *end = std::strrchr(text, ')');
        return end && end[1] == ' ' && end[2] == 'D';
    }

    // Where the name of the entry a request makes, removes or asks for
    // starts in its body; -1 where it names none.
    static long nameOffset(uint32_t opcode)
    {
        switch (opcode) {
        case FUSE_LOOKUP:
        case FUSE_UNLINK:
        case FUSE_RMDIR:
        case FUSE_SYMLINK:
            return 0;
        case FUSE_MKDIR:
            return sizeof(fuse_mkdir_in);
        case FUSE_MKNOD:
            return sizeof(fuse_mknod_in);
        case FUSE_CREATE:
            return sizeof(fuse_create_in);
        case FUSE_LINK:
            return sizeof(fuse_link_in);
        case FUSE_RENAME:
            return sizeof(fuse_rename_in);
        case FUSE_RENAME2:
            return sizeof(fuse_rename2_in);
        default:
            return -1;
        }
    }

    QString pathOf(uint64_t nodeid) const
    {
        if (!share_)
            return mountPoint();
        const auto it = nodes_.find(nodeid);
        if (it == nodes_.end())
            return mountPoint() + QStringLiteral("/<Knoten %1>").arg(nodeid);
        const QByteArray path = fdPath(it->second.fd);
        return mountPoint() + QFile::decodeName(path.startsWith(backingPath_) ? path.mid(backingPath_.size()) : path);
    }

    QString describe(const fuse_in_header &in, const char *body, size_t size) const
    {
        QString path = pathOf(in.nodeid);
        const long at = nameOffset(in.opcode);
        if (at >= 0 && size_t(at) < size)
            path += '/' + QFile::decodeName(QByteArray(body + at, int(::strnlen(body + at, size - size_t(at)))));
        return path;
    }

    void serve()
    {
        if (share_) {
            // The server makes files for whoever asked, with the modes asked
            // for: the test's own mask is not theirs.
            ::unshare(CLONE_FS);
            ::umask(0);
        }
        std::vector<char> buffer(size_t(1) << 21);
        for (;;) {
            if (quitting())
                return;
            const int timeout = settle();
            pollfd fds[2] = {{device_, POLLIN, 0}, {wake_, POLLIN, 0}};
            if (::poll(fds, 2, timeout) < 0)
                continue;
            if (fds[1].revents) {
                uint64_t count;
                (void)!::read(wake_, &count, sizeof count);
                continue;  // settled first
            }
            if (!(fds[0].revents & POLLIN)) {
                if (fds[0].revents)
                    return;
                continue;
            }
            const ssize_t n = ::read(device_, buffer.data(), buffer.size());
            if (n < 0 && (errno == EINTR || errno == ENOENT || errno == EAGAIN))
                continue;
            if (n < ssize_t(sizeof(fuse_in_header)))
                return;  // unmounted
            take(buffer.data(), size_t(n));
        }
    }

    void take(const char *bytes, size_t size)
    {
        fuse_in_header in{};
        std::memcpy(&in, bytes, sizeof in);
        if (in.opcode == FUSE_INTERRUPT)
            return;  // a held question stays held, as on a share that is gone
        // Nobody waits for the end of a node or an open file: a held one
        // would only stand in the way of the tests' count of what waits.
        const bool waitedFor = in.opcode != FUSE_INIT && in.opcode != FUSE_FORGET &&
                               in.opcode != FUSE_BATCH_FORGET && in.opcode != FUSE_RELEASE &&
                               in.opcode != FUSE_RELEASEDIR;
        const Asker who = waitedFor ? asker(pid_t(in.pid)) : Asker{};
        HeldRequest what{in.opcode, pid_t(in.pid), QString()};
        if (who.ofThisProcess)
            what.path = describe(in, bytes + sizeof in, size - sizeof in);
        bool hold = false;
        {
            std::lock_guard lock(mutex_);
            if (who.ofThisTest)
                ++asked_[in.opcode];
            if (who.ofThisProcess) {
                what.order = int(askedHere_.size());
                askedHere_.push_back(what);
            }
            hold = waitedFor && stopped_.has(in.opcode);
        }
        if (!hold) {
            perform(bytes, size);
            return;
        }
        Waiting w;
        w.bytes.assign(bytes, bytes + size);
        if (what.path.isEmpty())
            what.path = describe(in, bytes + sizeof in, size - sizeof in);
        w.what = what;
        w.ofWindow = who.windowThread;
        w.ofThisProcess = who.ofThisProcess;
        if (w.ofWindow) {
            bool caughtBefore = false;
            {
                std::lock_guard lock(mutex_);
                caughtBefore = caught_;
                caught_ = true;
                w.refuseAt = Clock::now() + windowWait_;
            }
            if (caughtBefore) {
                reply(in.unique, EIO);
                return;
            }
            ADD_FAILURE() << "the window's thread waited on the share: " << requestName(in.opcode) << " "
                          << w.what.path.toStdString() << " (thread " << in.pid << ")";
        }
        waiting_.push_back(std::move(w));
        publish();
    }

    // Answers what is no longer stopped and what the window's thread has
    // waited for long enough; returns how long the server may sleep.
    int settle()
    {
        if (waiting_.empty())
            return -1;
        Requests stopped;
        std::chrono::milliseconds wait;
        {
            std::lock_guard lock(mutex_);
            stopped = stopped_;
            wait = windowWait_;
        }
        const Clock::time_point now = Clock::now();
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            fuse_in_header in{};
            std::memcpy(&in, it->bytes.data(), sizeof in);
            if (!stopped.has(in.opcode))
                perform(it->bytes.data(), it->bytes.size());
            else if (it->ofWindow && now >= it->refuseAt)
                reply(in.unique, EIO);
            else {
                ++it;
                continue;
            }
            it = waiting_.erase(it);
        }
        if (!waiting_.empty() && windowThreadStuck()) {
            if (!stuckSince_)
                stuckSince_ = now;
            else if (now - *stuckSince_ >= wait) {
                bool caughtBefore = false;
                {
                    std::lock_guard lock(mutex_);
                    caughtBefore = caught_;
                    caught_ = true;
                }
                if (!caughtBefore) {
                    std::string what;
                    for (const Waiting &w : waiting_)
                        what += std::string(" ") + requestName(w.what.opcode) + " " + w.what.path.toStdString() +
                                " (thread " + std::to_string(w.what.thread) + ")";
                    ADD_FAILURE() << "the window's thread waited on the share: held in the kernel behind" << what;
                }
                for (const Waiting &w : waiting_) {
                    fuse_in_header in{};
                    std::memcpy(&in, w.bytes.data(), sizeof in);
                    reply(in.unique, EIO);
                }
                waiting_.clear();
            }
        } else
            stuckSince_.reset();
        publish();
        if (waiting_.empty())
            return -1;
        // The window thread's state is looked at often while anything waits.
        auto next = now + std::chrono::milliseconds(50);
        for (const Waiting &w : waiting_)
            if (w.ofWindow)
                next = std::min(next, w.refuseAt);
        return int(std::max<long long>(
            1, std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count() + 1));
    }

    void publish()
    {
        std::lock_guard lock(mutex_);
        heldNow_.clear();
        for (const Waiting &w : waiting_)
            heldNow_.push_back(w.what);
        changed_.notify_all();
    }

    void perform(const char *bytes, size_t size)
    {
        fuse_in_header in{};
        std::memcpy(&in, bytes, sizeof in);
        const char *body = bytes + sizeof in;
        const size_t bodySize = size - sizeof in;
        if (in.opcode == FUSE_INIT) {
            init(in, body, bodySize);
            return;
        }
        if (share_)
            performShared(in, body, bodySize);
        else
            performSilent(in);
    }

    void init(const fuse_in_header &in, const char *body, size_t size)
    {
        fuse_init_in init{};
        fuse_init_out answer = fuseInitAnswer(body, size, 4096, &init);
        if (share_) {
            // Lookups in one folder do not wait for each other (one held
            // lookup does not hold the folder), and copying writes in large
            // pieces. No READDIRPLUS, no locks of the server's: the kernel
            // keeps flock and POSIX locks itself.
            answer.flags = init.flags & (FUSE_BIG_WRITES | FUSE_PARALLEL_DIROPS | FUSE_MAX_PAGES);
            answer.max_write = 128 * 1024;
            answer.max_pages = 32;
        }
        reply(in.unique, 0, &answer, sizeof answer);
    }

    // The empty folder of the silent mount.
    void performSilent(const fuse_in_header &in)
    {
        switch (in.opcode) {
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
            fuse_statfs_out answer{};
            answer.st.blocks = 1000;
            answer.st.bfree = 500;
            answer.st.bavail = 500;
            answer.st.bsize = 4096;
            answer.st.frsize = 4096;
            answer.st.namelen = 255;
            reply(in.unique, 0, &answer, sizeof answer);
            break;
        }
        case FUSE_LOOKUP:
            reply(in.unique, ENOENT);
            break;
        case FUSE_FORGET:
        case FUSE_BATCH_FORGET:
            break;  // no answer expected
        default:
            reply(in.unique, ENOSYS);
            break;
        }
    }

    template <class T>
    static T argument(const char *body, size_t size)
    {
        T value{};
        std::memcpy(&value, body, std::min(sizeof value, size));
        return value;
    }

    static QByteArray procPath(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }

    bool failsWrites(const QByteArray &fileName) const
    {
        return !volume_.failWrites.isEmpty() && fileName == volume_.failWrites;
    }
    bool failsSyncs(const QByteArray &path) const
    {
        return !volume_.failSyncs.isEmpty() && path.endsWith('/' + volume_.failSyncs);
    }

    // What an entry shows: the server folder's own, or the volume's owner and rights.
    void fill(fuse_attr &attr, const struct stat &st, bool root) const
    {
        attr = fuseAttr(st);
        if (const auto &shown = volume_.noOwners) {
            attr.mode = S_ISDIR(st.st_mode) ? (S_IFDIR | shown->folderMode) : (S_IFREG | shown->fileMode);
            attr.uid = shown->uid;
            attr.gid = shown->gid;
        } else if (volume_.foldersOf && S_ISDIR(st.st_mode) && !root) {
            attr.uid = volume_.foldersOf;
        }
    }

    void replyAttr(uint64_t unique, int fd, bool root)
    {
        struct stat st {};
        if (::fstatat(fd, "", &st, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0)
            return reply(unique, errno);
        fuse_attr_out answer{};  // valid for no time: every look asks the server
        fill(answer.attr, st, root);
        reply(unique, 0, &answer, sizeof answer);
    }

    // The node of `name` in the folder `parent`, known from now on (once
    // more, where the kernel knew it already).
    int entry(int parent, const char *name, fuse_entry_out &answer)
    {
        const int fd = ::openat(parent, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        if (fd < 0)
            return errno;
        if (::fstatat(fd, "", &st, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            ::close(fd);
            return error;
        }
        uint64_t id;
        if (const auto known = byInode_.find({st.st_dev, st.st_ino}); known != byInode_.end()) {
            id = known->second;
            ::close(fd);
        } else {
            id = nextNode_++;
            nodes_[id] = {fd, st.st_dev, st.st_ino, 0};
            byInode_[{st.st_dev, st.st_ino}] = id;
        }
        ++nodes_[id].lookups;
        answer = {};
        answer.nodeid = id;
        fill(answer.attr, st, false);
        return 0;
    }

    void replyEntry(uint64_t unique, int parent, const char *name)
    {
        fuse_entry_out answer{};
        if (const int error = entry(parent, name, answer))
            return reply(unique, error);
        reply(unique, 0, &answer, sizeof answer);
    }

    void forget(uint64_t id, uint64_t count)
    {
        const auto it = nodes_.find(id);
        if (it == nodes_.end() || id == FUSE_ROOT_ID)
            return;
        if (it->second.lookups > count) {
            it->second.lookups -= count;
            return;
        }
        ::close(it->second.fd);
        byInode_.erase({it->second.dev, it->second.ino});
        nodes_.erase(it);
    }

    // A new entry belongs to who made it; in a setgid folder it takes the
    // folder's group, which the server, making it, gave it already. A volume
    // without owners keeps none.
    int own(int parent, const char *name, int fd, const fuse_in_header &in) const
    {
        if (volume_.noOwners)
            return 0;
        struct stat folder {};
        const bool setgid = ::fstat(parent, &folder) == 0 && (folder.st_mode & S_ISGID);
        const gid_t group = setgid ? gid_t(-1) : gid_t(in.gid);
        const int done = fd >= 0 ? ::fchown(fd, in.uid, group)
                                 : ::fchownat(parent, name, in.uid, group, AT_SYMLINK_NOFOLLOW);
        return done == 0 ? 0 : errno;
    }

    void replyMade(uint64_t unique, int parent, const char *name, const fuse_in_header &in)
    {
        if (const int error = own(parent, name, -1, in)) {
            ::unlinkat(parent, name, 0);
            ::unlinkat(parent, name, AT_REMOVEDIR);
            return reply(unique, error);
        }
        replyEntry(unique, parent, name);
    }

    int setAttributes(int fd, const fuse_setattr_in &s)
    {
        const QByteArray path = procPath(fd);
        if ((s.valid & FATTR_MODE) && ::chmod(path.constData(), s.mode & 07777) != 0)
            return errno;
        if ((s.valid & (FATTR_UID | FATTR_GID)) &&
            ::fchownat(fd, "", (s.valid & FATTR_UID) ? uid_t(s.uid) : uid_t(-1),
                       (s.valid & FATTR_GID) ? gid_t(s.gid) : gid_t(-1), AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        if (s.valid & FATTR_SIZE) {
            const bool open = (s.valid & FATTR_FH) && files_.count(int(s.fh));
            if ((open ? ::ftruncate(int(s.fh), off_t(s.size)) : ::truncate(path.constData(), off_t(s.size))) != 0)
                return errno;
        }
        if (s.valid & (FATTR_ATIME | FATTR_MTIME)) {
            timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
            if (s.valid & FATTR_ATIME_NOW)
                times[0].tv_nsec = UTIME_NOW;
            else if (s.valid & FATTR_ATIME)
                times[0] = {time_t(s.atime), long(s.atimensec)};
            if (s.valid & FATTR_MTIME_NOW)
                times[1].tv_nsec = UTIME_NOW;
            else if (s.valid & FATTR_MTIME)
                times[1] = {time_t(s.mtime), long(s.mtimensec)};
            if (::utimensat(AT_FDCWD, path.constData(), times, 0) != 0)
                return errno;
        }
        return 0;
    }

    void replyOpened(uint64_t unique, uint64_t handle)
    {
        fuse_open_out answer{};
        answer.fh = handle;
        reply(unique, 0, &answer, sizeof answer);
    }

    void readFolder(uint64_t unique, const fuse_read_in &r)
    {
        const auto it = dirs_.find(r.fh);
        if (it == dirs_.end())
            return reply(unique, EBADF);
        Dir &dir = it->second;
        if (off_t(r.offset) != dir.position) {
            ::seekdir(dir.stream, long(r.offset));
            dir.position = off_t(r.offset);
        }
        std::vector<char> out;
        for (;;) {
            errno = 0;
            const dirent *e = ::readdir(dir.stream);
            if (!e) {
                if (errno && out.empty())
                    return reply(unique, errno);
                break;
            }
            const size_t nameSize = std::strlen(e->d_name);
            const size_t entrySize = FUSE_DIRENT_ALIGN(FUSE_NAME_OFFSET + nameSize);
            if (out.size() + entrySize > r.size) {
                ::seekdir(dir.stream, long(dir.position));  // the next read starts with it
                break;
            }
            fuse_dirent d{};
            d.ino = e->d_ino;
            d.off = uint64_t(e->d_off);
            d.namelen = uint32_t(nameSize);
            d.type = e->d_type;
            const size_t at = out.size();
            out.resize(at + entrySize, 0);
            std::memcpy(out.data() + at, &d, FUSE_NAME_OFFSET);
            std::memcpy(out.data() + at + FUSE_NAME_OFFSET, e->d_name, nameSize);
            dir.position = off_t(e->d_off);
        }
        reply(unique, 0, out.data(), out.size());
    }

    // Every request passed through to the backing folder.
    void performShared(const fuse_in_header &in, const char *body, size_t size)
    {
        const uint64_t unique = in.unique;
        if (in.opcode == FUSE_FORGET)
            return forget(in.nodeid, argument<fuse_forget_in>(body, size).nlookup);
        if (in.opcode == FUSE_BATCH_FORGET) {
            const auto batch = argument<fuse_batch_forget_in>(body, size);
            for (uint32_t i = 0; i < batch.count && sizeof batch + (i + 1) * sizeof(fuse_forget_one) <= size; ++i) {
                const auto one = argument<fuse_forget_one>(body + sizeof batch + i * sizeof(fuse_forget_one),
                                                           sizeof(fuse_forget_one));
                forget(one.nodeid, one.nlookup);
            }
            return;
        }
        const auto node = nodes_.find(in.nodeid);
        if (node == nodes_.end())
            return reply(unique, ESTALE);
        const int fd = node->second.fd;
        const long at = nameOffset(in.opcode);
        const char *name = at >= 0 ? body + at : nullptr;
        if (volume_.noOwners && (in.opcode == FUSE_LINK || in.opcode == FUSE_SYMLINK || in.opcode == FUSE_MKNOD))
            return reply(unique, EPERM);  // no links on such a volume
        switch (in.opcode) {
        case FUSE_LOOKUP:
            return replyEntry(unique, fd, name);
        case FUSE_GETATTR:
            return replyAttr(unique, fd, in.nodeid == FUSE_ROOT_ID);
        case FUSE_SETATTR: {
            auto set = argument<fuse_setattr_in>(body, size);
            // Where the volume keeps no owners, owner and rights stay what
            // the mount says, without a word.
            if (volume_.noOwners)
                set.valid &= ~unsigned(FATTR_MODE | FATTR_UID | FATTR_GID);
            if (const int error = setAttributes(fd, set))
                return reply(unique, error);
            return replyAttr(unique, fd, in.nodeid == FUSE_ROOT_ID);
        }
        case FUSE_READLINK: {
            char target[4096];
            const ssize_t n = ::readlinkat(fd, "", target, sizeof target);
            return n < 0 ? reply(unique, errno) : reply(unique, 0, target, size_t(n));
        }
        case FUSE_SYMLINK: {
            const char *target = name + std::strlen(name) + 1;
            if (::symlinkat(target, fd, name) != 0)
                return reply(unique, errno);
            return replyMade(unique, fd, name, in);
        }
        case FUSE_MKNOD: {
            const auto a = argument<fuse_mknod_in>(body, size);
            if (::mknodat(fd, name, a.mode, a.rdev) != 0)
                return reply(unique, errno);
            return replyMade(unique, fd, name, in);
        }
        case FUSE_MKDIR: {
            const auto a = argument<fuse_mkdir_in>(body, size);
            if (::mkdirat(fd, name, a.mode & 07777) != 0)
                return reply(unique, errno);
            return replyMade(unique, fd, name, in);
        }
        case FUSE_UNLINK:
        case FUSE_RMDIR:
            return reply(unique, ::unlinkat(fd, name, in.opcode == FUSE_RMDIR ? AT_REMOVEDIR : 0) == 0 ? 0 : errno);
        case FUSE_RENAME:
        case FUSE_RENAME2: {
            const bool two = in.opcode == FUSE_RENAME2;
            const uint64_t to = two ? argument<fuse_rename2_in>(body, size).newdir
                                    : argument<fuse_rename_in>(body, size).newdir;
            const unsigned flags = two ? argument<fuse_rename2_in>(body, size).flags : 0;
            const auto target = nodes_.find(to);
            if (target == nodes_.end())
                return reply(unique, ESTALE);
            const char *newName = name + std::strlen(name) + 1;
            return reply(unique, ::renameat2(fd, name, target->second.fd, newName, flags) == 0 ? 0 : errno);
        }
        case FUSE_LINK: {
            const auto source = nodes_.find(argument<fuse_link_in>(body, size).oldnodeid);
            if (source == nodes_.end())
                return reply(unique, ESTALE);
            if (::linkat(source->second.fd, "", fd, name, AT_EMPTY_PATH) != 0)
                return reply(unique, errno);
            return replyEntry(unique, fd, name);
        }
        case FUSE_OPEN: {
            const auto a = argument<fuse_open_in>(body, size);
            // The kernel found the file already: its flags are for the open
            // alone, and the node's own path here is a link (O_NOFOLLOW).
            const int file = ::open(procPath(fd).constData(),
                                    int(a.flags & ~unsigned(O_CREAT | O_EXCL | O_NOCTTY | O_NOFOLLOW)) | O_CLOEXEC);
            if (file < 0)
                return reply(unique, errno);
            files_.insert(file);
            const QByteArray path = fdPath(fd);
            if (failsWrites(path.mid(path.lastIndexOf('/') + 1)))
                failing_.insert(file);
            if (failsSyncs(path))
                failingSyncs_.insert(file);
            return replyOpened(unique, uint64_t(file));
        }
        case FUSE_READ: {
            const auto r = argument<fuse_read_in>(body, size);
            if (!files_.count(int(r.fh)))
                return reply(unique, EBADF);
            std::vector<char> data(r.size);
            const ssize_t n = ::pread(int(r.fh), data.data(), data.size(), off_t(r.offset));
            return n < 0 ? reply(unique, errno) : reply(unique, 0, data.data(), size_t(n));
        }
        case FUSE_WRITE: {
            const auto w = argument<fuse_write_in>(body, size);
            if (!files_.count(int(w.fh)) || sizeof w + w.size > size)
                return reply(unique, EBADF);
            if (failing_.count(int(w.fh)))
                return reply(unique, ENOSPC);
            const ssize_t n = ::pwrite(int(w.fh), body + sizeof w, w.size, off_t(w.offset));
            if (n < 0)
                return reply(unique, errno);
            fuse_write_out answer{};
            answer.size = uint32_t(n);
            return reply(unique, 0, &answer, sizeof answer);
        }
        case FUSE_STATFS: {
            struct statvfs v {};
            if (::fstatvfs(fd, &v) != 0)
                return reply(unique, errno);
            fuse_statfs_out answer{};
            answer.st.blocks = v.f_blocks;
            answer.st.bfree = v.f_bfree;
            answer.st.bavail = v.f_bavail;
            answer.st.files = v.f_files;
            answer.st.ffree = v.f_ffree;
            answer.st.bsize = uint32_t(v.f_bsize);
            answer.st.frsize = uint32_t(v.f_frsize);
            answer.st.namelen = uint32_t(v.f_namemax);
            return reply(unique, 0, &answer, sizeof answer);
        }
        case FUSE_RELEASE: {
            const int file = int(argument<fuse_release_in>(body, size).fh);
            failing_.erase(file);
            failingSyncs_.erase(file);
            if (files_.erase(file))
                ::close(file);
            return reply(unique, 0);
        }
        case FUSE_FSYNC: {
            const auto s = argument<fuse_fsync_in>(body, size);
            if (!files_.count(int(s.fh)))
                return reply(unique, EBADF);
            if (failingSyncs_.count(int(s.fh)))
                return reply(unique, EIO);
            return reply(unique, ((s.fsync_flags & 1) ? ::fdatasync(int(s.fh)) : ::fsync(int(s.fh))) == 0 ? 0 : errno);
        }
        case FUSE_FLUSH:
        case FUSE_ACCESS:  // the kernel checks rights itself
            return reply(unique, 0);
        case FUSE_OPENDIR: {
            const int folder = ::open(procPath(fd).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            DIR *stream = folder >= 0 ? ::fdopendir(folder) : nullptr;
            if (!stream) {
                const int error = errno;
                if (folder >= 0)
                    ::close(folder);
                return reply(unique, error);
            }
            dirs_[nextDir_] = {stream, 0};
            return replyOpened(unique, nextDir_++);
        }
        case FUSE_READDIR:
            return readFolder(unique, argument<fuse_read_in>(body, size));
        case FUSE_RELEASEDIR: {
            if (const auto it = dirs_.find(argument<fuse_release_in>(body, size).fh); it != dirs_.end()) {
                ::closedir(it->second.stream);
                dirs_.erase(it);
            }
            return reply(unique, 0);
        }
        case FUSE_FSYNCDIR: {
            const auto it = dirs_.find(argument<fuse_fsync_in>(body, size).fh);
            if (it == dirs_.end())
                return reply(unique, EBADF);
            return reply(unique, ::fsync(::dirfd(it->second.stream)) == 0 ? 0 : errno);
        }
        case FUSE_CREATE: {
            const auto a = argument<fuse_create_in>(body, size);
            const int flags = int(a.flags & ~unsigned(O_NOCTTY)) | O_CREAT | O_CLOEXEC;
            // Made here, or there already (made beside the share meanwhile):
            // only a file made here is given to who asked.
            int file = ::openat(fd, name, flags | O_EXCL, a.mode & 07777);
            const bool made = file >= 0;
            if (!made && errno == EEXIST && !(flags & O_EXCL))
                file = ::openat(fd, name, flags & ~O_CREAT);
            if (file < 0)
                return reply(unique, errno);
            if (made) {
                if (const int error = own(fd, name, file, in)) {
                    ::close(file);
                    ::unlinkat(fd, name, 0);
                    return reply(unique, error);
                }
            }
            fuse_entry_out entered{};
            if (const int error = entry(fd, name, entered)) {
                ::close(file);
                return reply(unique, error);
            }
            files_.insert(file);
            if (failsWrites(name))
                failing_.insert(file);
            if (failsSyncs(fdPath(fd) + '/' + name))
                failingSyncs_.insert(file);
            fuse_open_out opened{};
            opened.fh = uint64_t(file);
            return reply(unique, 0, &entered, sizeof entered, &opened, sizeof opened);
        }
        case FUSE_FALLOCATE: {
            const auto f = argument<fuse_fallocate_in>(body, size);
            if (!files_.count(int(f.fh)))
                return reply(unique, EBADF);
            return reply(unique,
                         ::fallocate(int(f.fh), int(f.mode), off_t(f.offset), off_t(f.length)) == 0 ? 0 : errno);
        }
        default:
            // The kernel does without: copy_file_range copies by reading and
            // writing, lseek is its own, locks stay in the kernel.
            return reply(unique, ENOSYS);
        }
    }

    QTemporaryDir dir_;
    bool share_ = false;
    Share volume_;
    pid_t testPid_ = 0;
    int device_ = -1;
    int wake_ = -1;
    bool mounted_ = false;
    QByteArray connection_;
    std::thread server_;

    // The server thread's own.
    QByteArray backingPath_;
    std::map<uint64_t, Node> nodes_;
    std::map<std::pair<dev_t, ino_t>, uint64_t> byInode_;
    uint64_t nextNode_ = FUSE_ROOT_ID + 1;
    std::set<int> files_;
    std::set<int> failing_;  // the open files whose writes fail
    std::set<int> failingSyncs_;  // and those whose fsync fails
    std::map<uint64_t, Dir> dirs_;
    uint64_t nextDir_ = 1;
    std::deque<Waiting> waiting_;
    std::optional<Clock::time_point> stuckSince_;

    // Shared with the test's threads.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Requests stopped_;
    bool caught_ = false;
    bool quitting_ = false;
    bool serverEnded_ = false;
    std::chrono::milliseconds windowWait_{2000};
    std::vector<HeldRequest> heldNow_;
    std::map<uint32_t, int> asked_;
    std::vector<HeldRequest> askedHere_;
};

} // namespace rendal::test
