// One transfer at a time: two exports to one stick, two imports into one
// photo root or folder, an export to the stick an import reads, also where
// no lock file can be made, and who holds the turn.
#include "project/OwnFiles.h"
#include "project/Transfer.h"
#include "project/TransferWidgets.h"
#include "project/Transferstickerstellen.h"
#include "state/Paths.h"
#include "support/OrdinaryUser.h"
#include "support/TestContext.h"
#include "support/TestFiles.h"
#include "widgets/FileControls.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <utility>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rendal;
using namespace std::chrono_literals;

namespace {

void write(const QString &path, const QByteArray &bytes) { test::writeFile(path, bytes, QDateTime::currentDateTime()); }

// Every file below a folder as "relative/path=content", sorted.
QStringList tree(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (it.fileName() != QLatin1String(".~rendal-projektdatei"))
            out << QDir(folder).relativeFilePath(f) + "=" + QString::fromUtf8(test::content(f));
    }
    out.sort();
    return out;
}

void chmodPath(const QString &path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

// The stick's own folder as a desktop mounts it for another user: root's,
// where the test may give it to root, and not writable for the user.
void notTheUsers(const QString &folder, mode_t mode)
{
    if (test::runningAsRoot()) {
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, 0), 0);
    }
    chmodPath(folder, mode);
}

const QString StickBusy = "auf den Datenträger überträgt gerade ein anderes Programm Projekte; bitte versuchen Sie "
                          "es erneut, wenn es fertig ist";
const QString TryAgain = "; es wurde nichts gelesen. Bitte versuchen Sie es erneut, wenn es fertig ist";

// A workstation with a photo root, a folder of project files, a stick
// "TESTSTICK" with an empty transfer folder, and a folder to read projects into.
struct TransferTurns : ::testing::Test {
    test::TestContext tc;
    QString stick = tc.tmp.filePath("stick");
    QString transfer = stick + "/RendalTransfer";
    QString photoRoot = tc.tmp.filePath("Fotos/");
    QString projects = tc.tmp.filePath("Projekte");
    QString target = tc.tmp.filePath("Ziel");

    void SetUp() override
    {
        freshStick();
        QDir().mkpath(photoRoot);
        QDir().mkpath(target);
        tc.system.volumes = {{QStringLiteral("TESTSTICK"), stick, true, false}};
        tc.shared().paths.photoRoot = photoRoot;
        tc.shared().project.lockWait = 50ms;
        tc.forms().TransfersdiskerstellenForm->JvDriveCombo1->refresh();
    }
    void freshStick()
    {
        if (QFileInfo::exists(stick))
            chmodPath(stick, 0755);
        QDir(stick).removeRecursively();
        QDir().mkpath(transfer + "/Fotos");
        QDir().mkpath(transfer + "/Projekte");
    }
    // A project file in the projects folder and its project folder in the photo root.
    QString project(const QString &name)
    {
        write(QDir(projects).filePath(name), "datei " + name.toUtf8());
        write(photoRoot + name + "/Foto1.jpg", "foto " + name.toUtf8());
        return QDir(projects).filePath(name);
    }
    // The same, as an export leaves it on a stick.
    static void onStick(const QString &transferFolder, const QString &name)
    {
        write(transferFolder + "/Projekte/" + name, "datei " + name.toUtf8());
        write(transferFolder + "/Fotos/" + name + "/Foto1.jpg", "foto " + name.toUtf8());
    }
    // Runs the export of `first` and, once it copies, `second` (the work of
    // another program); the first must have run.
    ExportResult exportDuring(const QString &first, const std::function<void()> &second)
    {
        bool ran = false;
        TransferProgress progress;
        progress.bytes = [&](qint64, qint64) {
            if (!std::exchange(ran, true))
                second();
        };
        const ExportResult r = exportProjects({first}, photoRoot, transfer, progress);
        EXPECT_TRUE(ran);
        return r;
    }
    ImportResult importDuring(const std::function<void()> &second)
    {
        bool ran = false;
        TransferProgress progress;
        progress.bytes = [&](qint64, qint64) {
            if (!std::exchange(ran, true))
                second();
        };
        const ImportResult r = importTransfer(transfer, photoRoot, target, progress);
        EXPECT_TRUE(ran);
        return r;
    }
    void expectFirstExported(const ExportResult &r)
    {
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.notTransferred, QStringList{});
        EXPECT_EQ(tree(transfer), (QStringList{"Fotos/Erstes.vrx/Foto1.jpg=foto Erstes.vrx",
                                               "Projekte/Erstes.vrx=datei Erstes.vrx"}));
    }
};

