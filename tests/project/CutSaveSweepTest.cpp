// What a killed program's save left in the shared photo root is settled by
// the next open, save or start of any project; another user of the office
// group may put links, lock files and journals there. The sweep settles only
// real project folders standing in the photo root, and of each only what a cut
// save of it left; one lock keeps turns for a folder whatever name led there.
#include "project/CutSaveSweep.h"
#include "project/FolderSave.h"
#include "project/OwnFiles.h"
#include "project/ProjectFolder.h"
#include "platform/HeldRun.h"
#include "support/OnWindowThread.h"
#include "support/OrdinaryUser.h"
#include "support/SavedProject.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace rendal;
using namespace std::chrono_literals;

namespace {

// As a save writes its files: the last change of each is a write.
void write(const QString &path, const QByteArray &bytes) { test::writeFile(path, bytes); }

// The mark a save of the project folder `name` leaves in the photo root
// `root` while its journal may stand, as its maker makes it.
void markSave(const QString &root, const QString &name)
{
    const QByteArray path = QFile::encodeName(root + "/.~rendal-" + name + "~speichert");
    EXPECT_TRUE(::mkdir(path.constData(), 0700) == 0 || errno == EEXIST) << path.constData();
}

void link(const QString &target, const QString &at)
{
    EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0) << at.toStdString();
}

// An office: a photo root and projects shared by the group, A's project
// "Anlage.vrx" saved there, A's own folder that nobody else may write, and
// a folder only root may enter.
struct Office {
    QTemporaryDir dir;
    QString shared = dir.filePath("Buero");
    QString root = shared + "/Fotos/";
    QString projects = shared + "/Projekte";
    QString file = projects + "/Anlage.vrx";
    QString privat = dir.filePath("HeimA/Privat");
    QString open = projects + "/Offen";  // the group may write here
    QString rootOnly = dir.filePath("NurRoot");

    Office()
    {
        for (const QString &f : {shared, shared + "/Fotos", projects}) {
            EXPECT_TRUE(QDir().mkpath(f));
            test::shareWithGroup(f, dir.path());
        }
        EXPECT_TRUE(QDir().mkpath(open));
        test::shareWithGroup(open);
        QDir().mkpath(privat + "/leer");
        // Files named as the program names its own, and what A keeps beside them.
        for (const QString &name : {QStringLiteral("wichtig.txt"), QStringLiteral(".~rendal-aaaaaaaaaaaaaaaa.tmp"),
                                    QStringLiteral(".~rendal-Neu.vrx-aaaaaaaaaaaaaaaa.tmp")})
            write(privat + '/' + name, "A's " + name.toUtf8());
        write(open + "/.~rendal-Neu.vrx-aaaaaaaaaaaaaaaa.tmp", "A's Zwischendatei");
        test::handOver(dir.filePath("HeimA"), test::UserA);
        ::chmod(QFile::encodeName(privat).constData(), 0755);
        QDir().mkpath(rootOnly);
        write(rootOnly + "/.~rendal-Wurzel.vrx-aaaaaaaaaaaaaaaa.tmp", "root's");
        ::chmod(QFile::encodeName(rootOnly).constData(), 0700);
        test::asOrdinaryUser([&] {
            test::Inspector a(root);
            a.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
            a.saveAs(projects + "/Zweit.vrx");
            a.saveAs(file);
            EXPECT_EQ(a.messages(), QString());
        }, test::UserA);
    }

    // What no sweep may change: everything outside the photo root's own
    // leftovers of cut saves, each entry by its path.
    std::map<QString, QByteArray> untouchable() const
    {
        std::map<QString, QByteArray> all;
        for (const QString &path : {dir.filePath("HeimA"), open, rootOnly})
            for (const auto &[entry, bytes] : test::snapshot(path))
                all[path + '/' + entry] = bytes;
        return all;
    }

    // A cut save of the folder `name` in the photo root, as its maker may
    // leave one himself: a temporary, the lock file and a journal naming
    // `projectFile` (relative to the folder, as the journal keeps it).
    void cutSaveOf(const QString &name, const QByteArray &projectFile) const
    {
        const QString folder = root + name;
        EXPECT_TRUE(QDir().mkdir(folder));
        // As the program makes it: with the photo root's group rights.
        ::chmod(QFile::encodeName(folder).constData(), 02775);
        write(folder + "/.~rendal-bbbbbbbbbbbbbbbb.tmp", "B's Foto");
        write(root + '.' + name + ".~sperre", QByteArray());
        markSave(root, name);
        const QByteArray fileName = QByteArray::fromPercentEncoding(projectFile).split('/').last();
        // The save made the folder, and its journal says so.
        write(folder + "/.~rendal-speichern",
              "rendal-speichern 2\nprojekt " + projectFile + " .~rendal-" + fileName +
                  "-aaaaaaaaaaaaaaaa.tmp\nalt -\nangelegt\numbenennen .~rendal-bbbbbbbbbbbbbbbb.tmp Full_0001.jpg\n");
    }
};

