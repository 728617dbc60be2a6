// What a transfer may touch: only what it made, known by the folders it
// made and by its mark, also where a colleague of the group renames and
// links at the worst moment, where a cut run's leftovers were changed since,
// and on a stick whose file system keeps no owners.
#include "project/CutSaveSweep.h"
#include "project/ProjectFolder.h"
#include "project/Transfer.h"
#include "project/TransferMark.h"
#include "project/TransferSettle.h"
#include "support/HeldStep.h"
#include "support/KilledChild.h"
#include "support/OrdinaryUser.h"
#include "support/SavedProject.h"
#include "support/SilentMount.h"
#include "support/MemoryFolder.h"
#include "support/TransferFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rendal;
using namespace rendal::test;

namespace {

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

void chmodTo(const QString &path, mode_t mode) { ASSERT_EQ(::chmod(encoded(path).constData(), mode), 0); }

ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(encoded(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The entry of `folder` that is `ino`, wherever in it it was renamed to.
QString foundByInode(const QString &folder, ino_t ino)
{
    for (const QString &e : all(folder))
        if (inodeOf(folder + '/' + e) == ino)
            return folder + '/' + e;
    return {};
}

// Every link below `top`, with the user it belongs to.
QStringList linksBelow(const QString &top)
{
    QStringList out;
    QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        struct stat st {};
        if (::lstat(encoded(f).constData(), &st) == 0 && S_ISLNK(st.st_mode))
            out << QStringLiteral("%1 (%2)").arg(QDir(top).relativeFilePath(f)).arg(st.st_uid);
    }
    return out;
}

// Where a run of one project goes, as B sees it: the folder of project
// folders, the folder of project files, the project's name, A's real
// project folder and an empty folder of A's, and B's own folder.
struct Places {
    QString folders, files, name, real, empty, his;
};

// Renames each of the run's folders in `dir` away; their names.
QStringList movedAway(const QString &dir)
{
    QStringList moved;
    for (const QString &e : transferEntries(dir))
        if (::rename(encoded(dir + '/' + e).constData(), encoded(dir + '/' + e + ".weg").constData()) == 0)
            moved << e;
    return moved;
}

// Of `paths`, those that stand and are this user's: what he made.
QStringList madeNew(const QStringList &paths)
{
    QStringList made;
    for (const QString &p : paths) {
        struct stat st {};
        if (::lstat(encoded(p).constData(), &st) == 0 && st.st_uid == ::geteuid())
            made << p;
    }
    return made;
}

// A's folder `folder` at the run's name in the folder of project folders;
// once the project's folder is in place, at its name instead, and the
// project file's name taken.
QStringList aFolderAtTheRunsName(const Places &p, const QString &folder)
{
    const QString placed = p.folders + '/' + p.name;
    if (::rename(encoded(placed).constData(), encoded(placed + ".weg").constData()) == 0) {
        ::rename(encoded(folder).constData(), encoded(placed).constData());
        QFile(p.files + '/' + p.name).open(QIODevice::NewOnly | QIODevice::WriteOnly);
        return madeNew({p.files + '/' + p.name});
    }
    const QStringList moved = movedAway(p.folders);
    movedAway(p.files);
    if (!moved.isEmpty())
        ::rename(encoded(folder).constData(), encoded(p.folders + '/' + moved.first()).constData());
    return {};
}

// What B does while A's run waits at a step: the entries B made.
struct Swap {
    const char *name;
    std::function<QStringList(const Places &)> step;
};

const Swap swaps[] = {
    {"A's real folder at the run's name", [](const Places &p) { return aFolderAtTheRunsName(p, p.real); }},
    {"A's empty folder at the run's name", [](const Places &p) { return aFolderAtTheRunsName(p, p.empty); }},
    // A link to B's own folder at the run's names, and at the project's.
    {"a link to B's folder",
     [](const Places &p) {
         QStringList made;
         for (const QString &dir : {p.folders, p.files})
             for (const QString &e : movedAway(dir))
                 if (QFile::link(p.his, dir + '/' + e))
                     made << dir + '/' + e;
         QFile::link(p.his, p.folders + '/' + p.name);
         QFile::link(p.his + "/b.txt", p.files + '/' + p.name);
         return made + madeNew({p.folders + '/' + p.name, p.files + '/' + p.name});
     }},
    // The project's names taken by an (empty) folder and a file of B's.
    {"the project's names taken",
     [](const Places &p) {
         QDir().mkdir(p.folders + '/' + p.name);
         QFile(p.files + '/' + p.name).open(QIODevice::NewOnly | QIODevice::WriteOnly);
         return madeNew({p.folders + '/' + p.name, p.files + '/' + p.name});
     }},
};

// A project folder as the tests make it, and its tree as tree() shows it.
const QStringList NeuFolder = {"Foto1.jpg=foto Neu", "Skizzen/a.png=skizze Neu"};

// What a run answered, written by the child that ran it for the test to read.
void writeLines(const QString &path, const QStringList &lines)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(lines.join('\n').toUtf8());
}
QStringList readLines(const QString &path) { return QString::fromUtf8(readFile(path)).split('\n', Qt::SkipEmptyParts); }

// The failure of a project at B's doing names a name taken, as it stands
// there, or a folder just made that is gone from its name: never "not
// there" or the bare "name exists" of the system.
void expectTrueCause(const QStringList &failed)
{
    for (const QString &l : failed) {
        EXPECT_TRUE(l.contains("steht inzwischen") || l.contains("steht bereits") ||
                    l.contains("an die Stelle des eben angelegten Ordners ist") ||
                    l.contains("der eben angelegte Ordner steht nicht mehr an seiner Stelle"))
            << l.toStdString();
        EXPECT_FALSE(l.contains("nicht vorhanden")) << l.toStdString();
    }
}

// Every swap of B's at every step of A's `work` (which writes the lines of
// the projects it did not carry into `out`/failed), each on places `fresh`
// made. What A's work leaves: A's folders wherever B moved them, as they
// were; A's project file, B's folder and every entry B made as they were;
// no link but B's; and the project whole under the name `arrived` gives,
// or the true cause named.
void swapAtEachStep(project::FileSeam &seam, const Places &places, const QString &out,
                    const std::function<void()> &fresh, const std::function<int()> &work,
                    const std::function<QString()> &arrived)
{
    // What A's and B's children report goes to folders each may write.
    writeFile(out + "/x", "");
    handOver(out, UserA);
    writeFile(out + "/B/x", "");
    handOver(out + "/B", UserB);
    fresh();
    const QStringList real = everything(places.real), his = everything(places.his);
    const QStringList steps = runHeldAt(seam, 0, work, [](const QString &) {}).asked;
    ASSERT_GT(steps.size(), 8);
    for (const Swap &swap : swaps)
        for (int n = 1; n <= steps.size(); ++n) {
            SCOPED_TRACE(std::string(swap.name) + " at step " + std::to_string(n) + ": " + steps[n - 1].toStdString());
            fresh();
            const ino_t realIno = inodeOf(places.real), emptyIno = inodeOf(places.empty);
            seam = {};
            const HeldRun run =
                runHeldAt(seam, n, work, [&](const QString &) { writeLines(out + "/B/made", swap.step(places)); });
            // A's folders where B left them, as they were; B's folder and what B made, his.
            EXPECT_EQ(everything(foundByInode(places.folders, realIno)), real);
            EXPECT_FALSE(foundByInode(places.folders, emptyIno).isEmpty());
            EXPECT_EQ(readFile(places.files + "/Real.vrx"), "A's Projekt");
            EXPECT_EQ(everything(places.his), his);
            for (const QString &made : readLines(out + "/B/made")) {
                struct stat st {};
                EXPECT_TRUE(::lstat(encoded(made).constData(), &st) == 0 && st.st_uid == UserB.uid)
                    << made.toStdString();
            }
            QFile::remove(out + "/B/made");
            // A run folder of A's that B renamed away is named where it stands,
            // but for one he took the instant it was made: the run never
            // opened it, and cannot tell it from any other empty folder of A's.
            const QString left = readLines(out + "/left").join('\n'), failed = readLines(out + "/failed").join('\n');
            for (const QString &top : {places.folders, places.files})
                for (const QString &e : all(top))
                    if (e.startsWith(".~rendal-") && e.endsWith(".weg") && all(top + '/' + e).isEmpty() &&
                        !failed.contains("\"" + top + '/' + e.chopped(4) + "\" konnte nicht angelegt werden")) {
                        EXPECT_TRUE(left.contains(e + ": ein leerer Ordner dieses Transfers")) << e.toStdString();
                    }
            for (const QString &top : {places.folders, places.files})
                for (const QString &link : linksBelow(top))
                    EXPECT_TRUE(link.endsWith(QStringLiteral("(%1)").arg(UserB.uid))) << link.toStdString();
            if (run.exitCode == 1) {
                // Where B renamed the project's folder away once it was in place, there.
                const QString name = arrived(), folder = places.folders + '/' + name;
                EXPECT_EQ(tree(QFileInfo::exists(folder + ".weg") ? folder + ".weg" : folder), NeuFolder);
                EXPECT_EQ(readFile(places.files + '/' + name), "datei Neu");
                EXPECT_FALSE(QFileInfo(folder).isSymLink());
            } else {
                EXPECT_EQ(run.exitCode, 0);
                expectTrueCause(readLines(out + "/failed"));
            }
        }
}

// The group's folders `top` and `shared` below it (made), A's real project
// in `places`, B's own folder.
void shareAndFill(const QString &top, const QStringList &shared, const Places &places)
{
    for (const QString &folder : shared) {
        QDir().mkpath(folder);
        shareWithGroup(folder, top);
    }
    makeFolder(places.real, {"Full_0002.jpg=A's Foto", "Print_0002.jpg=A's Druck"});
    writeFile(places.files + "/Real.vrx", "A's Projekt");
    QDir().mkdir(places.empty);
    handOver(places.real, UserA);
    handOver(places.empty, UserA);
    handOver(places.files + "/Real.vrx", UserA);
    writeFile(places.his + "/b.txt", "B's Datei");
    handOver(places.his, UserB);
}

} // namespace

