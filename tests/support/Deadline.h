#pragma once
// Makes a step that could hang fail instead of stopping the whole run.
#include "support/LiveMounts.h"
#include "support/QuietThreads.h"

#include <QFile>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace rendal::test {

// Watches every step within its scope: past its limit, a reader waiting on one
// of the FIFOs gets a writer, and every test share this process serves is cut
// off (what waits on it comes back with an error), so that the step comes back
// and the test fails where it went wrong, naming it; a step that still does
// not come back (one reading a device without end) ends the test's process
// with a message, which fails the test.
class Deadline {
public:
    Deadline(std::chrono::milliseconds limit, const QStringList &fifos = {})
    {
        std::vector<QByteArray> names;
        for (const QString &fifo : fifos)
            names.push_back(QFile::encodeName(fifo));
        watch_ = std::thread([this, limit, names] {
            nameHelperThread("frist");
            std::unique_lock<std::mutex> lock(mutex_);
            if (done_.wait_for(lock, limit, [this] { return over_; }))
                return;
            if (abortLiveMounts())
                std::fprintf(stderr, "Nach %lld ms hängt ein Schritt: die Freigaben des Tests werden getrennt.\n",
                             static_cast<long long>(limit.count()));
            for (int tries = 0; !done_.wait_for(lock, std::chrono::milliseconds(20), [this] { return over_; }); ++tries) {
                for (const QByteArray &name : names)
                    if (const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
                        released_ = true;  // a FIFO opens for writing only where a reader has it open
                        ::close(fd);
                    }
                if (tries == 500) {
                    std::fprintf(stderr, "Ein Schritt hängt nach %lld ms.\n", static_cast<long long>(limit.count()));
                    std::_Exit(1);
                }
            }
        });
    }
    ~Deadline()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            over_ = true;
        }
        done_.notify_all();
        watch_.join();
    }
    // Whether a step was found reading one of the FIFOs past the limit and
    // let go: it was waiting on it.
    bool releasedAReader()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return released_;
    }
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool over_ = false;
    bool released_ = false;
    std::thread watch_;
};

} // namespace rendal::test