struct Planted {
    const char *name;
    // What B puts into the photo root, as B.
    std::function<void(const Office &)> asB;
};

enum class Meets { Open, Save, Start, RootsStart, RootsOpen };

const char *nameOf(Meets m)
{
    switch (m) {
    case Meets::Open: return "A's open";
    case Meets::Save: return "A's save";
    case Meets::Start: return "A's start";
    case Meets::RootsStart: return "root's start";
    case Meets::RootsOpen: return "root's open";
    }
    return "";
}

// The entries that went, came or changed between two looks.
std::vector<std::string> changed(const std::map<QString, QByteArray> &before, const std::map<QString, QByteArray> &after)
{
    std::vector<std::string> paths;
    for (const auto &[path, bytes] : before)
        if (!after.count(path) || after.at(path) != bytes)
            paths.push_back(path.toStdString());
    for (const auto &[path, bytes] : after)
        if (!before.count(path))
            paths.push_back(path.toStdString());
    return paths;
}

// The open, save or start of `file`'s program (the start settles what it
// finds before anything is opened).
// `named`: what stays and the action names, where it names something.
void meet(const Office &o, Meets m, const QString &named = QString())
{
    const auto run = [&] {
        if (m == Meets::Start || m == Meets::RootsStart) {
            QStringList stays;
            project::settleCutSaves(project::OpenFolder(o.root), QString(), {}, nullptr, &stays);
            EXPECT_EQ(stays.join('\n').contains(named), true) << stays.join('\n').toStdString();
            EXPECT_EQ(stays.isEmpty(), named.isEmpty());
            return;
        }
        test::Inspector a(o.root);
        a.open(o.file);
        if (m == Meets::Save)
            a.saveAgain();
        if (named.isEmpty())
            EXPECT_EQ(a.messages(), QString());
        else
            EXPECT_TRUE(a.messages().contains(named)) << a.messages().toStdString();
    };
    if (m == Meets::RootsStart || m == Meets::RootsOpen)
        run();
    else
        test::asOrdinaryUser(run, test::UserA);
}

} // namespace

// Whatever B planted, no sweep changes anything outside the photo root's
// leftovers of cut saves: not A's, where A's own marks for every name B
// used lead A's sweep into each, nor root's. One office serves every row:
// before each meet the photo root is cleared of all but A's two projects
// and planted anew. A's save is an open and a save, so it meets both sweeps.
TEST(CutSaveSweep, NothingOutsideACutSavesOwnFilesChanges)
{
    const std::vector<Planted> planted = {
        {"a link to A's folder beside a lock file",
         [](const Office &o) {
             write(o.root + ".X.vrx.~sperre", QByteArray());
             link(o.privat, o.root + "X.vrx");
         }},
        {"a link to A's empty folder beside a lock file",
         [](const Office &o) {
             write(o.root + ".Y.vrx.~sperre", QByteArray());
             link(o.privat + "/leer", o.root + "Y.vrx");
         }},
        {"a journal whose project file is above the photo root in A's folder",
         [](const Office &o) { o.cutSaveOf("Neu.vrx", "..%2F..%2F..%2FHeimA%2FPrivat%2FNeu.vrx"); }},
        {"a journal whose project file is behind a link to A's folder",
         [](const Office &o) {
             o.cutSaveOf("Neu.vrx", "L%2FNeu.vrx");
             link(o.privat, o.root + "Neu.vrx/L");
         }},
        {"a journal whose project file's folder ends at a NUL",
         [](const Office &o) { o.cutSaveOf("Neu.vrx", "..%2F..%2F..%2FHeimA%2FPrivat%00%2Fx%2FNeu.vrx"); }},
        {"a journal naming a project file of another name in a folder B may write",
         [](const Office &o) { o.cutSaveOf("X.vrx", "..%2F..%2FProjekte%2FOffen%2FNeu.vrx"); }},
        {"a journal naming root's folder only root may write",
         [](const Office &o) { o.cutSaveOf("Wurzel.vrx", "..%2F..%2F..%2FNurRoot%2FWurzel.vrx"); }},
    };
    Office o;
    const QStringList kept = test::entriesOf(o.root);
    for (const Planted &p : planted)
        for (const Meets m : {Meets::Save, Meets::Start, Meets::RootsStart, Meets::RootsOpen}) {
            SCOPED_TRACE(std::string(p.name) + ", " + nameOf(m));
            for (const QString &entry : test::entriesOf(o.root))
                if (!kept.contains(entry))
                    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(o.root + entry).toStdString()));
            test::asOrdinaryUser([&] {
                for (const char *name : {"X.vrx", "Y.vrx", "Neu.vrx", "Wurzel.vrx"})
                    markSave(o.root, name);
            }, test::UserA);
            test::asOrdinaryUser([&] { p.asB(o); }, test::UserB);
            const auto before = o.untouchable();
            meet(o, m);
            EXPECT_EQ(changed(before, o.untouchable()), std::vector<std::string>());
        }
}

