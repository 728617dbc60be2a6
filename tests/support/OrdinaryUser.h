#pragma once
// Cases that only an ordinary user meets (a file the user may not open, a
// folder of another user's in a shared project folder) are played as one: run
// as root, as the tests run on the build machines, the case runs in a child
// process under an unprivileged uid; run as an ordinary user, in place. So no
// such case ever skips where the tests are run.
#include "support/QuietThreads.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <exception>
#include <functional>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rendal::test {

struct OrdinaryUser {
    uid_t uid;
    gid_t gid;
    gid_t alsoIn = 0;  // a further group the user is a member of, 0 for none
};

// Two users of one group, as two inspectors of one office sharing a project
// folder. No account needs to exist for them: the kernel takes any number.
inline constexpr gid_t SharedGroup = 47000;
inline constexpr OrdinaryUser UserA{47001, SharedGroup};
inline constexpr OrdinaryUser UserB{47002, SharedGroup};
// Two users each with a group of their own, as a Debian system gives every
// user, who share an office's folder through a further group they are both in.
inline constexpr OrdinaryUser UserC{47003, 47003, SharedGroup};
inline constexpr OrdinaryUser UserD{47004, 47004, SharedGroup};

inline bool runningAsRoot() { return ::geteuid() == 0; }

// Runs `body` as `user` under `mask` and fails the test where the body fails.
// As root: in a child process that takes the user's uid and group first (the
// child's failures are printed by the child and fail the test here). As an
// ordinary user already: in place, as that user, under `mask`.
inline void asOrdinaryUser(const std::function<void()> &body, OrdinaryUser user = UserA, mode_t mask = 022)
{
    const auto run = [&body] {
        try {
            body();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "exception: " << e.what();
        } catch (...) {
            ADD_FAILURE() << "unknown exception";
        }
    };
    if (!runningAsRoot()) {
        const mode_t old = ::umask(mask);
        run();
        ::umask(old);
        return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // The child's painting and image work starts pool threads of its own,
    // which take glib's and Qt's locks: none may be held by a thread the
    // child does not have.
    if (!aloneInTheProcess())
        return;
    const bool failedBefore = ::testing::Test::HasFailure();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        int code = 3;
        const gid_t groups[] = {user.gid, user.alsoIn};
        if (::setgroups(user.alsoIn ? 2 : 1, groups) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0) {
            ::umask(mask);
            run();
            code = ::testing::Test::HasFailure() && !failedBefore ? 1 : 0;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the case as uid " << user.uid << " ended by signal " << WTERMSIG(status);
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not become uid " << user.uid;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the case failed as uid " << user.uid;
}

// Hands what the test prepared as root (a temporary folder, fixture copies)
// to the user who plays the case, with everything in it; the folders above
// it become passable. Fixtures are read before, in the test's own process:
// the source tree may lie where no other user may look.
inline void handOver(const QString &path, OrdinaryUser user = UserA)
{
    if (!runningAsRoot())
        return;
    const QByteArray name = QFile::encodeName(path);
    ::lchown(name.constData(), user.uid, user.gid);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        for (const QString &entry : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                          QDir::NoDotAndDotDot))
            handOver(path + '/' + entry, user);
    QString above = path.left(path.lastIndexOf('/'));
    while (above.size() > 1 && above != QStringLiteral("/tmp")) {
        struct stat up {};
        if (::stat(QFile::encodeName(above).constData(), &up) == 0 && (up.st_mode & 0111) != 0111)
            ::chmod(QFile::encodeName(above).constData(), (up.st_mode & 07777) | 0111);
        above = above.left(above.lastIndexOf('/'));
    }
}

// Whether two ordinary users can be played here (only root can be either).
inline bool canPlayTwoUsers() { return runningAsRoot(); }

// Opens a folder made by the test (and the folders above it up to `top`) to
// the users played, as a group folder of an office: owned by root and the
// shared group, group-writable, new entries taking the group.
inline void shareWithGroup(const QString &folder, const QString &top = QString())
{
    const QByteArray name = QFile::encodeName(folder);
    if (runningAsRoot()) {
        ASSERT_EQ(::chown(name.constData(), 0, SharedGroup), 0);
    }
    ASSERT_EQ(::chmod(name.constData(), 02775), 0);
    if (!top.isEmpty() && folder != top && folder.startsWith(top)) {
        // Everyone may pass through the folders above, as through a home or /tmp.
        QString above = folder.left(folder.lastIndexOf('/'));
        while (above.size() >= top.size()) {
            ::chmod(QFile::encodeName(above).constData(), 0755);
            if (above == top)
                break;
            above = above.left(above.lastIndexOf('/'));
        }
    }
}

} // namespace rendal::test
