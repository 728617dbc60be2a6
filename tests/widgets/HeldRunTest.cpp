// A document written off the window's thread: where its file stops
// answering, the window names the folder and lets the write go, which then
// takes no step more.
#include "widgets/HeldWindow.h"
#include "platform/ThreadFiles.h"

#include "support/Deadline.h"
#include "support/HeldWindow.h"
#include "word/DocxWord.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rendal;

// The document's file is a FIFO nobody reads: opening it for writing waits,
// as a write to a share whose server went down. After the wait the window
// names the folder; "Abbrechen" closes it while the write still waits, and
// the message says that the unfinished file stays. Let go, the write's open
// comes back and it writes nothing.
TEST(HeldRun, ADocumentWriteThatStopsIsNamedAndLetGo)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Prüfbericht.docx");
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    const test::Deadline deadline(std::chrono::seconds(30), {file});
    test::CancelOnceNamed cancel;
    const Place folder = Place::fileIn(places::Documents, file);
    try {
        heldDocumentWriter({})(file, QByteArray(1000, 'x'));
        ADD_FAILURE() << "the write came back";
    } catch (const word::DocumentLetGo &left) {
        EXPECT_EQ(left.text, "Das Dokument wurde nicht fertig geschrieben. " + notAnsweringText(folder) +
                                 " Die unvollständige Datei \"" + file +
                                 "\" bleibt liegen; bitte löschen Sie sie, wenn er wieder antwortet, und erstellen Sie "
                                 "das Dokument erneut.");
    }
    EXPECT_EQ(cancel.named, notAnsweringText(folder) + " Sie können warten, bis er wieder antwortet, oder mit \"Abbrechen\" "
                                                "abbrechen.");
    EXPECT_EQ(test::heldWindow(), nullptr);

    // The held open comes back once the FIFO has a reader: the write ends without a byte.
    const int reader = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    QByteArray read;
    for (;;) {
        // A hang-up comes only once the held writer has opened and closed again.
        pollfd p{reader, POLLIN, 0};
        ASSERT_GT(::poll(&p, 1, 20000), 0);
        char buffer[4096];
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        if (n > 0)
            read.append(buffer, n);
        if (n <= 0 && (p.revents & POLLHUP))
            break;
    }
    ::close(reader);
    EXPECT_EQ(read, QByteArray());
}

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