// A's export to a stick whose "Fotos" and "Projekte" the group may write
// (not sticky): at each step of it, B renames A's real folder on the stick
// to the run's names, links B's own folder there, or takes the project's
// names. A's folder stays byte for byte, nothing is written into B's, no
// link is placed, and a project that fails says the true cause.
TEST(TransferTwoUsers, AColleaguesSwapAtAnyStepOfTheExportCostsNothing)
{
    MemoryFolder tmp;
    const QString base = tmp.path(), transfer = base + "/stick/RendalTransfer";
    const QString photoRoot = base + "/A/Fotos/", file = base + "/A/Projekte/Neu.vrx";
    const Places places{transfer + "/Fotos",          transfer + "/Projekte",    "Neu.vrx",
                        transfer + "/Fotos/Real.vrx", transfer + "/Fotos/Leer", base + "/stick/B"};
    makeFolder(photoRoot + "Neu.vrx", NeuFolder);
    writeFile(file, "datei Neu");
    handOver(base + "/A", UserA);
    project::FileSeam seam;
    swapAtEachStep(
        seam, places, base + "/out",
        [&] {
            freshFolder(base + "/stick");
            shareAndFill(base, {base + "/stick", transfer, places.folders, places.files}, places);
        },
        [&] {
            const ExportResult r = exportProjects({file}, photoRoot, transfer, {}, DefaultLockWait, seam);
            writeLines(base + "/out/failed", r.notTransferred);
            writeLines(base + "/out/left", r.leftAlone);
            return r.count;
        },
        [] { return QStringLiteral("Neu.vrx"); });
}

// The same for A's import into the office's photo root and project folder,
// which the group may write (not sticky).
TEST(TransferTwoUsers, AColleaguesSwapAtAnyStepOfTheImportCostsNothing)
{
    MemoryFolder tmp;
    const QString base = tmp.path(), transfer = base + "/stick/RendalTransfer", office = base + "/Buero";
    const Places places{office + "/Fotos",          office + "/Projekte",    "Neu.vrx",
                        office + "/Fotos/Real.vrx", office + "/Fotos/Leer", office + "/B"};
    makeFolder(transfer + "/Fotos/Neu.vrx", NeuFolder);
    writeFile(transfer + "/Projekte/Neu.vrx", "datei Neu");
    handOver(base + "/stick", UserA);
    project::FileSeam seam;
    swapAtEachStep(
        seam, places, base + "/out",
        [&] {
            freshFolder(office);
            shareAndFill(base, {office, places.folders, places.files}, places);
        },
        [&] {
            const ImportResult r = importTransfer(transfer, places.folders, places.files, {}, seam);
            writeLines(base + "/out/failed", r.notRead);
            writeLines(base + "/out/left", r.leftAlone);
            writeLines(base + "/out/renamed", r.renamed);
            return r.read;
        },
        [&] {
            const QStringList renamed = readLines(base + "/out/renamed");
            return renamed.isEmpty() ? QStringLiteral("Neu.vrx") : renamed.first().section(" als ", 1);
        });
}