struct NoLockFile {
    const char *name;
    std::function<void(TransferTurns &)> prepare;
};

const NoLockFile noLockFile[] = {
    // The transfer folder is the user's, the stick's own folder is not.
    {"TheSticksOwnFolderIsNotTheUsers", [](TransferTurns &t) { notTheUsers(t.stick, 0555); }},
    {"AFolderStandsUnderTheLockFilesName", [](TransferTurns &t) { QDir().mkpath(t.stick + "/.RendalTransfer.~sperre"); }},
};

} // namespace

// Where no lock file can be made beside the transfer folder, two exports to
// one stick still take turns: the second is told that a transfer runs and
// takes nothing of the first's, which completes.
TEST_F(TransferTurns, TwoExportsWhereNoLockFileCanBeMadeTakeTurns)
{
    const QString first = project("Erstes.vrx"), second = project("Zweites.vrx");
    for (const NoLockFile &row : noLockFile) {
        SCOPED_TRACE(row.name);
        freshStick();
        test::handOver(tc.tmp.path());
        row.prepare(*this);
        test::asOrdinaryUser([&] {
            ExportResult later;
            const ExportResult r = exportDuring(first, [&] {
                later = exportProjects({second}, photoRoot, transfer, {}, 50ms);
            });
            EXPECT_EQ(later.count, 0);
            EXPECT_EQ(later.notTransferred, QStringList{"Zweites.vrx: " + StickBusy});
            expectFirstExported(r);
        });
    }
}

// Where neither the stick's own folder nor a lock file in it can be had (the
// user may pass through the stick's folder, not read it), neither the window
// nor the export starts, and each says why.
TEST_F(TransferTurns, WhereNoTurnCanBeHadTheExportDoesNotStart)
{
    const QString file = project("Muster.vrx");
    write(transfer + "/Projekte/Alt.vrx", "alt");
    test::handOver(tc.tmp.path());
    notTheUsers(stick, 0311);
    test::asOrdinaryUser([&] {
        auto *form = tc.forms().TransfersdiskerstellenForm;
        form->AdvFileNameEdit1->setText(file);
        tc.prompt.answers = {MsgButton::Yes};
        form->Button1->click();
        const QString why = "Der Ordner \"" + stick + "\" kann nicht geöffnet werden: Zugriff verweigert.";
        EXPECT_EQ(tc.prompt.lastText(), "Auf den Datenträger TESTSTICK kann nicht übertragen werden: Es lässt sich "
                                        "nicht sicherstellen, dass nicht zugleich ein anderes Programm auf ihn "
                                        "überträgt. " + why + " Es wurde nichts geändert.");
        const ExportResult r = exportProjects({file}, photoRoot, transfer, {});
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.notTransferred, QStringList{"Muster.vrx: es lässt sich nicht sicherstellen, dass nicht zugleich "
                                                "ein anderes Programm auf den Datenträger überträgt. " + why});
    });
    chmodPath(stick, 0755);
    EXPECT_EQ(tree(transfer), QStringList{"Projekte/Alt.vrx=alt"});
}

// The stick's turn is its folder's, however the path to the transfer folder
// is spelt (with a closing "/", "." and "//", a folder and "..", a link),
// and it holds while its window clears and remakes the transfer folder.
TEST_F(TransferTurns, OneStickUnderOtherSpellingsTakesTurns)
{
    const QString file = project("Muster.vrx");
    const QString link = tc.tmp.filePath("Verknüpfung");
    ASSERT_TRUE(QFile::link(stick, link));
    QDir().mkpath(stick + "/Unter");
    for (const QString &spelling : {transfer + "/", stick + "/./RendalTransfer//", stick + "/Unter/../RendalTransfer",
                                    link + "/RendalTransfer/"}) {
        SCOPED_TRACE(spelling.toStdString());
        const TransferTurn running(spelling, 0ms);
        ASSERT_TRUE(running.held());
        QDir(transfer).removeRecursively();
        QDir().mkpath(transfer + "/Fotos");
        QDir().mkpath(transfer + "/Projekte");
        const ExportResult r = exportProjects({file}, photoRoot, transfer, {}, 50ms);
        EXPECT_EQ(r.notTransferred, QStringList{"Muster.vrx: " + StickBusy});
        EXPECT_EQ(tree(transfer), QStringList{});
    }
}