// The sweep reads the photo root once and asks it nothing more for a
// project that left nothing: at 10, 100 and 1,000 projects of an office's
// photo root (each with the lock file a release leaves there) it asks the
// photo root the same, a listing alone where nothing is found, one look more
// for a mark B planted, and as much more at every size for each of A's cut
// saves, marks and folders in making it settles.
TEST(CutSaveSweep, AsksThePhotoRootTheSameAtAnyNumberOfProjects)
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath("Fotos"), projects = tmp.filePath("Projekte");
    for (const QString &f : {root, projects}) {
        ASSERT_TRUE(QDir().mkpath(f));
        test::shareWithGroup(f, tmp.path());
    }
    // What the sweep asks the photo root, by kind of call.
    struct Asked {
        std::map<project::FolderCall, int> calls;
        int all() const
        {
            int n = 0;
            for (const auto &[call, count] : calls)
                n += count;
            return n;
        }
    };
    const auto sweep = [&] {
        Asked asked;
        project::watchFolderCalls([&](const QString &folder, project::FolderCall call) {
            if (QDir::cleanPath(folder) == root)
                ++asked.calls[call];
        });
        project::settleCutSaves(project::OpenFolder(root), QString());
        project::watchFolderCalls({});
        return asked;
    };
    // What A left: a first save cut with its folder in making, a save cut
    // in its folder, and a mark whose save's journal went before it.
    const auto cutSaves = [&] {
        const QString making = root + "/.~rendal-Erst.vrx~angelegt-aaaaaaaaaaaaaaaa.tmp";
        QDir().mkdir(making);
        markSave(root, "Erst.vrx");
        write(making + "/.~rendal-speichern", "rendal-speichern 2\nprojekt ..%2FProjekte%2FErst.vrx \nalt -\nangelegt\n");
        QDir().mkdir(root + "/Neu.vrx");
        markSave(root, "Neu.vrx");
        write(root + "/Neu.vrx/.~rendal-bbbbbbbbbbbbbbbb.tmp", "Foto");
        write(root + "/Neu.vrx/.~rendal-speichern",
              "rendal-speichern 2\nprojekt ..%2F..%2FProjekte%2FNeu.vrx \nalt -\nangelegt\n"
              "umbenennen .~rendal-bbbbbbbbbbbbbbbb.tmp Full_0001.jpg\n");
        markSave(root, "Anlage 0001.vrx");
    };
    // As cheap as the office's projects can be: a folder and its left lock file each.
    int made = 0;
    const auto fill = [&](int count) {
        for (; made < count; ++made) {
            const QString name = QStringLiteral("Anlage %1.vrx").arg(made + 1, 4, 10, QLatin1Char('0'));
            const QByteArray folder = QFile::encodeName(root + '/' + name);
            ASSERT_TRUE(::mkdir(folder.constData(), 0775) == 0 || errno == EEXIST) << folder.constData();
            write(root + "/." + name + ".~sperre", QByteArray());
        }
    };
    test::asOrdinaryUser([&] {
        fill(10);
        Asked nothing = sweep();
        EXPECT_EQ(nothing.all(), 1);
        EXPECT_EQ(nothing.calls[project::FolderCall::List], 1);
    }, test::UserA);
    test::asOrdinaryUser([&] { markSave(root, "Fremd.vrx"); }, test::UserB);
    test::asOrdinaryUser([&] {
        int first = 0;
        for (const int count : {10, 100, 1000}) {
            SCOPED_TRACE(count);
            fill(count);
            Asked planted = sweep();
            EXPECT_EQ(planted.all(), 2) << "B's mark costs one look";
            EXPECT_EQ(planted.calls[project::FolderCall::Look], 1);
            cutSaves();
            const int all = sweep().all();
            if (!first)
                first = all;
            EXPECT_EQ(all, first);
            for (const char *gone : {".~rendal-Erst.vrx~angelegt-aaaaaaaaaaaaaaaa.tmp", ".~rendal-Erst.vrx~speichert",
                                        "Neu.vrx", ".~rendal-Neu.vrx~speichert", ".~rendal-Anlage 0001.vrx~speichert"})
                EXPECT_FALSE(QFileInfo::exists(root + '/' + gone)) << gone;
            EXPECT_TRUE(QFileInfo::exists(root + "/.~rendal-Fremd.vrx~speichert")) << "B's mark is his";
            // No lock file under a name of the program's own.
            EXPECT_EQ(test::entriesOf(root).filter(QStringLiteral("..~rendal-")), QStringList());
        }
    }, test::UserA);
}