namespace {

// The step of a run at the instant right after it made a run folder of a
// project in `place`: its seam is asked there with the folder's path a
// second time.
int rightAfterMaking(const QStringList &asked, const QString &place)
{
    QString project;
    for (int n = 2; n <= asked.size(); ++n)
        if (asked[n - 1] == asked[n - 2] && QFileInfo(asked[n - 1]).absolutePath() == QDir::cleanPath(place) &&
            transfer::isTemporary(QFileInfo(asked[n - 1]).fileName(), &project))
            return n;
    return 0;
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(encoded(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// After B put a folder at the name of the run folder A's `run` made at its
// `step` (the path the run names, `there` where the test sees it): the folder
// stays as it was (`before`), the project fails naming it (the lines the run
// wrote into `out`), and the next run, `again`, carries the project and says
// `left` of it.
void expectLeftAsItWas(const HeldRun &run, int step, const QString &there, const QStringList &before,
                       const QString &out, const std::function<int()> &again, const QString &left)
{
    ASSERT_GE(run.asked.size(), step);
    const QString at = run.asked[step - 1];
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(everything(there), before);
    const QStringList failed = readLines(out + "/failed");
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].endsWith("\"" + at + "\" konnte nicht angelegt werden: an die Stelle des eben angelegten "
                                   "Ordners ist ein Ordner getreten; er wurde nicht verändert"))
        << failed[0].toStdString();
    asOrdinaryUser([&] { EXPECT_EQ(again(), 1); }, UserA);
    EXPECT_EQ(everything(there), before);
    EXPECT_EQ(readLines(out + "/left"), QStringList{left});
}

} // namespace

// Right after a run made one of its run folders, B renames it away and puts
// one of A's folders at its name (the group may write the place, not
// sticky). The run takes nothing there for its own: A's folder stays byte
// for byte, the project fails naming what stands there, and the next run
// leaves it too and carries the project.
TEST(TransferTwoUsers, AFolderPutAtANewRunFoldersNameIsLeftAsItIs)
{
    MemoryFolder tmp;
    const QString base = tmp.path(), stick = base + "/stick", transfer = stick + "/RendalTransfer";
    const QString office = base + "/Buero", photoRoot = base + "/A/Fotos/", projects = base + "/A/Projekte";
    const struct {
        const char *name;
        bool exports;         // an export onto the group's stick, else an import into the office
        QString place;        // where the run folder is made
        QString folder;       // A's folder B puts at its name
        QStringList holds;    // and what it holds
        bool loose;           // the stick holds a loose photo, no project
    } rows[] = {
        {"export, Fotos", true, transfer + "/Fotos", transfer + "/Fotos/Real.vrx",
         {"Anlage.vrx/Full_0001.jpg=A's Foto", "Anlage.vrx/Print_0001.jpg=A's Druck"}, false},
        {"export, Projekte", true, transfer + "/Projekte", transfer + "/Projekte/Archiv", {"Anlage.vrx=A's Projekt"}, false},
        {"import, photo root", false, office + "/Fotos", office + "/Fotos/Archiv",
         {"Anlage.vrx/Full_0001.jpg=A's Foto", "Anlage.vrx/Print_0001.jpg=A's Druck"}, false},
        {"import, customer folder", false, office + "/Kunde", office + "/Kunde/Archiv", {"Anlage.vrx=A's Projekt"}, false},
        {"import of a loose photo", false, office + "/Fotos", office + "/Fotos/Alt.vrx", {"Full_0001.jpg=A's Foto"}, true},
    };
    makeFolder(photoRoot + "Anlage.vrx", {"Full_0001.jpg=foto Neu"});
    writeFile(projects + "/Anlage.vrx", "datei Neu");
    handOver(base + "/A", UserA);
    writeFile(base + "/out/x", "");
    handOver(base + "/out", UserA);
    project::FileSeam seam;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto fresh = [&] {
            freshFolder(stick);
            freshFolder(office);
            if (row.exports) {
                QDir().mkpath(transfer + "/Fotos");
                QDir().mkpath(transfer + "/Projekte");
                for (const QString &folder : {stick, transfer, transfer + "/Fotos", transfer + "/Projekte"})
                    shareWithGroup(folder, base);
            } else {
                if (row.loose) {
                    writeFile(transfer + "/Fotos/Full_0001.jpg", "neues Foto");
                    QDir().mkpath(transfer + "/Projekte");
                } else {
                    makeFolder(transfer + "/Fotos/Anlage.vrx", {"Full_0001.jpg=foto Neu"});
                    writeFile(transfer + "/Projekte/Anlage.vrx", "datei Neu");
                }
                handOver(stick, UserA);
                for (const QString &folder : {office, office + "/Fotos", office + "/Kunde"}) {
                    QDir().mkpath(folder);
                    shareWithGroup(folder, base);
                }
            }
            makeFolder(row.folder, row.holds);
            handOver(row.folder, UserA);
        };
        const auto work = [&] {
            if (row.exports) {
                const ExportResult r =
                    exportProjects({projects + "/Anlage.vrx"}, photoRoot, transfer, {}, DefaultLockWait, seam);
                writeLines(base + "/out/failed", r.notTransferred);
                writeLines(base + "/out/left", r.leftAlone);
                return r.count;
            }
            const ImportResult r = importTransfer(transfer, office + "/Fotos", office + "/Kunde", {}, seam);
            writeLines(base + "/out/failed", r.notRead);
            writeLines(base + "/out/left", r.leftAlone);
            return r.read;
        };
        fresh();
        const QStringList before = everything(row.folder);
        seam = {};
        const int step = rightAfterMaking(runHeldAt(seam, 0, work, [](const QString &) {}).asked, row.place);
        ASSERT_GT(step, 0);
        fresh();
        seam = {};
        const HeldRun run = runHeldAt(seam, step, work, [&](const QString &runFolder) {
            ::rename(encoded(runFolder).constData(), encoded(runFolder + ".weg").constData());
            ::rename(encoded(row.folder).constData(), encoded(runFolder).constData());
        });
        // The next run names it and carries the project.
        const QString at = run.asked.value(step - 1);
        expectLeftAsItWas(run, step, at, before, base + "/out", [&] {
            seam = {};
            return work();
        }, (row.exports ? QDir(transfer).relativeFilePath(at) : at) + ": trägt den Namen einer Zwischendatei dieses "
                                                                      "Programms, stammt aber nicht sicher von einem "
                                                                      "abgebrochenen Transfer; nicht entfernt");
    }
}


// Right after an import made its run folder in the office's photo root (the
// group may write it, not sticky), B renames it away and puts at its name a
// folder of A's with the rights A's run folders get, which the rest of the
// proof cannot tell from the one made: an empty one A made before the run;
// or, on a share that keeps no birth times, one that holds A's photos. The
// run takes neither for its own: the folder stays as it was, the project
// fails naming it, and the next import names it and carries the project.
TEST(TransferTwoUsers, AFolderWithTheRunFoldersRightsMadeBeforeOrHoldingFilesIsNotTaken)
{
    const QString emptyNamed = QStringLiteral(
        "ein leerer Ordner unter dem Namen eines Ordners dieses Programms, ohne Vermerk eines Transfers; in diesem "
        "Ordner können auch andere Benutzer Einträge umbenennen, darum wurde er nicht entfernt. Sie können ihn von "
        "Hand löschen");
    const QString notTheRuns = QStringLiteral(
        "trägt den Namen einer Zwischendatei dieses Programms, stammt aber nicht sicher von einem abgebrochenen "
        "Transfer; nicht entfernt");
    const struct {
        const char *name;
        bool onShare;        // the office on a share that keeps no birth times, else on a local disk that does
        QStringList holds;   // what A's folder holds
        QString named;       // what the next import says of it
    } rows[] = {
        {"an empty folder made before the run", false, {}, emptyNamed},
        {"a folder holding A's photos, on a share", true,
         {"Anlage.vrx/Full_0001.jpg=A's Foto", "Anlage.vrx/Print_0001.jpg=A's Druck"}, notTheRuns},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        MemoryFolder tmp;
        ASSERT_TRUE(tmp.mounted);
        const QString base = tmp.path(), transfer = base + "/stick/RendalTransfer";
        std::optional<SilentMount> share;
        if (row.onShare) {
            QDir().mkpath(base + "/Server");
            shareWithGroup(base + "/Server", base);
            share.emplace(SilentMount::Share{base + "/Server"});
            ASSERT_TRUE(share->mounted());
        }
        const QString office = share ? share->mountPoint() + "/Buero" : base + "/Buero";
        const QString backing = share ? base + "/Server/Buero" : office;
        const QString photoRoot = office + "/Fotos", folder = backing + "/Fotos/Archiv";
        makeFolder(transfer + "/Fotos/Anlage.vrx", {"Full_0001.jpg=foto Neu"});
        writeFile(transfer + "/Projekte/Anlage.vrx", "datei Neu");
        handOver(base + "/stick", UserA);
        writeFile(base + "/out/x", "");
        handOver(base + "/out", UserA);
        project::FileSeam seam;
        const auto work = [&] {
            const ImportResult r = importTransfer(transfer, photoRoot, office + "/Kunde", {}, seam);
            writeLines(base + "/out/failed", r.notRead);
            writeLines(base + "/out/left", r.leftAlone);
            return r.read;
        };
        const auto fresh = [&] {
            freshFolder(backing);
            for (const QString &f : {backing, backing + "/Fotos", backing + "/Kunde"}) {
                QDir().mkpath(f);
                shareWithGroup(f, share ? base + "/Server" : base);
            }
            makeFolder(folder, row.holds);
            QDir().mkpath(folder);
            handOver(folder, UserA);
            ASSERT_EQ(::chmod(encoded(folder).constData(), 0700), 0);
        };
        fresh();
        seam = {};
        const int step = rightAfterMaking(runHeldAt(seam, 0, work, [](const QString &) {}).asked, photoRoot);
        ASSERT_GT(step, 0);
        fresh();
        if (!row.onShare)
            waitUntilYoungerThan(folder);
        const QStringList before = everything(folder);
        seam = {};
        const HeldRun run = runHeldAt(seam, step, work, [&](const QString &runFolder) {
            const QString onServer = backing + runFolder.mid(office.size());
            ::rename(encoded(onServer).constData(), encoded(onServer + ".weg").constData());
            ::rename(encoded(folder).constData(), encoded(onServer).constData());
        });
        const QString at = run.asked.value(step - 1), atServer = backing + at.mid(office.size());
        EXPECT_EQ(modeOf(atServer), 0700);
        expectLeftAsItWas(run, step, atServer, before, base + "/out", [&] {
            seam = {};
            return work();
        }, at + ": " + row.named);
    }
}

