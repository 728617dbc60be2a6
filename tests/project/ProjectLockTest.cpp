// The lock files of projects, imports and exports in folders a colleague of
// the office group may write: a removal goes by name, so where he may rename
// a lock file stays as its holder lets go, and the next holder takes it over.
#include "project/ProjectLock.h"
#include "project/Transfer.h"
#include "support/HeldRemoval.h"
#include "support/HeldStep.h"
#include "support/MemoryFolder.h"
#include "support/OrdinaryUser.h"
#include "support/SavedProject.h"
#include "support/TransferFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rendal;
using namespace rendal::test;
using namespace std::chrono_literals;

namespace {

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(encoded(path).constData(), &st) == 0 ? st.st_ino : 0;
}

void chmodTo(const QString &path, mode_t mode) { ASSERT_EQ(::chmod(encoded(path).constData(), mode), 0); }

} // namespace

// As each kind of folder has it: the lock file goes as its holder lets go
// only where no other user may rename in the folder. Where it stays, the
// next holder (a colleague too) takes it over, and it keeps turns as before.
TEST(ProjectLock, ItsFileStaysWhereAnotherUserMayRenameAndTheNextHolderTakesItOver)
{
    struct Row {
        const char *what;
        uid_t owner;  // of the folder
        mode_t mode;
        bool stays;
    };
    const Row rows[] = {
        {"A's folder only A may write", UserA.uid, 0755, false},
        {"A's folder the group may write", UserA.uid, 0775, true},
        {"A's folder everyone may write", UserA.uid, 0757, true},
        {"A's folder the group may write, with the sticky bit", UserA.uid, 01775, false},
        {"the group's folder of root's", 0, 02775, true},
        {"root's folder with the sticky bit everyone may write", 0, 01777, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir tmp;
        const QString folder = tmp.filePath("Ordner"), lockFile = folder + "/.Anlage.vrx.~sperre";
        ASSERT_TRUE(QDir().mkpath(folder + "/Anlage.vrx"));
        handOver(folder, UserA);
        if (runningAsRoot()) {
            ASSERT_EQ(::chown(encoded(folder).constData(), row.owner, SharedGroup), 0);
        }
        chmodTo(folder, row.mode);
        asOrdinaryUser([&] {
            project::ProjectLock lock(project::OpenFolder(folder), "Anlage.vrx", 0ms);
            ASSERT_TRUE(lock.held());
            lock.release();
            EXPECT_EQ(QFileInfo::exists(lockFile), row.stays);
        }, UserA);
        if (!row.stays || !canPlayTwoUsers())
            continue;
        // B takes A's file over, and it keeps turns: a second holder waits
        // while B holds it. Once B let go, A takes it again.
        const ino_t left = inodeOf(lockFile);
        asOrdinaryUser([&] {
            project::ProjectLock lock(project::OpenFolder(folder), "Anlage.vrx", 0ms);
            ASSERT_TRUE(lock.held());
            EXPECT_FALSE(lock.foreign());
            struct stat held {};
            ASSERT_TRUE(lock.file(&held));
            EXPECT_EQ(held.st_ino, left);
            EXPECT_EQ(held.st_uid, UserA.uid);
            EXPECT_EQ(project::ProjectLock(project::OpenFolder(folder), "Anlage.vrx", 0ms).state(),
                      project::ProjectLock::State::Busy);
        }, UserB);
        asOrdinaryUser([&] {
            EXPECT_TRUE(project::ProjectLock(project::OpenFolder(folder), "Anlage.vrx", 0ms).held());
        }, UserA);
        EXPECT_EQ(inodeOf(lockFile), left);
    }
}

namespace {

// What B and A's program tell each other across their processes.
struct Colleague {
    std::atomic<bool> stop{false};
    std::atomic<int> asked{0};  // A's removals of a lock file held so far
    std::atomic<int> done{0};   // those B has answered
    std::atomic<long> swaps{0};
};

// A file of A's beside a lock's name, which B swaps with it.
struct Pair {
    QString note, lock;
};

// Puts A's file `p.note` (its inode `ino`) at the lock's name, where a lock
// file stands there and A's file is not there already.
void noteToLock(const Pair &p, ino_t ino)
{
    if (inodeOf(p.lock) != ino && inodeOf(p.note) == ino)
        ::renameat2(AT_FDCWD, encoded(p.note).constData(), AT_FDCWD, encoded(p.lock).constData(), RENAME_EXCHANGE);
}

// B's loop, in a process of its own, as B: A's files and the lock files
// beside them swap names and back, as fast as they can, until told to stop.
// Each time A's program is about to remove a lock file, B puts A's file at
// the lock's name and keeps still a while, so that the removal lands on it
// if it goes by name. At the end each of A's files is put back at its own
// name.
pid_t startColleague(Colleague *c, const std::vector<Pair> &pairs)
{
    std::vector<ino_t> inodes;
    for (const Pair &p : pairs)
        inodes.push_back(inodeOf(p.note));
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    if (!held::become(UserB, 022))
        ::_exit(3);
    const auto swap = [](const Pair &p) {
        return ::renameat2(AT_FDCWD, encoded(p.note).constData(), AT_FDCWD, encoded(p.lock).constData(),
                           RENAME_EXCHANGE) == 0;
    };
    while (!c->stop) {
        // There and back at once: A's program mostly finds its lock file in
        // place, and takes it as usual.
        for (const Pair &p : pairs)
            if (swap(p) && swap(p))
                c->swaps += 2;
        const int asked = c->asked;
        if (asked != c->done) {
            for (size_t i = 0; i < pairs.size(); ++i)
                noteToLock(pairs[i], inodes[i]);
            c->done = asked;
            std::this_thread::sleep_for(100ms);
        }
    }
    for (size_t i = 0; i < pairs.size(); ++i)
        if (inodeOf(pairs[i].lock) == inodes[i]) {
            if (QFileInfo::exists(pairs[i].note))
                ::renameat2(AT_FDCWD, encoded(pairs[i].note).constData(), AT_FDCWD,
                            encoded(pairs[i].lock).constData(), RENAME_EXCHANGE);
            else
                ::rename(encoded(pairs[i].lock).constData(), encoded(pairs[i].note).constData());
        }
    ::_exit(0);
}

// The office: a photo root, a folder of project files, a customer folder
// and a stick, all of the group, none sticky. A's project "Anlage.vrx" is
// saved there with a photo; the stick holds a project "Neu.vrx" to import.
// Beside every lock's name stands a file of A's.
struct Office {
    MemoryFolder tmp;
    QString base = tmp.path(), office = base + "/Buero", root = office + "/Fotos/", projects = office + "/Projekte",
            target = office + "/Kunde", stick = base + "/stick", transfer = stick + "/RendalTransfer",
            file = projects + "/Anlage.vrx";
    std::vector<Pair> pairs;

    Office()
    {
        makeFolder(transfer + "/Fotos/Neu.vrx", {"Full_0001.jpg=foto Neu"});
        writeFile(transfer + "/Projekte/Neu.vrx", "datei Neu");
        for (const QString &f : {office, root, projects, target, stick, transfer, transfer + "/Fotos",
                                 transfer + "/Projekte"}) {
            QDir().mkpath(f);
            shareWithGroup(QDir::cleanPath(f), base);
        }
        handOver(transfer + "/Fotos/Neu.vrx", UserA);
        handOver(transfer + "/Projekte/Neu.vrx", UserA);
        const std::pair<QString, QString> locks[] = {
            {root, ".Anlage.vrx.~sperre"}, {root, ".Neu.vrx.~sperre"}, {root, ".~rendal-einlesen.~sperre"},
            {target, ".~rendal-einlesen.~sperre"}, {stick, ".RendalTransfer.~sperre"}};
        for (const auto &[folder, lock] : locks) {
            const Pair p{QDir(folder).filePath("Notiz zu " + lock.mid(1) + ".txt"), QDir(folder).filePath(lock)};
            writeFile(p.note, "A's Notiz neben " + lock.toUtf8());
            handOver(p.note, UserA);
            pairs.push_back(p);
        }
        asOrdinaryUser([&] {
            Inspector a(root);
            a.photos()->setPhoto(1, colouredPhoto(Qt::red));
            a.saveAs(file);
            EXPECT_EQ(a.messages(), QString());
        }, UserA);
    }

    // What of A's must stand byte for byte: the files beside the locks, the
    // project, its photos, and the stick's project; each file by its
    // checksum. (The folder's record names the project file's inode, which
    // each save renews.)
    QStringList asItStands() const
    {
        QStringList files;
        for (const Pair &p : pairs)
            files << p.note;
        for (const QString &folder : {root + "Anlage.vrx", transfer + "/Fotos/Neu.vrx"})
            for (const QString &entry : entries(folder))
                if (entry != ".~rendal-projektdatei")
                    files << folder + '/' + entry;
        files << file << transfer + "/Projekte/Neu.vrx";
        QStringList all;
        for (const QString &f : std::as_const(files))
            all << f + '=' + QCryptographicHash::hash(readFile(f), QCryptographicHash::Sha256).toHex();
        return all;
    }
};

} // namespace

// B, a colleague of A's group, swaps names of A's files and of the lock files
// beside them in a tight loop (an atomic exchange, which by itself deletes
// nothing) while A's program opens, saves, exports and imports again and
// again; the kernel holds each removal of a lock file by A's program until B
// has put A's file at its name. Every file of A's stands byte for byte.
TEST(ProjectLock, AColleaguesSwapAtEachReleaseCostsTheUserNothing)
{
    if (!canPlayTwoUsers())
        GTEST_SKIP() << "two users can be played only as root";
    constexpr int Rounds = 4;
    struct Row {
        const char *what;
        std::function<void(const Office &)> asA;
    };
    const Row rows[] = {
        {"opens",
         [](const Office &o) {
             Inspector a(o.root);
             for (int n = 0; n < Rounds; ++n)
                 a.open(o.file);
         }},
        {"saves",
         [](const Office &o) {
             Inspector a(o.root);
             a.open(o.file);
             for (int n = 0; n < Rounds; ++n)
                 a.saveAgain();
         }},
        {"exports",
         [](const Office &o) {
             for (int n = 0; n < Rounds; ++n) {
                 exportProjects({o.file}, o.root, o.transfer, {});
                 QDir(o.transfer + "/Fotos/Anlage.vrx").removeRecursively();
                 QFile::remove(o.transfer + "/Projekte/Anlage.vrx");
             }
         }},
        {"imports",
         [](const Office &o) {
             for (int n = 0; n < Rounds; ++n) {
                 importTransfer(o.transfer, o.root, o.target, {});
                 QDir(o.root + "Neu.vrx").removeRecursively();
                 QFile::remove(o.target + "/Neu.vrx");
             }
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Office o;
        const QStringList before = o.asItStands();
        void *shared = ::mmap(nullptr, sizeof(Colleague), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        Colleague *c = new (shared) Colleague;
        if (!aloneInTheProcess())
            return;
        const pid_t b = startColleague(c, o.pairs);
        ASSERT_GT(b, 0);
        asOrdinaryUser([&] {
            const HeldRemoval hold([](const QByteArray &name) { return name.endsWith(".~sperre"); },
                                   [c] {
                                       const int n = ++c->asked;
                                       const auto deadline = std::chrono::steady_clock::now() + 10s;
                                       while (c->done < n && std::chrono::steady_clock::now() < deadline)
                                           std::this_thread::sleep_for(100us);
                                   });
            row.asA(o);
        }, UserA);
        c->stop = true;
        int status = 0;
        while (::waitpid(b, &status, 0) < 0) {
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_GT(c->swaps, 0);
        EXPECT_EQ(o.asItStands(), before);
        ::munmap(shared, sizeof(Colleague));
    }
}
