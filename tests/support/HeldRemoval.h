#pragma once
// A removal by name caught in the kernel: from its start on, each removal
// (unlinkat) this process asks for waits, before the kernel looks up the
// name, while `whileHeld` runs, for the removals whose name `holds` picks.
// So what a colleague does at that instant lands exactly between the
// program's last look at the name and its removal, as it would at the worst
// moment, with no hook in the program. Built on seccomp's user notification
// (Linux 5.5): the filter stays with the process and every thread it starts
// later, so it is started in a child process of the test, once, before the
// work; one thread of its own answers each removal to the end of that child.
#include "support/QuietThreads.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace rendal::test {

class HeldRemoval {
public:
    using Holds = std::function<bool(const QByteArray &name)>;

    HeldRemoval(Holds holds, std::function<void()> whileHeld)
        : state_(std::make_shared<State>())
    {
        state_->holds = std::move(holds);
        state_->whileHeld = std::move(whileHeld);
        // The answering thread is started before the filter, which then
        // holds every thread but it.
        auto state = state_;
        std::thread([state] {
            nameHelperThread("unlink");
            while (state->listener == -1)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            answer(*state);
        }).detach();
        ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
        const int listener = int(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER,
                                           &filter()));
        state_->listener = listener < 0 ? -2 : listener;
        EXPECT_GE(listener, 0) << "the kernel holds no removal: seccomp's user notification is missing ("
                               << std::strerror(errno) << ")";
    }
    // The filter stays with the process: from here on each removal is answered at once.
    ~HeldRemoval() { state_->holding = false; }
    HeldRemoval(const HeldRemoval &) = delete;
    HeldRemoval &operator=(const HeldRemoval &) = delete;

    // How many removals were held so far.
    int held() const { return state_->held; }

private:
    struct State {
        Holds holds;
        std::function<void()> whileHeld;
        std::atomic<int> listener{-1};
        std::atomic<bool> holding{true};
        std::atomic<int> held{0};
    };

    static const sock_fprog &filter()
    {
#if defined(__x86_64__)
        constexpr unsigned Arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
        constexpr unsigned Arch = AUDIT_ARCH_AARCH64;
#else
#error "no seccomp architecture for this machine"
#endif
        static sock_filter code[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Arch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_unlinkat, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        static const sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
        return program;
    }

    // Whether the thread `tid` is one of this process: only then is the
    // name's address one of ours (a program this one starts keeps the filter).
    static bool ours(pid_t tid)
    {
        return ::access(QByteArray("/proc/self/task/" + QByteArray::number(tid)).constData(), F_OK) == 0;
    }

    static void answer(State &state)
    {
        const int fd = state.listener;
        if (fd < 0)
            return;
        for (;;) {
            seccomp_notif request;
            std::memset(&request, 0, sizeof request);
            if (::ioctl(fd, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) {
                if (errno == EINTR || errno == ENOENT)
                    continue;
                return;
            }
            if (state.holding && ours(pid_t(request.pid))) {
                // The caller waits in the kernel meanwhile: its name stays where it is.
                const char *name = reinterpret_cast<const char *>(request.data.args[1]);
                if (name && state.holds(QByteArray(name, int(::strnlen(name, 4096))))) {
                    ++state.held;
                    state.whileHeld();
                }
            }
            seccomp_notif_resp response;
            std::memset(&response, 0, sizeof response);
            response.id = request.id;
            response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            ::ioctl(fd, SECCOMP_IOCTL_NOTIF_SEND, &response);
        }
    }

    std::shared_ptr<State> state_;
};

} // namespace rendal::test