namespace {

struct DuringAnImport {
    const char *name;
    // What another program starts while the import copies; returns what it was told.
    std::function<QString(TransferTurns &)> second;
    std::function<QString(const TransferTurns &)> told;
};

const DuringAnImport duringAnImport[] = {
    // Another stick into another folder of the same photo root.
    {"AnImportIntoTheSamePhotoRoot",
     [](TransferTurns &t) {
         const QString other = t.tc.tmp.filePath("anderer Stick/RendalTransfer"), into = t.tc.tmp.filePath("Ziel2");
         TransferTurns::onStick(other, "Anders.vrx");
         QDir().mkpath(into);
         const ImportResult r = importTransfer(other, t.photoRoot, into, {});
         EXPECT_EQ(r.read, 0);
         EXPECT_EQ(QDir(into).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), true);
         return r.notRead.join('\n');
     },
     [](const TransferTurns &t) {
         return t.tc.tmp.filePath("Ziel2") + ": in den Fotoordner \"" + QDir::cleanPath(t.photoRoot) +
                "\" liest gerade ein anderes Programm Projekte ein" + TryAgain;
     }},
    // Another stick and photo root into the same folder, spelt with a closing "/".
    {"AnImportIntoTheSameFolder",
     [](TransferTurns &t) {
         const QString other = t.tc.tmp.filePath("anderer Stick/RendalTransfer"), root = t.tc.tmp.filePath("Fotos2");
         TransferTurns::onStick(other, "Anders.vrx");
         QDir().mkpath(root);
         const ImportResult r = importTransfer(other, root, t.target + "/", {});
         EXPECT_EQ(r.read, 0);
         EXPECT_EQ(tree(root), QStringList{});
         return r.notRead.join('\n');
     },
     [](const TransferTurns &t) {
         return t.target + "/: in diesen Ordner liest gerade ein anderes Programm Projekte ein" + TryAgain;
     }},
    // The export window, whose "Ja" would clear the stick the import reads.
    {"AnExportToTheStickItReads",
     [](TransferTurns &t) {
         auto *form = t.tc.forms().TransfersdiskerstellenForm;
         const QString file = QDir(t.projects).filePath("Muster.vrx");
         write(file, "datei");
         form->AdvFileNameEdit1->setText(file);
         t.tc.prompt.answers = {MsgButton::Yes};
         form->Button1->click();
         return t.tc.prompt.lastText();
     },
     [](const TransferTurns &) {
         return QString("Auf den Datenträger TESTSTICK überträgt gerade ein anderes Programm Projekte. Es wurde "
                        "nichts geändert. Bitte versuchen Sie es erneut, wenn es fertig ist.");
     }},
};

} // namespace

// While an import runs, another program's import into the same photo root
// (into any folder) or into the same folder, and an export to the stick it
// reads, are told that a transfer runs and change nothing; the import completes.
TEST_F(TransferTurns, WhileAnImportRunsNoOtherTransferStartsWhereItWrites)
{
    onStick(transfer, "Erstes.vrx");
    write(transfer + "/Fotos/Erstes.vrx/Foto2.jpg", "zwei");
    for (const DuringAnImport &row : duringAnImport) {
        SCOPED_TRACE(row.name);
        QDir(photoRoot).removeRecursively();
        QDir(target).removeRecursively();
        QDir().mkpath(photoRoot);
        QDir().mkpath(target);
        QString told;
        const ImportResult r = importDuring([&] { told = row.second(*this); });
        EXPECT_EQ(told, row.told(*this));
        EXPECT_EQ(r.read, 1);
        EXPECT_EQ(r.notRead, QStringList{});
        EXPECT_EQ(tree(target), QStringList{"Erstes.vrx=datei Erstes.vrx"});
        EXPECT_EQ(tree(photoRoot + "Erstes.vrx"), (QStringList{"Foto1.jpg=foto Erstes.vrx", "Foto2.jpg=zwei"}));
        EXPECT_EQ(QDir(photoRoot).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"Erstes.vrx"});
    }
}