// In a photo root the group may write, a link stands at the name of A's
// project folder, to a folder of A's nobody else may read. The export
// follows it only where it is A's own; B's is named and not followed, as a
// link on a stick is.
TEST(TransferTwoUsers, TheExportFollowsOnlyTheUsersOwnLink)
{
    for (const OrdinaryUser linker : {UserA, UserB}) {
        SCOPED_TRACE(linker.uid == UserA.uid ? "A's link" : "B's link");
        QTemporaryDir tmp;
        const QString root = tmp.filePath("Fotos/"), privat = tmp.filePath("A/privat"), file = tmp.filePath("A/Neu.vrx"),
                      transfer = tmp.filePath("stick/RendalTransfer");
        QDir().mkpath(root);
        shareWithGroup(tmp.filePath("Fotos"), tmp.path());
        makeFolder(privat, {"geheim.jpg=A's privates Foto"});
        writeFile(file, "datei Neu");
        QDir().mkpath(transfer + "/Fotos");
        QDir().mkpath(transfer + "/Projekte");
        handOver(tmp.filePath("A"), UserA);
        handOver(tmp.filePath("stick"), UserA);
        chmodTo(privat, 0700);
        asOrdinaryUser([&] { ASSERT_TRUE(QFile::link(privat, root + "Neu.vrx")); }, linker);
        asOrdinaryUser([&] {
            const ExportResult r = exportProjects({file}, root, transfer, {});
            if (linker.uid == UserA.uid) {
                EXPECT_EQ(r.count, 1);
                EXPECT_EQ(tree(transfer + "/Fotos/Neu.vrx"), QStringList{"geheim.jpg=A's privates Foto"});
                return;
            }
            EXPECT_EQ(r.count, 0);
            EXPECT_EQ(r.notTransferred,
                      QStringList{"Neu.vrx: der Projektordner \"" + root + "Neu.vrx\" ist eine Verknüpfung eines anderen "
                                  "Benutzers (sie gehört dem Benutzer mit der Nummer 47002); ihr wurde nicht gefolgt"});
            EXPECT_EQ(all(transfer + "/Fotos"), QStringList{});
            EXPECT_EQ(all(transfer + "/Projekte"), QStringList{});
        }, UserA);
    }
}

// A's export of Alt.vrx onto the group's stick was cut after its folder went
// in place (and A put a note into the half copy). At each step of the next
// export's settling of it, B renames a photo of A's real folder into the
// half copy under a name its mark lists, or A's empty folder to the half
// copy's name. A's photo, A's note and A's empty folder all stay.
TEST(TransferTwoUsers, AColleaguesSwapAtAnyStepOfTheSettlingCostsNothing)
{
    MemoryFolder tmp;
    const QString base = tmp.path(), transfer = base + "/stick/RendalTransfer", fotos = transfer + "/Fotos";
    const QString photoRoot = base + "/A/Fotos/", projects = base + "/A/Projekte";
    makeFolder(photoRoot + "Alt.vrx", {"Foto1.jpg=altes foto", "Skizzen/a.png=skizze"});
    makeFolder(photoRoot + "Neu.vrx", NeuFolder);
    writeFile(projects + "/Alt.vrx", "datei Alt");
    writeFile(projects + "/Neu.vrx", "datei Neu");
    handOver(base + "/A", UserA);
    project::FileSeam seam;
    const auto exportOf = [&](const QString &name) {
        return [&, name] { return exportProjects({projects + '/' + name}, photoRoot, transfer, {}, DefaultLockWait, seam).count; };
    };
    const auto fresh = [&](bool note) {
        freshFolder(base + "/stick");
        for (const QString &folder : {base + "/stick", transfer, fotos, transfer + "/Projekte"}) {
            QDir().mkpath(folder);
            shareWithGroup(folder, base);
        }
        makeFolder(fotos + "/Real.vrx", {"Full_0002.jpg=A's Foto"});
        QDir().mkdir(fotos + "/Leer");
        handOver(fotos + "/Real.vrx", UserA);
        handOver(fotos + "/Leer", UserA);
        chmodTo(fotos + "/Real.vrx", 02775);
        asOrdinaryUser([&] {
            const QStringList steps = runKilledAt(seam, 0, exportOf("Alt.vrx")).asked;
            QDir(fotos + "/Alt.vrx").removeRecursively();
            QFile::remove(transfer + "/Projekte/Alt.vrx");
            seam = {};
            ASSERT_TRUE(runKilledAt(seam, stepAt(steps, "/Projekte/Alt.vrx"), exportOf("Alt.vrx")).killed);
            seam = {};
            if (note)
                writeFile(fotos + "/Alt.vrx/notiz.txt", "A's Notiz");
        }, UserA);
    };
    const struct {
        const char *name;
        bool note;  // the half copy keeps a note of A's, or is emptied
        std::function<void()> step;
    } swaps[] = {
        {"A's photo under a name the mark lists", true,
         [&] { ::rename(encoded(fotos + "/Real.vrx/Full_0002.jpg").constData(), encoded(fotos + "/Alt.vrx/Foto1.jpg").constData()); }},
        {"A's empty folder at the half copy's name", false,
         [&] {
             if (::rename(encoded(fotos + "/Alt.vrx").constData(), encoded(fotos + "/Alt.vrx.weg").constData()) == 0)
                 ::rename(encoded(fotos + "/Leer").constData(), encoded(fotos + "/Alt.vrx").constData());
         }},
    };
    fresh(false);
    const QStringList steps = runHeldAt(seam, 0, exportOf("Neu.vrx"), [](const QString &) {}).asked;
    int settling = 0;
    while (settling < steps.size() && !steps[settling].contains("Neu.vrx"))
        ++settling;
    ASSERT_GT(settling, 4);
    for (const auto &swap : swaps)
        for (int n = 1; n <= settling; ++n) {
            SCOPED_TRACE(std::string(swap.name) + " at step " + std::to_string(n) + ": " + steps[n - 1].toStdString());
            fresh(swap.note);
            const ino_t photo = inodeOf(fotos + "/Real.vrx/Full_0002.jpg"), note = inodeOf(fotos + "/Alt.vrx/notiz.txt"),
                        empty = inodeOf(fotos + "/Leer");
            seam = {};
            const HeldRun run = runHeldAt(seam, n, exportOf("Neu.vrx"), [&](const QString &) { swap.step(); });
            EXPECT_EQ(run.exitCode, 1);
            QStringList found;
            QDirIterator it(fotos, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                const ino_t ino = inodeOf(f);
                if (ino == photo || ino == note || ino == empty)
                    found << QString::fromUtf8(readFile(f)) + (ino == empty ? "leer" : "");
            }
            found.sort();
            QStringList kept{"<fehlt>leer", "A's Foto"};
            if (swap.note)
                kept << "A's Notiz";
            EXPECT_EQ(found, kept);
        }
}

namespace {

// A stick, a photo root and a folder of project files; Alt.vrx is the
// project whose export is cut, Neu.vrx the one exported next.
struct CutExport : ::testing::Test {
    QTemporaryDir tmp;
    QString transfer = tmp.filePath("stick/RendalTransfer");
    QString photoRoot = tmp.filePath("Fotos/");
    QString projects = tmp.filePath("Projekte");
    project::FileSeam seam;

