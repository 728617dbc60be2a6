// A held work's thread keeps open files of its own and wakes the window's
// thread, which waits in its event loop, as soon as it has an answer.
#include "platform/ThreadFiles.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace rendal;

// A work's thread keeps open files of its own, and hands what it found to the
// window's thread, which sleeps in its event loop: the answer wakes it at
// once (a photo read off the window's thread is shown without the user
// moving the mouse). The program's own files stay out of the thread's reach.
TEST(HeldRun, AThreadWithFilesOfItsOwnWakesTheWindowsThread)
{
    QTemporaryDir dir;
    QFile programs(dir.filePath("Anlage.vrx"));
    ASSERT_TRUE(programs.open(QIODevice::WriteOnly));
    QEventLoop loop;
    QObject receiver;
    bool answered = false;
    bool programsFileReached = true;
    // Far beyond any wake-up: where it runs out, the answer waited for it.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    std::thread work;
    QTimer::singleShot(0, &loop, [&] {
        work = std::thread([&, fd = programs.handle()] {
            keepOwnFiles();
            programsFileReached = ::fcntl(fd, F_GETFD) != -1;
            // The window's thread is asleep in its loop by now.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            QMetaObject::invokeMethod(
                &receiver,
                [&] {
                    answered = true;
                    loop.quit();
                },
                Qt::QueuedConnection);
        });
    });
    limit.start(10000);
    loop.exec();
    work.join();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(limit.isActive()) << "the answer waited for the next event of the window system";
    EXPECT_FALSE(programsFileReached);
}