namespace {

// A turn held by another program: a child process, as user B where the test
// may become him, that takes it with `take` and holds it until the end.
class HeldElsewhere {
public:
    explicit HeldElsewhere(const std::function<std::unique_ptr<TransferTurn>()> &take)
    {
        int ready[2], done[2];
        if (::pipe(ready) != 0 || ::pipe(done) != 0 || !test::aloneInTheProcess())
            return;
        std::fflush(stdout);
        std::fflush(stderr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            const gid_t group = test::UserB.gid;
            if (test::runningAsRoot() &&
                (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(test::UserB.uid) != 0))
                ::_exit(3);
            auto turn = take();
            const char held = turn->held() ? 'x' : '-';
            (void)!::write(ready[1], &held, 1);
            char byte = 0;
            (void)!::read(done[0], &byte, 1);
            turn.reset();
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        done_ = done[1];
        char byte = 0;
        held_ = ::read(ready[0], &byte, 1) == 1 && byte == 'x';
        ::close(ready[0]);
    }
    ~HeldElsewhere()
    {
        if (done_ >= 0)
            ::close(done_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    bool held() const { return held_; }
    // The holder as the system shows it.
    QString named() const
    {
        QFile comm(QString("/proc/%1/comm").arg(pid_));
        const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
        const QString user = test::runningAsRoot() ? QString("des Benutzers mit der Nummer 47002")
                                                   : project::files::ownerOfInWords(::geteuid());
        return QString("das Programm \"%1\" (Prozess %2) %3").arg(name).arg(pid_).arg(user);
    }

private:
    pid_t pid_ = -1;
    int done_ = -1;
    bool held_ = false;
};

} // namespace

// The transfer that cannot start names who holds the turn: the program, its
// process and its user, as the system shows them.
TEST_F(TransferTurns, TheBusyMessageNamesWhoHoldsTheTurn)
{
    const QString file = project("Muster.vrx");
    onStick(transfer, "Neu.vrx");
    const QString other = tc.tmp.filePath("anderer Stick/RendalTransfer"), into = tc.tmp.filePath("Ziel2");
    QDir().mkpath(other);
    QDir().mkpath(into);
    chmodPath(tc.tmp.path(), 0755);  // user B may reach the folders, not write them
    {
        const HeldElsewhere exporting([&] { return std::make_unique<TransferTurn>(transfer, 0ms); });
        ASSERT_TRUE(exporting.held());
        auto *form = tc.forms().TransfersdiskerstellenForm;
        form->AdvFileNameEdit1->setText(file);
        tc.prompt.answers = {MsgButton::Yes};
        form->Button1->click();
        EXPECT_EQ(tc.prompt.lastText(), "Auf den Datenträger TESTSTICK überträgt gerade ein anderes Programm "
                                        "Projekte: Die Sperre hält " + exporting.named() +
                                            ". Es wurde nichts geändert. Bitte versuchen Sie es erneut, wenn es "
                                            "fertig ist.");
    }
    {
        const HeldElsewhere importing(
            [&] { return std::make_unique<TransferTurn>(other, photoRoot, into, 0ms); });
        ASSERT_TRUE(importing.held());
        const ImportResult r = importTransfer(transfer, photoRoot, target, {});
        EXPECT_EQ(r.notRead, QStringList{target + ": in den Fotoordner \"" + QDir::cleanPath(photoRoot) +
                                         "\" liest gerade ein anderes Programm Projekte ein (die Sperre hält " +
                                         importing.named() + ")" + TryAgain});
    }
    EXPECT_EQ(tree(transfer), (QStringList{"Fotos/Neu.vrx/Foto1.jpg=foto Neu.vrx", "Projekte/Neu.vrx=datei Neu.vrx"}));
    EXPECT_EQ(tree(target), QStringList{});
}

// In a photo root two users share, what user B puts under the name of the
// import's lock file costs user A's import nothing, and stays as it was.
TEST_F(TransferTurns, WhatAnotherUserPutsUnderTheImportsLockNameCostsNothing)
{
    onStick(transfer, "Muster.vrx");
    const QString root = QDir::cleanPath(photoRoot), lockName = root + "/.~rendal-einlesen.~sperre";
    test::shareWithGroup(root, tc.tmp.path());
    test::handOver(transfer);
    test::handOver(target);
    const std::pair<const char *, std::function<void()>> planted[] = {
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(lockName)); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(lockName).constData(), 0666), 0); }},
        {"a link", [&] { ASSERT_TRUE(QFile::link(root + "/Muster.vrx", lockName)); }},
        {"a file with content", [&] { write(lockName, "B's"); }},
    };
    for (const auto &[what, plant] : planted) {
        SCOPED_TRACE(what);
        test::asOrdinaryUser(plant, test::UserB);
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(lockName).constData(), &before), 0);
        test::asOrdinaryUser([&] {
            const ImportResult r = importTransfer(transfer, photoRoot, target, {});
            EXPECT_EQ(r.read, 1);
            EXPECT_EQ(r.notRead, QStringList{});
        });
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(lockName).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(tree(target), QStringList{"Muster.vrx=datei Muster.vrx"});
        QDir(root + "/Muster.vrx").removeRecursively();
        QFile::remove(lockName);
        QDir(lockName).removeRecursively();
        QFile::remove(target + "/Muster.vrx");
    }
}