// A save's mark stands in the photo root whenever a journal of it does, and
// goes with the last: at every step of a first save, which writes its
// journal into the folder it makes, and of a save in place.
TEST(CutSaveSweep, ASavesMarkStandsWhileItsJournalDoes)
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath("Fotos/"), file = tmp.filePath("Neu.vrx");
    const QString mark = root + ".~rendal-Neu.vrx~speichert";
    QDir().mkpath(root);
    test::Inspector a(root);
    a.photos()->setPhoto(1, test::colouredPhoto(Qt::red));
    int journaled = 0;
    a.shared().project.fileSeam = [&](const QString &) -> QString {
        QDirIterator it(root, {QStringLiteral(".~rendal-speichern")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        if (it.hasNext()) {
            ++journaled;
            EXPECT_TRUE(QFileInfo(mark).isDir()) << it.next().toStdString();
        }
        return {};
    };
    a.saveAs(file);
    a.photos()->setPhoto(2, test::colouredPhoto(Qt::blue));
    a.saveAgain();
    EXPECT_EQ(a.messages(), QString());
    EXPECT_GT(journaled, 4);
    EXPECT_FALSE(QFileInfo::exists(mark));
    EXPECT_EQ(test::entriesOf(root), QStringList{"Neu.vrx"});
}

// A's empty folder "Leer.vrx" in the photo root, made before B put a lock
// file of its name there: no cut save made it, and it stays. B may plant an
// empty file of his own, link an empty group-writable file of A's, or
// truncate a group-writable record of A's (as earlier versions wrote it),
// link it and renew the folder's time.
TEST(CutSaveSweep, AnEmptyFolderOfTheUsersBesideAPlantedLockFileStays)
{
    const std::vector<Planted> planted = {
        {"B's empty file", [](const Office &o) { write(o.root + ".Leer.vrx.~sperre", QByteArray()); }},
        {"a link of an empty group-writable file of A's",
         [](const Office &o) {
             EXPECT_EQ(::link(QFile::encodeName(o.open + "/leer.txt").constData(),
                              QFile::encodeName(o.root + ".Leer.vrx.~sperre").constData()), 0);
         }},
        {"A's record truncated and linked, the folder's time renewed",
         [](const Office &o) {
             const QString record = o.root + "Anlage.vrx/.~rendal-projektdatei";
             ASSERT_EQ(::truncate(QFile::encodeName(record).constData(), 0), 0);
             EXPECT_EQ(::link(QFile::encodeName(record).constData(),
                              QFile::encodeName(o.root + ".Leer.vrx.~sperre").constData()), 0);
             write(o.root + "Leer.vrx/x", "x");
             EXPECT_TRUE(QFile::remove(o.root + "Leer.vrx/x"));
         }},
    };
    for (const Planted &p : planted)
        for (const Meets m : {Meets::Start, Meets::RootsStart, Meets::Open}) {
            SCOPED_TRACE(std::string(p.name) + ", " + nameOf(m));
            Office o;
            // The folder is younger than A's files B links.
            test::asOrdinaryUser([&] {
                write(o.open + "/leer.txt", QByteArray());
                for (const QString &file : {o.open + "/leer.txt", o.root + "Anlage.vrx/.~rendal-projektdatei"})
                    ::chmod(QFile::encodeName(file).constData(), 0664);
                EXPECT_TRUE(QDir().mkdir(o.root + "Leer.vrx"));
                ::chmod(QFile::encodeName(o.root + "Leer.vrx").constData(), 02775);
            }, test::UserA);
            test::asOrdinaryUser([&] { p.asB(o); }, test::UserB);
            meet(o, m);
            EXPECT_TRUE(QFileInfo(o.root + "Leer.vrx").isDir());
        }
}

// The sweep removes an empty folder only on the word of the save that made
// it: its journal, this user's, with no other name and writable by him
// alone. The lock file beside it says nothing: whoever's it is, and whether
// it stands at all, the journal alone decides. A row for each.
TEST(CutSaveSweep, AnEmptyFolderGoesOnlyOnTheWordOfTheSaveThatMadeIt)
{
    struct Row {
        const char *what;
        std::function<void(const Office &, const QString &folder)> asA, asB;
        bool goes;
    };
    const auto none = [](const Office &, const QString &) {};
    const auto lock = [](const Office &o, const QString &) { write(o.root + ".Neu.vrx.~sperre", QByteArray()); };
    const auto journal = [](const QByteArray &made) {
        return [made](const Office &o, const QString &folder) {
            markSave(o.root, "Neu.vrx");
            write(folder + "/.~rendal-speichern",
                  "rendal-speichern 2\nprojekt ..%2F..%2FProjekte%2FOffen%2FNeu.vrx \nalt -\n" + made);
        };
    };
    const auto both = [](auto first, auto second) {
        return [=](const Office &o, const QString &folder) {
            first(o, folder);
            second(o, folder);
        };
    };
    const auto linked = [](const QString &path, const QString &to) {
        EXPECT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(to).constData()), 0);
    };
    const std::vector<Row> rows = {
        {"the word of the save that made it", both(lock, journal("angelegt\n")), none, true},
        {"a journal without the word", both(lock, journal("")), none, false},
        {"no journal", lock, none, false},
        {"a lock file with a second name",
         both(both(lock, journal("angelegt\n")),
              [&](const Office &o, const QString &) { linked(o.root + ".Neu.vrx.~sperre", o.open + "/zweit"); }),
         none, true},
        {"another user's lock file", journal("angelegt\n"), lock, true},
        {"no lock file", journal("angelegt\n"), none, true},
        {"a journal with a second name",
         both(both(lock, journal("angelegt\n")),
              [&](const Office &o, const QString &f) { linked(f + "/.~rendal-speichern", o.open + "/zweit"); }),
         none, false},
        {"a journal the group may write",
         both(both(lock, journal("angelegt\n")),
              [](const Office &, const QString &f) {
                  ::chmod(QFile::encodeName(f + "/.~rendal-speichern").constData(), 0664);
              }),
         none, false},
        {"another user's journal", lock, journal("angelegt\n"), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Office o;
        const QString folder = o.root + "Neu.vrx";
        test::asOrdinaryUser([&] {
            EXPECT_TRUE(QDir().mkdir(folder));
            ::chmod(QFile::encodeName(folder).constData(), 02775);
            row.asA(o, folder);
        }, test::UserA);
        test::asOrdinaryUser([&] { row.asB(o, folder); }, test::UserB);
        test::asOrdinaryUser([&] { project::settleCutSaves(project::OpenFolder(o.root), QString()); }, test::UserA);
        EXPECT_EQ(!QFileInfo::exists(folder), row.goes);
    }
}