    void SetUp() override
    {
        makeFolder(photoRoot + "Alt.vrx", {"Foto1.jpg=altes foto", "Skizzen/a.png=skizze"});
        makeFolder(photoRoot + "Neu.vrx", NeuFolder);
        writeFile(projects + "/Alt.vrx", "datei Alt");
        writeFile(projects + "/Neu.vrx", "datei Neu");
    }
    int exportAlt() { return exportProjects({projects + "/Alt.vrx"}, photoRoot, transfer, {}, DefaultLockWait, seam).count; }
    // The stick after an export of Alt.vrx killed at the step whose path ends so.
    void cutAt(const QString &ending)
    {
        freshFolder(tmp.filePath("stick"));
        QDir().mkpath(transfer + "/Fotos");
        QDir().mkpath(transfer + "/Projekte");
        seam = {};
        const QStringList steps = runKilledAt(seam, 0, [&] { return exportAlt(); }).asked;
        freshFolder(tmp.filePath("stick"));
        QDir().mkpath(transfer + "/Fotos");
        QDir().mkpath(transfer + "/Projekte");
        seam = {};
        ASSERT_TRUE(runKilledAt(seam, stepAt(steps, ending), [&] { return exportAlt(); }).killed);
        seam = {};
    }
    // The cut run's folder in "Fotos" (with its mark) and in "Projekte".
    QString run() const { return transfer + "/Fotos/" + transferEntries(transfer + "/Fotos").value(0); }
    QString fileRun() const { return transfer + "/Projekte/" + transferEntries(transfer + "/Projekte").value(0); }
    QString mark() const { return run() + "/.~rendal-transfer"; }
    ExportResult exportNeu() { return exportProjects({projects + "/Neu.vrx"}, photoRoot, transfer, {}); }
};

} // namespace

// The export of Alt.vrx was cut after its folder went in place, before its
// project file. Whatever makes its mark or its folders not certainly the
// run's leaves the half copy as it is, and what is not certainly the run's
// is named.
TEST_F(CutExport, AMarkCountsOnlyWhereEachOfItsGuardsHolds)
{
    const QString runs = "Fotos/.~rendal-Alt.vrx~transfer-", fileRuns = "Projekte/.~rendal-Alt.vrx~transfer-";
    struct Row {
        const char *name;
        std::function<void(CutExport &)> alter;
        bool halfStays;      // the half copy in place stays as it is
        QStringList named;   // how the lines naming what stays begin
    };
    const QList<Row> rows = {
        {"a mark of another user", [](CutExport &t) { ::chown(encoded(t.mark()).constData(), UserB.uid, UserB.gid); },
         true, {runs, fileRuns}},
        {"a mark with a second name",
         [](CutExport &t) { ASSERT_EQ(::link(encoded(t.mark()).constData(), encoded(t.tmp.filePath("zweit")).constData()), 0); },
         true, {runs, fileRuns}},
        {"a mark others may write", [](CutExport &t) { chmodTo(t.mark(), 0620); }, true, {runs, fileRuns}},
        {"a mark in a run folder renamed to another run's name",
         [](CutExport &t) {
             ASSERT_EQ(::rename(encoded(t.run()).constData(),
                                encoded(t.transfer + "/Fotos/.~rendal-Alt.vrx~transfer-bbbbbbbbbbbbbbbb.tmp").constData()),
                       0);
         },
         true, {runs, fileRuns}},
        {"a mark copied into a folder of the run's name",
         [](CutExport &t) {
             const QString run = t.run(), mark = readFile(t.mark());
             ASSERT_EQ(::rename(encoded(run).constData(), encoded(t.tmp.filePath("beiseite")).constData()), 0);
             ASSERT_TRUE(QDir().mkdir(run));
             chmodTo(run, 0700);
             writeFile(run + "/.~rendal-transfer", mark.toUtf8());
             chmodTo(run + "/.~rendal-transfer", 0600);
         },
         true, {runs, fileRuns}},
        {"a run folder others may enter", [](CutExport &t) { chmodTo(t.run(), 0750); }, true, {runs, fileRuns}},
        {"a run folder of another user", [](CutExport &t) { ::chown(encoded(t.run()).constData(), UserB.uid, UserB.gid); },
         true, {runs, fileRuns}},
        // Cut while it was written (no kill does it, a lost write can): it lists nothing.
        {"a mark without its end",
         [](CutExport &t) {
             QByteArray text = readFile(t.mark());
             text.chop(QByteArray("ende\n").size());
             QFile f(t.mark());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(text);
         },
         true, {}},
        // An earlier version wrote its mark before it could tell its run
        // folder from another folder put at its name: without a listing it
        // clears nothing.
        {"an earlier version's mark that lists nothing",
         [](CutExport &t) {
             const QList<QByteArray> lines = readFile(t.mark()).split('\n');
             QFile f(t.mark());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("rendal-transfer 2\n" + lines.mid(1, 3).join('\n') + '\n');
         },
         true, {runs, fileRuns}},
        // The user moved the half copy aside and a part of it into a folder of his own at its name.
        {"a folder of the user's at the project's name",
         [](CutExport &t) {
             const QString half = t.transfer + "/Fotos/Alt.vrx", aside = t.transfer + "/Fotos/Alt (halb).vrx";
             ASSERT_EQ(::rename(encoded(half).constData(), encoded(aside).constData()), 0);
             ASSERT_TRUE(QDir().mkdir(half));
             ASSERT_EQ(::rename(encoded(aside + "/Skizzen").constData(), encoded(half + "/Skizzen").constData()), 0);
         },
         true, {}},
        // Whether the project was placed cannot be told without the second
        // run folder: nothing of the run goes, and the run is named.
        {"another folder of this user's at the second run folder's name",
         [](CutExport &t) {
             const QString second = t.fileRun();
             ASSERT_EQ(::rename(encoded(second).constData(), encoded(t.tmp.filePath("beiseite zweit")).constData()), 0);
             ASSERT_TRUE(QDir().mkdir(second));
             chmodTo(second, 0700);
             writeFile(second + "/Alt.vrx", "meine");
         },
         true, {runs}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        cutAt("/Projekte/Alt.vrx");
        ASSERT_EQ(tree(transfer + "/Fotos/Alt.vrx"), (QStringList{"Foto1.jpg=altes foto", "Skizzen/a.png=skizze"}));
        row.alter(*this);
        const QStringList half = everything(transfer + "/Fotos/Alt.vrx");
        const ExportResult r = exportNeu();
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(everything(transfer + "/Fotos/Alt.vrx"), row.halfStays ? half : QStringList{});
        QStringList named;
        for (const QString &l : r.leftAlone)
            named << (l.startsWith(runs) ? runs : l.startsWith(fileRuns) ? fileRuns : l);
        EXPECT_EQ(named, row.named) << r.leftAlone.join('\n').toStdString();
        // The run's folder and its mark go where the mark counts.
        EXPECT_EQ(transferEntries(transfer + "/Fotos").isEmpty(), !row.named.contains(runs));
        EXPECT_FALSE(visible(transfer + "/Projekte").contains("Alt.vrx"));
    }
}

// Cut before its mark listed the copy: the project file's copy goes only
// where it has no second name through which it could have come in.
TEST_F(CutExport, AProjectFilesCopyWithASecondNameStays)
{
    freshFolder(tmp.filePath("stick"));
    QDir().mkpath(transfer + "/Fotos");
    QDir().mkpath(transfer + "/Projekte");
    const QStringList steps = runKilledAt(seam, 0, [&] { return exportAlt(); }).asked;
    int finish = stepAt(steps, "/Fotos/Alt.vrx");
    while (finish > 0 && !steps[finish - 1].endsWith("/.~rendal-transfer"))
        --finish;
    freshFolder(tmp.filePath("stick"));
    QDir().mkpath(transfer + "/Fotos");
    QDir().mkpath(transfer + "/Projekte");
    seam = {};
    ASSERT_TRUE(runKilledAt(seam, finish, [&] { return exportAlt(); }).killed);
    seam = {};
    const QString copy = fileRun() + "/Alt.vrx";
    ASSERT_EQ(::link(encoded(copy).constData(), encoded(tmp.filePath("zweit")).constData()), 0);
    const ExportResult r = exportNeu();
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.leftAlone, QStringList{QDir(transfer).relativeFilePath(copy) +
                                       ": nicht von dem abgebrochenen Transfer geschrieben; nicht entfernt"});
    EXPECT_EQ(readFile(copy), "datei Alt");
}

