#pragma once
// Two users at one moment: user A's work runs in a child process of its own,
// and as its file seam is asked for the `at`-th time it waits there while
// user B's step runs in a second child process, told the path A was about
// to write. So B's rename or link lands exactly between two of A's steps,
// as a colleague's would at the worst moment. Needs root, as the tests run
// on the build machines.
#include "support/OrdinaryUser.h"
#include "support/QuietThreads.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rendal::test {

struct HeldRun {
    QStringList asked;  // the paths A's seam was asked for, in order
    int exitCode = -1;  // what A's work answered
};

namespace held {

inline bool become(OrdinaryUser user, mode_t mask)
{
    const gid_t groups[] = {user.gid, user.alsoIn};
    if (::setgroups(user.alsoIn ? 2 : 1, groups) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)
        return false;
    ::umask(mask);
    return true;
}

inline void closeAll(std::initializer_list<int> fds)
{
    for (const int fd : fds)
        if (fd >= 0)
            ::close(fd);
}

} // namespace held

// Runs `work` as `a` with `seam` (the seam of the program it runs, as A's
// child sees it); at its `at`-th question (0: never) `step` runs as `b`.
inline HeldRun runHeldAt(std::function<QString(const QString &)> &seam, int at, const std::function<int()> &work,
                         const std::function<void(const QString &asked)> &step, OrdinaryUser a = UserA,
                         OrdinaryUser b = UserB)
{
    HeldRun run;
    int asked[2], go[2], done[2];
    if (::pipe(asked) != 0 || ::pipe(go) != 0 || ::pipe(done) != 0) {
        ADD_FAILURE() << "pipe failed";
        return run;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    if (!aloneInTheProcess())
        return run;
    const pid_t bChild = ::fork();
    if (bChild == 0) {
        held::closeAll({asked[0], asked[1], go[1], done[0]});
        char path[4096];
        const ssize_t n = ::read(go[0], path, sizeof path);
        if (n > 0 && held::become(b, 022))
            step(QFile::decodeName(QByteArray(path, int(n))));
        (void)!::write(done[1], "x", 1);
        ::_exit(0);
    }
    const pid_t aChild = ::fork();
    if (aChild == 0) {
        held::closeAll({asked[0], go[0], done[1]});
        int calls = 0;
        seam = [&calls, at, &asked, &go, &done](const QString &path) -> QString {
            const QByteArray line = QFile::encodeName(path) + '\n';
            (void)!::write(asked[1], line.constData(), size_t(line.size()));
            if (++calls == at) {
                const QByteArray name = QFile::encodeName(path);
                (void)!::write(go[1], name.constData(), size_t(name.size()));
                char answer = 0;
                (void)!::read(done[0], &answer, 1);
            }
            return QString();
        };
        int code = 3;
        if (held::become(a, 022)) {
            code = 4;
            try {
                code = work();
            } catch (...) {
            }
        }
        ::_exit(code);
    }
    held::closeAll({asked[1], go[0], go[1], done[0], done[1]});
    QByteArray said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(asked[0], buffer, sizeof buffer)) != 0;)
        if (n > 0)
            said.append(buffer, int(n));
    ::close(asked[0]);
    int status = 0;
    while (::waitpid(aChild, &status, 0) < 0) {
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    while (::waitpid(bChild, &status, 0) < 0) {
    }
    for (const QByteArray &line : said.split('\n'))
        if (!line.isEmpty())
            run.asked << QFile::decodeName(line);
    return run;
}

} // namespace rendal::test
