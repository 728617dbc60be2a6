#pragma once
// A child forked from the test has only the thread that forked: a lock that
// another thread held at that moment (the allocator's, glib's, Qt's) stays
// held in the child for ever, and the child's first use of it hangs. So a
// test that runs program code in a child forks only once no other thread is
// at work.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <thread>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace rendal::test {

// Threads of the tests' own helpers (a watch over a step's time, a file
// system served to the test) that run beside the test for its whole length
// and take none of the locks program code takes: they carry this name
// prefix, and a fork need not wait for them.
inline constexpr char HelperThreadPrefix[] = "nebenher-";
// Marks the calling thread as such a helper; `what` is at most 6 characters.
inline void nameHelperThread(const char *what)
{
    char name[16];
    std::snprintf(name, sizeof name, "%s%s", HelperThreadPrefix, what);
    ::pthread_setname_np(::pthread_self(), name);
}

// Whether the thread `task` of this process sleeps in poll without a timeout:
// an idle event loop (Qt's own threads run one), which holds no lock while it
// waits there and wakes only for an event posted to it.
inline bool sleepsInPoll(const QString &task)
{
    QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(task));
    if (!call.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> fields = call.readAll().trimmed().split(' ');
    bool ok = false;
    const long number = fields.value(0).toLong(&ok);
    if (!ok || fields.size() < 4)
        return false;
#ifdef SYS_poll
    if (number == SYS_poll)
        return fields[3] == "0xffffffff" || fields[3] == "0xffffffffffffffff";  // int timeout -1
#endif
    return number == SYS_ppoll && fields[3] == "0x0";  // no timespec: no timeout
}

// The names of the threads of this process other than the calling one that
// may hold a lock: all but those asleep in an idle event loop and the tests'
// own helpers.
inline QStringList busyThreads()
{
    QStringList others;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    const QString self = QString::number(::gettid());
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task == self || sleepsInPoll(task))
            continue;
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll().trimmed()) : task;
        if (!name.startsWith(QLatin1String(HelperThreadPrefix)))
            others << name;
    }
    return others;
}

// Lets the pools' threads go and waits until no other thread of the process
// may hold a lock (of the allocator, of Qt) as the process is copied: a child
// has only the thread that forked, and a lock held then stays held in the
// child for ever. The only threads left are idle event loops, asleep in poll
// (they wake only for what this thread posts to them). Fails the test,
// naming the threads, where some other thread does not end.
inline bool aloneInTheProcess()
{
    // The global pool and the windows' own (the photo window's import): an
    // idle pool thread stays half a minute, waiting for work.
    QThreadPool::globalInstance()->waitForDone();
    for (QWidget *window : QApplication::topLevelWidgets())
        for (QThreadPool *pool : window->findChildren<QThreadPool *>())
            pool->waitForDone();
    for (int round = 0;; ++round) {
        const QStringList others = busyThreads();
        if (others.isEmpty())
            return true;
        // Threads on their way out are gone in a moment; one that stays is a
        // thread the test started and left running.
        if (round == 10000) {
            ADD_FAILURE() << "threads still run beside the test: " << others.join(", ").toStdString();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace rendal::test