// A file of the half copy, or the project file's copy, changed since the
// cut run wrote it, also at its size, stays and is named; the rest of what
// the run wrote goes.
TEST_F(CutExport, WhatTheUserChangedInAHalfCopyStays)
{
    cutAt("/Projekte/Alt.vrx");
    writeFile(transfer + "/Fotos/Alt.vrx/Foto1.jpg", "neues foto");  // the size of "altes foto"
    const QString copy = fileRun() + "/Alt.vrx";
    writeFile(copy, "datei Neu");  // the size of "datei Alt"
    const ExportResult r = exportNeu();
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.leftAlone, (QStringList{"Fotos/Alt.vrx/Foto1.jpg: nach dem abgebrochenen Transfer verändert; nicht entfernt",
                                        QDir(transfer).relativeFilePath(copy) +
                                            ": nach dem abgebrochenen Transfer verändert; nicht entfernt"}));
    EXPECT_EQ(tree(transfer + "/Fotos/Alt.vrx"), QStringList{"Foto1.jpg=neues foto"});
    EXPECT_EQ(readFile(copy), "datei Neu");
}

// The settling of a cut export, itself cut at each of its steps, leaves
// nothing that the next export neither removes nor names: only the user's
// note in the half copy stays, and nothing hidden.
TEST_F(CutExport, ASettlingCutAtAnyStepLeavesNothingUnnamed)
{
    cutAt("/Projekte/Alt.vrx");
    const auto prepare = [&] {
        cutAt("/Projekte/Alt.vrx");
        writeFile(transfer + "/Fotos/Alt.vrx/notiz.txt", "meine notiz");
    };
    prepare();
    const auto exportIt = [&] { return exportProjects({projects + "/Neu.vrx"}, photoRoot, transfer, {}, DefaultLockWait, seam).count; };
    const QStringList steps = runKilledAt(seam, 0, exportIt).asked;
    int settling = 0;
    while (settling < steps.size() && !steps[settling].contains("Neu.vrx"))
        ++settling;
    ASSERT_GT(settling, 4) << "the settling takes a step for each thing it removes";
    for (int n = 1; n <= settling; ++n) {
        SCOPED_TRACE("cut at step " + std::to_string(n) + ": " + steps[n - 1].toStdString());
        prepare();
        seam = {};
        ASSERT_TRUE(runKilledAt(seam, n, exportIt).killed);
        seam = {};
        const ExportResult r = exportNeu();
        EXPECT_EQ(r.count, 1);
        for (const QString &l : r.leftAlone)
            EXPECT_EQ(l, "Fotos/Alt.vrx/notiz.txt: nicht von dem abgebrochenen Transfer geschrieben; nicht entfernt");
        EXPECT_EQ(all(transfer + "/Fotos"), (QStringList{"Alt.vrx", "Neu.vrx"}));
        EXPECT_EQ(all(transfer + "/Projekte"), QStringList{"Neu.vrx"});
        EXPECT_EQ(tree(transfer + "/Fotos/Alt.vrx"), QStringList{"notiz.txt=meine notiz"});
    }
}