// A colleague's file linked at two lock names of one transfer: the import's
// in the photo root and in the folder it reads project files into, or the
// stick's and a project's. The transfer's own first lock on that file would
// keep its second waiting: it is refused at once, naming both names and the
// link, never another program; the file and its links stay.
TEST_F(TransferTurns, OneFileLinkedAtTwoLockNamesOfATransferIsRefusedNamingBoth)
{
    const QString root = QDir::cleanPath(photoRoot);
    const QString file = project("Muster.vrx");
    const struct Row {
        const char *what;
        QString first, second;  // the lock the transfer takes first, and the one it is refused
        bool import;
        QString line;  // the start of the refusal's line
    } rows[] = {
        {"the import's in the photo root and in the target folder", root + "/.~rendal-einlesen.~sperre",
         target + "/.~rendal-einlesen.~sperre", true, target + ": es wurde nichts gelesen. "},
        {"the stick's and a project's the import reads", stick + "/.RendalTransfer.~sperre",
         root + "/.Neu.vrx.~sperre", true, "Neu.vrx: "},
        {"the stick's and a project's the export carries", stick + "/.RendalTransfer.~sperre",
         root + "/.Muster.vrx.~sperre", false, "Muster.vrx: "},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        freshStick();
        onStick(transfer, "Neu.vrx");
        write(row.first, "");
        if (test::runningAsRoot()) {
            ASSERT_EQ(::chown(QFile::encodeName(row.first).constData(), test::UserB.uid, test::SharedGroup), 0);
        }
        ASSERT_EQ(::link(QFile::encodeName(row.first).constData(), QFile::encodeName(row.second).constData()), 0);
        struct stat linked {};
        ASSERT_EQ(::stat(QFile::encodeName(row.second).constData(), &linked), 0);
        QStringList refused;
        if (row.import) {
            const ImportResult r = importTransfer(transfer, photoRoot, target, {});
            EXPECT_EQ(r.read, 0);
            refused = r.notRead;
        } else {
            const ExportResult r = exportProjects({file}, photoRoot, transfer, {});
            EXPECT_EQ(r.count, 0);
            refused = r.notTransferred;
        }
        ASSERT_EQ(refused.size(), 1) << refused.join('\n').toStdString();
        EXPECT_TRUE(refused[0].startsWith(row.line + "Die Sperrdatei \"" + row.second +
                                          "\" ist dieselbe Datei wie die Sperrdatei \"" + row.first +
                                          "\", die derselbe Vorgang schon hält: eine Datei des Benutzers "))
            << refused[0].toStdString();
        EXPECT_TRUE(refused[0].contains("ist unter beiden Namen verlinkt")) << refused[0].toStdString();
        EXPECT_FALSE(refused[0].contains("anderes Programm")) << refused[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(target + "/Neu.vrx"));
        EXPECT_FALSE(QFileInfo::exists(photoRoot + "Neu.vrx"));
        EXPECT_FALSE(QFileInfo::exists(transfer + "/Projekte/Muster.vrx"));
        // The name refused stays as it was; the first is the transfer's lock file, used as any.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(row.second).constData(), &st), 0);
        EXPECT_EQ(st.st_ino, linked.st_ino);
        EXPECT_EQ(st.st_size, 0);
        QFile::remove(row.first);
        QFile::remove(row.second);
    }
}