// A first save cut while it made its photo folder under the program's name
// for it, before it gave the folder its own: in the group's photo root the
// lock file it leaves stands anyway, so the folder is found by what it is,
// and goes where it is the user's and empty, or holds nothing but that
// save's journal and the program's temporaries. Where B may have renamed
// one of A's folders to that name (the journal missing, or anything else
// in it), nothing in it is removed and the start, open and save name it.
// The start, and another project's open and save, take no lock of the
// folder's own name for it: such a lock file would stay there for good.
TEST(CutSaveSweep, AFolderCutWhileItWasMadeGoesWhereItHoldsOnlyItsJournal)
{
    struct Row {
        const char *what;
        test::OrdinaryUser maker;
        bool journal;
        const char *beside;  // a further entry in it, or none
        bool goes;
    };
    const Row rows[] = {
        {"the user's, with the journal alone", test::UserA, true, nullptr, true},
        {"the user's, with the journal and a temporary", test::UserA, true, ".~rendal-cccccccccccccccc.tmp", true},
        {"the user's, empty", test::UserA, false, nullptr, true},
        {"the user's, with a file of his beside it", test::UserA, true, "wichtig.txt", false},
        {"the user's, with a temporary alone", test::UserA, false, ".~rendal-cccccccccccccccc.tmp", false},
        {"another user's", test::UserB, true, nullptr, false},
    };
    const QString run = QStringLiteral(".~rendal-Neu.vrx~angelegt-aaaaaaaaaaaaaaaa.tmp");
    for (const Row &row : rows)
        for (const Meets m : {Meets::Start, Meets::Open, Meets::Save}) {
            // The start's sweep is the open's and the save's: each names what stays.
            if (m != Meets::Start && (row.goes || row.maker.uid != test::UserA.uid))
                continue;
            SCOPED_TRACE(row.what);
            SCOPED_TRACE(nameOf(m));
            Office o;
            const QString folder = o.root + run;
            test::asOrdinaryUser([&] {
                EXPECT_TRUE(QDir().mkdir(folder));
                if (row.journal) {
                    write(folder + "/.~rendal-speichern",
                          "rendal-speichern 2\nprojekt ..%2F..%2FProjekte%2FOffen%2FNeu.vrx \nalt -\nangelegt\n");
                    ::chmod(QFile::encodeName(folder + "/.~rendal-speichern").constData(), 0600);
                }
                if (row.beside)
                    write(folder + '/' + row.beside, "A's");
                write(o.root + ".Neu.vrx.~sperre", QByteArray());
                markSave(o.root, "Neu.vrx");
            }, row.maker);
            const auto before = test::snapshot(folder);
            const bool named = !row.goes && row.maker.uid == test::UserA.uid;
            meet(o, m, named ? QDir::toNativeSeparators(folder) : QString());
            if (row.goes)
                EXPECT_FALSE(QFileInfo::exists(folder));
            else
                EXPECT_EQ(test::snapshot(folder), before);
            EXPECT_FALSE(QFileInfo::exists(o.root + "Neu.vrx"));
            // Settled as a folder in making, under the lock of the project's
            // name: no lock file stands under a name of the program's own.
            EXPECT_EQ(test::entriesOf(o.root).filter(QStringLiteral("..~rendal-")), QStringList());
        }
}