// On a stick whose file system keeps no owners (FAT mounted for this user
// with the usual mask; FAT for this user alone through a driver in user
// space; a stick mounted for another user) nobody can tell who wrote a mark:
// what a cut export left stays, and the user is told which folders to
// delete by hand.
TEST(TransferWithoutOwners, MarksNeverCountOnAStickThatKeepsNoOwners)
{
    struct Row {
        const char *name;
        NoOwners shown;
        const char *type;
    };
    const Row rows[] = {
        {"FAT for this user", {UserA.uid, UserA.gid, 0755, 0644}, "fuse.fat"},
        {"FAT for this user alone through a driver in user space", {UserA.uid, UserA.gid, 0700, 0600}, "fuse.fusefat"},
        {"a stick mounted for another user", {UserB.uid, UserB.gid, 0777, 0666}, "fuse.fat"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir tmp;
        const QString photoRoot = tmp.filePath("Fotos/"), projects = tmp.filePath("Projekte");
        makeFolder(photoRoot + "Alt.vrx", {"Foto1.jpg=altes foto"});
        makeFolder(photoRoot + "Neu.vrx", NeuFolder);
        writeFile(projects + "/Alt.vrx", "datei Alt");
        writeFile(projects + "/Neu.vrx", "datei Neu");
        handOver(tmp.path(), UserA);
        QTemporaryDir stickFiles;
        SilentMount stick(SilentMount::Share{stickFiles.path(), row.type, row.shown});
        ASSERT_TRUE(stick.mounted());
        const QString transfer = stick.mountPoint() + "/RendalTransfer";
        asOrdinaryUser([&] {
            ASSERT_TRUE(QDir().mkpath(transfer + "/Fotos"));
            ASSERT_TRUE(QDir().mkpath(transfer + "/Projekte"));
            project::FileSeam seam;
            const auto exportAlt = [&] {
                return exportProjects({projects + "/Alt.vrx"}, photoRoot, transfer, {}, DefaultLockWait, seam).count;
            };
            const QStringList steps = runKilledAt(seam, 0, exportAlt).asked;
            QDir(transfer + "/Fotos/Alt.vrx").removeRecursively();
            QFile::remove(transfer + "/Projekte/Alt.vrx");
            seam = {};
            ASSERT_TRUE(runKilledAt(seam, stepAt(steps, "/Projekte/Alt.vrx"), exportAlt).killed);
            seam = {};
            const QStringList before = everything(transfer);
            const QString run = transferEntries(transfer + "/Fotos").value(0);
            ASSERT_FALSE(run.isEmpty());
            const ExportResult r = exportProjects({projects + "/Neu.vrx"}, photoRoot, transfer, {});
            EXPECT_EQ(r.count, 1);
            QStringList after = everything(transfer);
            after.removeIf([](const QString &e) { return e.contains("Neu.vrx"); });
            EXPECT_EQ(after, before);
            // Both run folders are named, each with what to delete by hand.
            const QString byHand = ": ein abgebrochener Transfer hat ihn hinterlassen; auf diesem Datenträger lässt "
                                   "sich nicht feststellen, wer ihn geschrieben hat, darum wurde er nicht entfernt. "
                                   "Bitte löschen Sie von Hand die Ordner \"Fotos/" + run + "\" und \"Projekte/" + run +
                                   "\", ebenso einen unvollständigen Projektordner \"Fotos/Alt.vrx\", wo einer steht; "
                                   "dann kann das Projekt erneut übertragen werden";
            EXPECT_EQ(r.leftAlone, (QStringList{"Fotos/" + run + byHand, "Projekte/" + run + byHand}));
        }, UserA);
    }
}

// A folder the run makes that is another user's as soon as it is opened
// (as if he had put his own in its place at once) is not the run's: the
// export writes nothing into it and says so.
TEST(TransferRunFolders, AFolderThatIsAnotherUsersOnceMadeIsNotTheRuns)
{
    QTemporaryDir tmp;
    const QString photoRoot = tmp.filePath("Fotos/"), projects = tmp.filePath("Projekte");
    makeFolder(photoRoot + "Neu.vrx", NeuFolder);
    writeFile(projects + "/Neu.vrx", "datei Neu");
    QTemporaryDir stickFiles;
    SilentMount stick(SilentMount::Share{stickFiles.path(), "fuse.fat", std::nullopt, UserB.uid});
    ASSERT_TRUE(stick.mounted());
    const QString transfer = stick.mountPoint() + "/RendalTransfer";
    ASSERT_TRUE(QDir().mkpath(transfer + "/Fotos"));
    ASSERT_TRUE(QDir().mkpath(transfer + "/Projekte"));
    const ExportResult r = exportProjects({projects + "/Neu.vrx"}, photoRoot, transfer, {});
    EXPECT_EQ(r.count, 0);
    ASSERT_EQ(r.notTransferred.size(), 1);
    EXPECT_TRUE(r.notTransferred[0].endsWith("konnte nicht angelegt werden: an die Stelle des eben angelegten Ordners "
                                             "ist ein Ordner des Benutzers mit der Nummer 47002 getreten; er wurde "
                                             "nicht verändert"))
        << r.notTransferred[0].toStdString();
    for (const QString &run : transferEntries(transfer + "/Fotos"))
        EXPECT_EQ(all(transfer + "/Fotos/" + run), QStringList{});
}

// A colleague swaps the folder the export put in place for one of his and
// takes the project file's name: the roll-back moves his folder out of the
// way to look at it, and where it cannot put it back, the failure says
// where it stands now, and the clearing leaves it there.
TEST(TransferRunFolders, AFolderTheRollBackCannotPutBackIsNamedWhereItStands)
{
    QTemporaryDir tmp;
    const QString photoRoot = tmp.filePath("Fotos/"), projects = tmp.filePath("Projekte"),
                  transfer = tmp.filePath("stick/RendalTransfer");
    makeFolder(photoRoot + "Neu.vrx", NeuFolder);
    writeFile(projects + "/Neu.vrx", "datei Neu");
    ASSERT_TRUE(QDir().mkpath(transfer + "/Fotos"));
    ASSERT_TRUE(QDir().mkpath(transfer + "/Projekte"));
    const QString placed = transfer + "/Fotos/Neu.vrx", file = transfer + "/Projekte/Neu.vrx";
    int placedAsked = 0;
    const project::FileSeam seam = [&](const QString &path) {
        if (path == file && QFileInfo::exists(placed)) {
            EXPECT_TRUE(QDir().rename(placed, tmp.filePath("weg.vrx")));
            makeFolder(placed, {"B.txt=von B"});
            writeFile(file, "von B");
        }
        if (path == placed && ++placedAsked == 2)
            return QStringLiteral("abgebrochen");
        return QString();
    };
    const ExportResult r = exportProjects({projects + "/Neu.vrx"}, photoRoot, transfer, {}, DefaultLockWait, seam);
    EXPECT_EQ(r.count, 0);
    const QStringList runs = transferEntries(transfer + "/Fotos");
    ASSERT_EQ(runs.size(), 1);
    const QString now = transfer + "/Fotos/" + runs[0] + "/Neu.vrx";
    EXPECT_EQ(tree(now), QStringList{"B.txt=von B"});
    ASSERT_EQ(r.notTransferred.size(), 1);
    EXPECT_TRUE(r.notTransferred[0].endsWith("er ließ sich nicht dorthin zurücklegen und steht nun unter \"" + now + "\""))
        << r.notTransferred[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(placed));
    EXPECT_EQ(readFile(file), "von B");
}

// An imported project is the office's like one saved there: its folder
// takes the photo root's group and the group's right to write, its files
// the group's right to read, its project file what a save's new project
// file gets. A colleague opens it, adds a photo and saves it, and nothing
// is lost; where he may not write the folder of project files, the save
// says whose it is and the way out.
TEST(TransferTwoUsers, AColleagueCarriesOnAnImportedProject)
{
    QTemporaryDir tmp;
    const QString home = tmp.filePath("A"), transfer = tmp.filePath("stick/RendalTransfer");
    ASSERT_TRUE(QDir().mkpath(home + "/Projekte"));
    {
        Inspector a(home + "/Fotos/");
        a.photos()->setPhoto(1, colouredPhoto(Qt::red));
        a.saveAs(home + "/Projekte/Anlage.vrx");
        ASSERT_EQ(a.messages(), QString());
    }
    ASSERT_TRUE(QDir().mkpath(transfer + "/Fotos"));
    ASSERT_TRUE(QDir().mkpath(transfer + "/Projekte"));
    ASSERT_EQ(exportProjects({home + "/Projekte/Anlage.vrx"}, home + "/Fotos/", transfer, {}).count, 1);
    handOver(tmp.filePath("stick"), UserA);
    const QString office = tmp.filePath("Buero"), root = office + "/Fotos/", file = office + "/Projekte/Anlage.vrx";
    for (const QString &folder : {office, office + "/Fotos", office + "/Projekte"}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        shareWithGroup(folder, tmp.path());
    }
    asOrdinaryUser([&] { EXPECT_EQ(importTransfer(transfer, root, office + "/Projekte", {}).read, 1); }, UserA);
    const auto rights = [](const QString &path) {
        struct stat st {};
        ::lstat(encoded(path).constData(), &st);
        return QStringLiteral("%1 %2").arg(st.st_mode & 07777, 0, 8).arg(st.st_gid);
    };
    const QString group = QString::number(SharedGroup);
    EXPECT_EQ(rights(root + "Anlage.vrx"), "2775 " + group);
    EXPECT_EQ(rights(root + "Anlage.vrx/Full_0001.jpg"), "644 " + group);
    EXPECT_EQ(rights(root + "Anlage.vrx/.~rendal-projektdatei"), "644 " + group);
    EXPECT_EQ(rights(file), "664 " + group);

    asOrdinaryUser([&] {
        Inspector b(root);
        b.open(file);
        EXPECT_EQ(b.messages(), QString());
        EXPECT_TRUE(b.photos()->hasPhoto(1));
        b.photos()->setPhoto(2, colouredPhoto(Qt::blue));
        b.saveAgain();
        EXPECT_EQ(b.messages(), QString());
    }, UserB);
    asOrdinaryUser([&] {
        Inspector a(root);
        a.open(file);
        EXPECT_EQ(a.messages(), QString());
        EXPECT_TRUE(a.photos()->hasPhoto(1));
        EXPECT_TRUE(a.photos()->hasPhoto(2));
    }, UserA);

    ASSERT_EQ(::chown(encoded(office + "/Projekte").constData(), UserA.uid, SharedGroup), 0);
    chmodTo(office + "/Projekte", 0755);
    asOrdinaryUser([&] {
        Inspector b(root);
        b.open(file);
        b.photos()->setPhoto(3, colouredPhoto(Qt::green));
        b.prompt.messages.clear();
        b.saveAgain();
        EXPECT_EQ(b.messages(), "Das Projekt wurde nicht gespeichert. Im Ordner \"" + office + "/Projekte\" kann die "
                                "Projektdatei \"Anlage.vrx\" nicht geschrieben werden. Zugriff verweigert. Der Ordner \"" +
                                    office + "/Projekte\" gehört dem Benutzer mit der Nummer 47001. Bitte lassen Sie "
                                "das Projekt von diesem Benutzer speichern, oder wählen Sie mit \"Projekt Speichern "
                                "unter ...\" einen anderen Dateinamen.");
    }, UserB);
}

// Where another user wrote the record that gives A's photo folder to his
// project file of the same name, A's export offers what the open offers:
// removing the record where the photos are A's, or another file name.
TEST(TransferTwoUsers, TheExportOffersTheOpensWaysOutOverAnotherUsersRecord)
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath("Fotos/"), folder = root + "Anlage.vrx", transfer = tmp.filePath("stick/RendalTransfer");
    const QString mine = tmp.filePath("KundeA/Anlage.vrx"), his = tmp.filePath("KundeB/Anlage.vrx");
    for (const QString &f : {tmp.filePath("Fotos"), tmp.filePath("KundeA"), tmp.filePath("KundeB"), tmp.filePath("stick")}) {
        ASSERT_TRUE(QDir().mkpath(f));
        shareWithGroup(f, tmp.path());
    }
    asOrdinaryUser([&] {
        writeFile(mine, "datei A");
        writeFile(folder + "/Full_0001.jpg", "A's Foto");
        chmodTo(folder, 02775);
        ASSERT_TRUE(project::recordProjectFile(folder, mine));
        ASSERT_TRUE(QDir().mkpath(transfer + "/Fotos"));
        ASSERT_TRUE(QDir().mkpath(transfer + "/Projekte"));
    }, UserA);
    asOrdinaryUser([&] {
        writeFile(his, "datei B");
        QFile::remove(folder + "/.~rendal-projektdatei");
        ASSERT_TRUE(project::recordProjectFile(folder, his));
    }, UserB);
    asOrdinaryUser([&] {
        const ExportResult r = exportProjects({mine}, root, transfer, {});
        EXPECT_EQ(r.count, 0);
        const QString record = folder + "/.~rendal-projektdatei";
        EXPECT_EQ(r.notTransferred,
                  QStringList{"Anlage.vrx: Der Fotoordner \"" + folder + "\" gehört laut seiner Datei \"" + record +
                              "\" zur Projektdatei \"" + his + "\". Diese Datei hat ein anderer Benutzer geschrieben: Sie "
                              "gehört dem Benutzer mit der Nummer 47002. Das Projekt wurde darum nicht übertragen. "
                              "Gehören die Fotos zu diesem Projekt, löschen Sie die Datei \"" + record + "\" und "
                              "übertragen Sie es danach erneut; sonst wählen Sie mit \"Projekt Speichern unter ...\" "
                              "einen anderen Dateinamen; dann kann es übertragen werden."});
        // The way out it names works.
        ASSERT_TRUE(QFile::remove(record));
        EXPECT_EQ(exportProjects({mine}, root, transfer, {}).count, 1);
    }, UserA);
}

