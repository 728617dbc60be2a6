#pragma once
// A program killed as `kill -9` or a power cut kills it, at any step of its
// work on the disk: the work runs in a child process whose file seam sends
// the child SIGKILL as it is asked for the n-th time. Nothing unwinds and no
// destructor tidies up, so the disk then holds what a user finds at the next
// start of the program.
#include "support/QuietThreads.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rendal::test {

// How a child ended.
struct ChildEnd {
    bool killed = false;  // by its seam's SIGKILL
    int exitCode = -1;    // where it ran to its end: what its work answered
    QStringList asked;    // the paths its seam was asked for, in order, the last one where it was killed
    QString what() const
    {
        return killed ? QStringLiteral("killed at \"%1\"").arg(asked.value(asked.size() - 1))
                      : QStringLiteral("ended with %1 after %2 steps").arg(exitCode).arg(asked.size());
    }
};

// Runs `work` in a child process forked while no other thread of the test
// may hold a lock (aloneInTheProcess). The child's `seam` (the file seam of the program the work runs in, as
// the child sees it) counts the questions and kills the child at the
// `killAt`-th; with 0 it only counts. The child's exit code is what `work`
// answers (4 where it threw). A child that neither ends nor is killed within
// two minutes hangs: it is killed and fails the test.
inline ChildEnd runKilledAt(std::function<QString(const QString &)> &seam, int killAt, const std::function<int()> &work)
{
    ChildEnd end;
    // The seam may be asked on a thread with open files of its own (a save's
    // work): it writes to its list by the list's name, never through a
    // descriptor of the child's.
    char listName[] = "/tmp/rendal-kill-XXXXXX";
    const int list = ::mkstemp(listName);
    if (list < 0) {
        ADD_FAILURE() << "mkstemp failed";
        return end;
    }
    ::close(list);
    const QByteArray listPath(listName);
    std::fflush(stdout);
    std::fflush(stderr);
    if (!aloneInTheProcess()) {
        ::unlink(listName);
        return end;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        ::unlink(listName);
        return end;
    }
    if (child == 0) {
        int calls = 0;
        seam = [&calls, killAt, listPath](const QString &path) -> QString {
            const QByteArray line = QFile::encodeName(path) + '\n';
            const int out = ::open(listPath.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (out >= 0) {
                if (::write(out, line.constData(), size_t(line.size())) < 0) {
                    // The parent reads what came; nothing to do.
                }
                ::close(out);
            }
            if (++calls == killAt) {
                ::kill(::getpid(), SIGKILL);
                for (;;)
                    ::pause();
            }
            return QString();
        };
        int code = 4;
        try {
            code = work();
        } catch (...) {
        }
        // No destructor, no buffer of the parent's flushed twice.
        ::_exit(code);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0) {
            }
            QFile said(QFile::decodeName(listPath));
            said.open(QIODevice::ReadOnly);
            ADD_FAILURE() << "the child did not end after " << said.readAll().count('\n') << " steps; killed";
            status = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    QFile said(QFile::decodeName(listPath));
    said.open(QIODevice::ReadOnly);
    for (const QByteArray &line : said.readAll().split('\n'))
        if (!line.isEmpty())
            end.asked << QFile::decodeName(line);
    said.close();
    ::unlink(listName);
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

} // namespace rendal::test