// A cut save is known by its journal, and its journal's owner says whose it
// was: one whose lock file B's release left standing in the group's photo
// root, but whose journal is A's, is A's to settle; one whose journal is B's
// is left as it is for B, whoever's lock file stands beside it.
TEST(CutSaveSweep, TheJournalsOwnerNotTheLockFilesSaysWhoseCutSaveItIs)
{
    struct Row {
        const char *what;
        test::OrdinaryUser saver, locker;
        bool settled;
    };
    const Row rows[] = {
        {"A's journal, B's lock file", test::UserA, test::UserB, true},
        {"B's journal, A's lock file", test::UserB, test::UserA, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Office o;
        const QString folder = o.root + "Neu.vrx", lockFile = o.root + ".Neu.vrx.~sperre";
        test::asOrdinaryUser([&] { o.cutSaveOf("Neu.vrx", "..%2F..%2FProjekte%2FOffen%2FNeu.vrx"); }, row.saver);
        QFile::remove(lockFile);
        // The lock file as its owner's release leaves it in a photo root the group may write.
        test::asOrdinaryUser([&] { write(lockFile, QByteArray()); }, row.locker);
        const auto before = test::snapshot(folder);
        const auto beside = test::snapshot(o.open);
        test::asOrdinaryUser([&] { project::settleCutSaves(project::OpenFolder(o.root), QString()); }, test::UserA);
        if (row.settled) {
            EXPECT_FALSE(QFileInfo::exists(folder));
            EXPECT_FALSE(QFileInfo::exists(o.open + "/.~rendal-Neu.vrx-aaaaaaaaaaaaaaaa.tmp"));
        } else {
            EXPECT_EQ(test::snapshot(folder), before);
            EXPECT_EQ(test::snapshot(o.open), beside);
        }
    }
}

// A lock file that A's release left standing in the group's photo root is
// no sign of a cut save: the folder beside it, with no journal, stays as it
// is, a file at a temporary's name in it too (that project's own open or
// save takes what is the program's there).
TEST(CutSaveSweep, ALockFileLeftStandingIsNoSignOfACutSave)
{
    Office o;
    const QString folder = o.root + "Anlage.vrx", lockFile = o.root + ".Anlage.vrx.~sperre";
    test::asOrdinaryUser([&] {
        write(folder + "/.~rendal-cccccccccccccccc.tmp", "A's Datei");
        write(lockFile, QByteArray());
    }, test::UserA);
    const auto before = test::snapshot(folder);
    for (const Meets m : {Meets::Start, Meets::RootsStart}) {
        SCOPED_TRACE(nameOf(m));
        meet(o, m);
        EXPECT_EQ(test::snapshot(folder), before);
        EXPECT_TRUE(QFileInfo::exists(lockFile));
    }
}

// The clean-up of a cut save removes its journal last, after everything it
// names. Its removal of the project file's temporary on a share is held and
// let go, as the start's window lets it go: the journal stays, and says that
// the save is undone, whether the share carries the removal out later or
// never. The next start settles it all, the folder the save made included.
TEST(CutSaveSweep, TheJournalGoesLastAndAHeldRemovalLeavesItForTheNextStart)
{
    for (const bool carriedOut : {true, false}) {
        SCOPED_TRACE(carriedOut ? "the share removes the temporary later" : "the share never removes it");
        QTemporaryDir tmp;
        const QString root = tmp.filePath("Fotos/"), share = tmp.filePath("Freigabe"), folder = root + "Neu.vrx";
        const QString temp = share + "/.~rendal-Neu.vrx-aaaaaaaaaaaaaaaa.tmp", journal = folder + "/.~rendal-speichern";
        const QByteArray content = "neue Projektdatei";
        QDir().mkpath(folder);
        QDir().mkpath(share);
        write(temp, content);
        write(folder + "/.~rendal-bbbbbbbbbbbbbbbb.tmp", "Foto");
        write(root + ".Neu.vrx.~sperre", QByteArray());
        markSave(root, "Neu.vrx");
        const QByteArray projectFile = project::files::field(QDir(folder).relativeFilePath(share + "/Neu.vrx"));
        write(journal, "rendal-speichern 2\nprojekt " + projectFile + " .~rendal-Neu.vrx-aaaaaaaaaaaaaaaa.tmp\nalt -\n"
                       "neu 1 1 " + QByteArray::number(content.size()) + " 1 " + project::files::checksum(content) +
                       "\nangelegt\numbenennen .~rendal-bbbbbbbbbbbbbbbb.tmp Full_0001.jpg\n");
        ::chmod(QFile::encodeName(journal).constData(), 0600);

        std::atomic<bool> reached{false}, goOn{false};
        // The start's settling as a held work, its removal of the temporary held until let go.
        const auto holdsTheTemporary = [&](const QString &path) {
            if (path.endsWith("/.~rendal-Neu.vrx-aaaaaaaaaaaaaaaa.tmp")) {
                reached = true;
                while (!goOn)
                    std::this_thread::sleep_for(1ms);
            }
            return QString();
        };
        const auto run = HeldRun::start({}, QString(), holdsTheTemporary, [&](HeldRun &, const HeldRun::Gate &gate) {
            project::settleCutSaves(project::OpenFolder(root), QString(), gate);
        });
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!reached && !run->ended() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(reached);
        run->letGo();
        goOn = true;
        while (!run->ended() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(run->ended());
        EXPECT_TRUE(QFileInfo::exists(journal));
        EXPECT_TRUE(QFileInfo::exists(temp));
        if (carriedOut)
            QFile::remove(temp);

        project::settleCutSaves(project::OpenFolder(root), QString());
        EXPECT_EQ(test::entriesOf(root), QStringList());
        EXPECT_EQ(test::entriesOf(share), QStringList());
    }
}

// B, who may rename in the group's folders, puts one of A's files at a
// temporary's name: one no journal names, one A's cut save names, the
// project file's temporary a cut save named beside its project file. No
// sweep removes it, neither the open of A's project nor A's start: a
// temporary is the program's only where its last change was a write.
TEST(CutSaveSweep, AFileOfTheUsersAColleaguePutAtATemporarysNameStays)
{
    struct Row {
        const char *what;
        QString from, to;  // below the office's folder
        bool cutSave;      // A's cut save of "Neu.vrx" names `to`
        Meets by;
    };
    const Row rows[] = {
        {"a file at a temporary's name no journal names", "Fotos/Anlage.vrx/Notiz.txt",
         "Fotos/Anlage.vrx/.~rendal-dddddddddddddddd.tmp", false, Meets::Open},
        {"a file at a temporary's name a cut save's journal names", "Fotos/Anlage.vrx/Notiz.txt",
         "Fotos/Neu.vrx/.~rendal-bbbbbbbbbbbbbbbb.tmp", true, Meets::Start},
        {"a file at the name of the project file's temporary a cut save's journal names", "Projekte/Offen/Bericht.txt",
         "Projekte/Offen/.~rendal-Neu.vrx-aaaaaaaaaaaaaaaa.tmp", true, Meets::Start},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Office o;
        const QString from = o.shared + '/' + row.from, to = o.shared + '/' + row.to;
        test::asOrdinaryUser([&] {
            write(o.open + "/Bericht.txt", "A's Bericht");
            write(o.root + "Anlage.vrx/Notiz.txt", "A's Notiz");
            if (row.cutSave)
                o.cutSaveOf("Neu.vrx", "..%2F..%2FProjekte%2FOffen%2FNeu.vrx");
        }, test::UserA);
        const QByteArray bytes = test::content(from);
        test::asOrdinaryUser([&] {
            ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
        }, test::UserB);
        meet(o, row.by);
        EXPECT_EQ(test::content(to), bytes);
    }
}

// Beside a link the sweep takes no lock: a lock file of the link's name,
// this user's own, stays as it is.
TEST(CutSaveSweep, BesideALinkTheSweepTakesNoLock)
{
    Office o;
    test::asOrdinaryUser([&] {
        write(o.root + ".X.vrx.~sperre", QByteArray());
        link(o.privat, o.root + "X.vrx");
        project::settleCutSaves(project::OpenFolder(o.root), QString());
        EXPECT_TRUE(QFileInfo::exists(o.root + ".X.vrx.~sperre"));
    }, test::UserA);
}

// The guards of the sweep, each against a cut save it must leave: a row that
// passes with the guard taken out would not guard it. The first row is what
// the sweep is for.
TEST(CutSaveSweep, LeavesASaveThatMayHaveCommittedAndOneUnderAHeldLock)
{
    struct Row {
        const char *name;
        bool projectFileStands;  // the save may have committed
        bool lockHeld;           // the save is running
        bool settled;
    };
    const Row rows[] = {
        {"a save cut before its commit", false, false, true},
        {"a save that may have committed", true, false, false},
        {"a save running under its lock", false, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Office o;
        test::asOrdinaryUser([&] {
            o.cutSaveOf("Neu.vrx", "..%2F..%2FProjekte%2FOffen%2FNeu.vrx");
            if (row.projectFileStands)
                write(o.open + "/Neu.vrx", "A's Projekt");
        }, test::UserA);
        const auto before = test::snapshot(o.root + "Neu.vrx");
        const auto beside = test::snapshot(o.open);
        std::unique_ptr<project::ProjectLock> running;
        if (row.lockHeld) {
            running = std::make_unique<project::ProjectLock>(project::OpenFolder(o.root), "Neu.vrx", 0ms);
            ASSERT_TRUE(running->held());
        }
        test::asOrdinaryUser([&] { project::settleCutSaves(project::OpenFolder(o.root), QString()); }, test::UserA);
        if (row.settled) {
            EXPECT_FALSE(QFileInfo::exists(o.root + "Neu.vrx"));
            EXPECT_FALSE(QFileInfo::exists(o.open + "/.~rendal-Neu.vrx-aaaaaaaaaaaaaaaa.tmp"));
        } else {
            EXPECT_EQ(test::snapshot(o.root + "Neu.vrx"), before);
            EXPECT_EQ(test::snapshot(o.open), beside);
        }
    }
}

// A save of "Anlage.vrx" runs; a link "Y.vrx" to its folder stands beside a
// lock file of that name. Another program's start and open meet the save
// with its temporaries written: they keep off, and the save completes.
TEST(CutSaveSweep, ASaveRunningBehindALinkOfAnotherNameCompletes)
{
    for (const bool asRoot : {false, true}) {
        SCOPED_TRACE(asRoot ? "root" : "A");
        Office o;
        test::asOrdinaryUser([&] {
            write(o.root + ".Y.vrx.~sperre", QByteArray());
            link("Anlage.vrx", o.root + "Y.vrx");
        }, test::UserB);
        const auto run = [&] {
            test::Inspector a(o.root);
            a.open(o.file);
            a.photos()->setPhoto(2, test::colouredPhoto(Qt::blue));
            bool met = false;
            a.shared().project.fileSeam = [&](const QString &) -> QString {
                const QStringList temps = QDir(o.root + "Anlage.vrx")
                                              .entryList({".~rendal-*.tmp"}, QDir::Files | QDir::Hidden);
                if (met || temps.isEmpty())
                    return {};
                met = true;
                EXPECT_EQ(project::ProjectLock(project::OpenFolder(o.root), "Y.vrx", 0ms).state(),
                          project::ProjectLock::State::Busy);
                project::settleCutSaves(project::OpenFolder(o.root), QString());
                test::onWindowThread([&] {
                    test::Inspector other(o.root);
                    other.open(o.projects + "/Zweit.vrx");
                });
                for (const QString &temp : temps)
                    EXPECT_TRUE(QFileInfo::exists(o.root + "Anlage.vrx/" + temp)) << temp.toStdString();
                return {};
            };
            a.saveAgain();
            EXPECT_TRUE(met);
            EXPECT_EQ(a.messages(), QString());
            test::Inspector check(o.root);
            check.open(o.file);
            EXPECT_TRUE(QFileInfo::exists(o.root + "Anlage.vrx/Full_0002.jpg"));
        };
        if (asRoot)
            run();
        else
            test::asOrdinaryUser(run, test::UserA);
    }
}

// A link of another name to a folder that does not stand yet, as the first
// save of a new project makes it: the folder holds no lock of its own yet,
// and the lock file of the name the link leads to keeps the two names apart.
TEST(ProjectLock, ALinkToAFolderNotYetMadeTakesTheLockOfTheNameItLeadsTo)
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath("Fotos/");
    QDir().mkpath(root);
    link("Neu.vrx", root + "Y.vrx");
    const project::OpenFolder photoRoot(root);
    auto first = std::make_unique<project::ProjectLock>(photoRoot, "Neu.vrx", 0ms);
    ASSERT_TRUE(first->held());
    EXPECT_EQ(project::ProjectLock(photoRoot, "Y.vrx", 0ms).state(), project::ProjectLock::State::Busy);
    first.reset();
    EXPECT_TRUE(project::ProjectLock(photoRoot, "Y.vrx", 0ms).held());
}

// Two names that lead to one folder give one lock: a link of another name in
// the photo root, by a bare name or a path through the photo root, and two
// links to one folder elsewhere.
TEST(ProjectLock, TwoNamesOfOneFolderShareItsLock)
{
    struct Row {
        const char *name;
        std::function<void(const QString &root, const QString &elsewhere)> make;
        const char *first, *second;
    };
    const Row rows[] = {
        {"a link by its bare name", [](const QString &r, const QString &) { link("Anlage.vrx", r + "Y.vrx"); },
         "Anlage.vrx", "Y.vrx"},
        {"a link by a path through the photo root",
         [](const QString &r, const QString &) { link(r + "./Anlage.vrx", r + "Y.vrx"); }, "Y.vrx", "Anlage.vrx"},
        {"two links to a folder elsewhere",
         [](const QString &r, const QString &e) {
             link(e, r + "Y.vrx");
             link(e, r + "Z.vrx");
         },
         "Y.vrx", "Z.vrx"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir tmp;
        const QString root = tmp.filePath("Fotos/"), elsewhere = tmp.filePath("Woanders");
        QDir().mkpath(root + "Anlage.vrx");
        QDir().mkpath(elsewhere);
        row.make(root, elsewhere);
        const project::OpenFolder photoRoot(root);
        auto first = std::make_unique<project::ProjectLock>(photoRoot, row.first, 0ms);
        ASSERT_TRUE(first->held());
        EXPECT_EQ(project::ProjectLock(photoRoot, row.second, 0ms).state(), project::ProjectLock::State::Busy);
        first.reset();
        EXPECT_TRUE(project::ProjectLock(photoRoot, row.second, 0ms).held());
    }
}