// The record an import writes into each folder: where its write itself
// fails (the disk full at that write), the project is not read, the import
// says so naming the record, and nothing of the project stays.
TEST(TransferRecord, AnImportWhoseRecordWriteFailsReadsNothingHalf)
{
    QTemporaryDir tmp;
    const QString transfer = tmp.filePath("stick/RendalTransfer");
    makeFolder(transfer + "/Fotos/Muster.vrx", {"Foto1.jpg=neues foto"});
    writeFile(transfer + "/Projekte/Muster.vrx", "neu Muster.vrx");
    QTemporaryDir diskFiles;
    SilentMount disk(SilentMount::Share{diskFiles.path(), "fuse.fat", std::nullopt, 0, ".~rendal-projektdatei"});
    ASSERT_TRUE(disk.mounted());
    const QString photoRoot = disk.mountPoint() + "/Fotos/", target = disk.mountPoint() + "/Ziel";
    ASSERT_TRUE(QDir().mkpath(photoRoot));
    ASSERT_TRUE(QDir().mkpath(target));
    const ImportResult r = importTransfer(transfer, photoRoot, target, {});
    EXPECT_EQ(r.read, 0);
    EXPECT_EQ(r.notRead, QStringList{"Muster.vrx: die Datei \"" + photoRoot + "Muster.vrx/.~rendal-projektdatei\", in "
                                     "der der Fotoordner festhält, zu welcher Projektdatei er gehört, konnte nicht "
                                     "geschrieben werden: kein Platz mehr auf dem Datenträger"});
    EXPECT_EQ(all(photoRoot), QStringList{});
    EXPECT_EQ(all(target), QStringList{});
}

// An import cut after it put a project in place under a new name, before it
// cleared its run folders: the next start of the program clears them, as
// the next import would, and the lock files of the cut import's turn in the
// photo root and, as the run's mark names it, in the folder of project files.
TEST(TransferStart, TheStartClearsWhatACutImportLeftBesideAProjectItRenamed)
{
    QTemporaryDir tmp;
    const QString transfer = tmp.filePath("stick/RendalTransfer"), photoRoot = tmp.filePath("Fotos/"),
                  target = tmp.filePath("Ziel");
    makeFolder(transfer + "/Fotos/Anlage.vrx", {"Foto1.jpg=neues foto"});
    writeFile(transfer + "/Projekte/Anlage.vrx", "neu");
    makeFolder(photoRoot + "Anlage.vrx", {"Foto1.jpg=altes foto"});
    ASSERT_TRUE(QDir().mkpath(target));
    project::FileSeam seam;
    const auto importIt = [&] { return importTransfer(transfer, photoRoot, target, {}, seam).read; };
    const QStringList steps = runKilledAt(seam, 0, importIt).asked;
    QDir(photoRoot + "Anlage (2).vrx").removeRecursively();
    QFile::remove(target + "/Anlage (2).vrx");
    seam = {};
    ASSERT_TRUE(runKilledAt(seam, stepAt(steps, "/Ziel/Anlage (2).vrx") + 1, importIt).killed);
    ASSERT_EQ(visible(target), QStringList{"Anlage (2).vrx"});
    ASSERT_NE(all(photoRoot), visible(photoRoot));
    QStringList left;
    project::settleCutSaves(project::OpenFolder(photoRoot), QString(), {});
    transfer::settleCutImports(project::OpenFolder(photoRoot), nullptr, {}, &left);
    EXPECT_EQ(left, QStringList{});
    EXPECT_EQ(all(photoRoot), (QStringList{"Anlage (2).vrx", "Anlage.vrx"}));
    EXPECT_EQ(all(target), QStringList{"Anlage (2).vrx"});
    {
        const TransferTurn next(transfer, photoRoot, target, std::chrono::milliseconds(0));
        EXPECT_TRUE(next.held());
    }
    EXPECT_EQ(all(target), QStringList{"Anlage (2).vrx"});
    EXPECT_EQ(tree(photoRoot + "Anlage (2).vrx"), QStringList{"Foto1.jpg=neues foto"});
}

// What an earlier version of the program left under a transfer's names in
// the photo root and the folder of project files is no mark's: the import
// names it and leaves it.
TEST(TransferImport, AnImportNamesWhatAnEarlierVersionLeft)
{
    QTemporaryDir tmp;
    const QString transfer = tmp.filePath("stick/RendalTransfer"), photoRoot = tmp.filePath("Fotos/"),
                  target = tmp.filePath("Ziel");
    makeFolder(transfer + "/Fotos/Muster.vrx", {"Foto1.jpg=neues foto"});
    writeFile(transfer + "/Projekte/Muster.vrx", "neu");
    const QString temp = ".~rendal-Alt.vrx~transfer-aaaaaaaaaaaaaaaa.tmp";
    writeFile(photoRoot + temp + "/Foto1.jpg", "halb");
    writeFile(photoRoot + temp + '/' + temp, "rendal-transfer 1\ntemporaer " + temp.toUtf8() + "\nende\n");
    chmodTo(photoRoot + temp + '/' + temp, 0600);
    writeFile(target + '/' + temp, "halbe Projektdatei");
    const QStringList before = everything(photoRoot + temp);
    const ImportResult r = importTransfer(transfer, photoRoot, target, {});
    EXPECT_EQ(r.read, 1);
    const QString why = ": trägt den Namen einer Zwischendatei dieses Programms, stammt aber nicht sicher von einem "
                        "abgebrochenen Transfer; nicht entfernt";
    EXPECT_EQ(r.leftAlone, (QStringList{photoRoot + temp + why, target + '/' + temp + why}));
    EXPECT_EQ(everything(photoRoot + temp), before);
    EXPECT_EQ(readFile(target + '/' + temp), "halbe Projektdatei");
}
