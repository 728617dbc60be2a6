// What a run puts in place and whom it fails: a project file goes in
// place only after its folder, and only the copy its mark lists; one
// project that fails takes no other with it; no kill leaves half a mark.
// What the settling of a cut transfer may take: never a project the run
// placed whole, whatever became of it since; nothing where a folder its
// mark names cannot be opened. The start settles what a cut import left,
// and names what it keeps.
#include "project/CutSaveSweep.h"
#include "project/ProjectLock.h"
#include "project/Transfer.h"
#include "project/TransferSettle.h"
#include "platform/FolderProbe.h"
#include "support/KilledChild.h"
#include "support/MemoryFolder.h"
#include "support/OrdinaryUser.h"
#include "support/SavedProject.h"
#include "support/SilentMount.h"
#include "support/TransferFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rendal;
using namespace rendal::test;

namespace {

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

// The start's settling, as the start runs it: what it names.
QStringList settledAtTheStart(const QString &photoRoot)
{
    const project::OpenFolder root(photoRoot);
    project::settleCutSaves(root, QString(), {});
    QStringList left;
    transfer::settleCutImports(root, nullptr, {}, &left);
    return left;
}

// Hidden entries the program made, in a folder the user sees otherwise.
QStringList hidden(const QString &folder)
{
    QStringList out = all(folder);
    for (const QString &v : visible(folder))
        out.removeOne(v);
    return out;
}

// A photo root, and a customer folder "Kunde" on a volume of its own: a
// folder of the disk, a folder bound there (taken away as an unplugged drive
// is), or a share (which can stop answering).
struct CustomerVolume {
    enum class On { Disk, Bound, Share };
    QTemporaryDir tmp;
    QString photoRoot = tmp.filePath("Fotos/"), volume = tmp.filePath("Laufwerk"), backing = tmp.filePath("Platte");
    std::optional<SilentMount> share;
    bool bound = false;

    QString target() const { return volume + "/Kunde"; }
    ~CustomerVolume()
    {
        if (bound)
            ::umount2(encoded(volume).constData(), MNT_DETACH);
    }
    // The volume as `on` says; false where it cannot be made.
    bool make(On on)
    {
        if (!QDir().mkpath(volume) || !QDir().mkpath(backing))
            return false;
        if (on == On::Bound)
            bind();
        if (on == On::Share) {
            share.emplace(SilentMount::Share{backing});
            if (!share->mounted() || !QDir().rmdir(volume))
                return false;
            volume = share->mountPoint();
        }
        return on != On::Bound || bound;
    }
    void bind() { bound = ::mount(encoded(backing).constData(), encoded(volume).constData(), nullptr, MS_BIND, nullptr) == 0; }
    void unbind()
    {
        if (bound && ::umount2(encoded(volume).constData(), MNT_DETACH) == 0)
            bound = false;
    }
    // An import from `stick` into this photo root and customer folder, killed
    // at the step `at` picks from the steps of a whole one; whether it was.
    bool importKilledAt(const QString &stick, const std::function<int(const QStringList &steps)> &at)
    {
        project::FileSeam seam;
        const auto importIt = [&] { return importTransfer(stick, photoRoot, target(), {}, seam).read; };
        const auto fresh = [&] {
            freshFolder(photoRoot);
            freshFolder(target());
        };
        fresh();
        const QStringList steps = runKilledAt(seam, 0, importIt).asked;
        fresh();
        seam = {};
        return runKilledAt(seam, at(steps), importIt).killed;
    }
    // The share answers again: until the look that waited has its answer,
    // the place counts as not answering. False where it never does.
    bool answersAgain()
    {
        share->answerAgain();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!lookAt(target()).answered)
            if (std::chrono::steady_clock::now() > until)
                return false;
        return true;
    }
};

mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(encoded(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

// An import was cut after it put the project in place whole (its folder,
// then its file), before it cleared its run folders. Then the project file
// is moved to another customer folder, or that folder is renamed, or lies
// on a volume that is not there or does not answer, or a second program
// saves the project anew. The start, or the same import run again, never
// takes the project's folder apart: where it cannot open the folder of
// project files the mark names, it removes nothing of that run, names it,
// and does not wait; a later settling that can open it clears the run.
TEST(TransferPlaced, AProjectPlacedWholeIsNeverTakenApart)
{
    QTemporaryDir home;
    const QString stick = home.filePath("stick/RendalTransfer");
    {
        ASSERT_TRUE(QDir().mkpath(home.filePath("Projekte")));
        Inspector a(home.filePath("Fotos/"));
        a.photos()->setPhoto(1, colouredPhoto(Qt::red));
        a.saveAs(home.filePath("Projekte/Anlage.vrx"));
        ASSERT_EQ(a.messages(), QString());
        ASSERT_TRUE(QDir().mkpath(stick + "/Fotos"));
        ASSERT_TRUE(QDir().mkpath(stick + "/Projekte"));
        ASSERT_EQ(exportProjects({home.filePath("Projekte/Anlage.vrx")}, home.filePath("Fotos/"), stick, {}).count, 1);
    }
    using Places = CustomerVolume;
    using On = CustomerVolume::On;
    const struct {
        const char *name;
        On on;
        std::function<void(Places &)> change;
        std::function<void(Places &)> undo;  // where the folder of project files comes back
    } rows[] = {
        {"the project file moved to another customer folder", On::Disk,
         [](Places &p) {
             ASSERT_TRUE(QDir().mkpath(p.volume + "/Kunde2"));
             ASSERT_TRUE(QDir().rename(p.target() + "/Anlage.vrx", p.volume + "/Kunde2/Anlage.vrx"));
         },
         {}},
        {"its customer folder renamed", On::Disk,
         [](Places &p) { ASSERT_TRUE(QDir().rename(p.target(), p.volume + "/Kunde alt")); },
         [](Places &p) { ASSERT_TRUE(QDir().rename(p.volume + "/Kunde alt", p.target())); }},
        {"its volume not there", On::Bound, [](Places &p) { p.unbind(); }, [](Places &p) { p.bind(); }},
        {"its volume on a share that does not answer", On::Share,
         [](Places &p) { p.share->stopAnswering(); },
         [](Places &p) { ASSERT_TRUE(p.answersAgain()); }},
        {"the project saved anew in a second program", On::Disk,
         [](Places &p) {
             Inspector b(p.photoRoot);
             b.open(p.target() + "/Anlage.vrx");
             b.photos()->setPhoto(2, colouredPhoto(Qt::blue));
             b.saveAgain();
             EXPECT_TRUE(QFileInfo::exists(p.photoRoot + "Anlage.vrx/Full_0002.jpg"));
         },
         {}},
    };
    for (const bool byStart : {true, false})
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(row.name) + (byStart ? ", settled by the start" : ", settled by the import again"));
            Places p;
            ASSERT_TRUE(p.make(row.on));
            ASSERT_TRUE(p.importKilledAt(stick, [](const QStringList &steps) {
                return stepAt(steps, "/Kunde/Anlage.vrx") + 1;
            }));
            ASSERT_EQ(visible(p.target()), QStringList{"Anlage.vrx"});
            ASSERT_EQ(transferEntries(p.photoRoot).size(), 1);
            writeFile(p.photoRoot + "Anlage.vrx/Notiz.txt", "meine Notiz");
            row.change(p);
            const QStringList folder = everything(p.photoRoot + "Anlage.vrx");
            const QString run = p.photoRoot + transferEntries(p.photoRoot).value(0);
            QElapsedTimer took;
            took.start();
            QStringList left;
            if (byStart) {
                left = settledAtTheStart(p.photoRoot);
            } else {
                freshFolder(home.filePath("Andere"));
                left = importTransfer(stick, p.photoRoot, home.filePath("Andere"), {}).leftAlone;
            }
            EXPECT_LT(took.elapsed(), 5000) << "the settling waited on the folder of project files";
            EXPECT_EQ(everything(p.photoRoot + "Anlage.vrx"), folder);
            if (!row.undo) {
                EXPECT_EQ(left, QStringList{});
                EXPECT_EQ(transferEntries(p.photoRoot), QStringList{});
                continue;
            }
            ASSERT_EQ(left.size(), 1) << left.join('\n').toStdString();
            EXPECT_TRUE(left[0].startsWith(run + ": ein abgebrochener Transfer hat ihn hinterlassen; den Ordner \"" +
                                           p.target() + "/.~rendal-Anlage.vrx~transfer-"))
                << left[0].toStdString();
            EXPECT_TRUE(left[0].contains("darum wurde nichts von diesem Transfer entfernt")) << left[0].toStdString();
            EXPECT_TRUE(QFileInfo::exists(run + "/.~rendal-transfer"));
            // Once it can be opened again, the next settling clears the run.
            row.undo(p);
            EXPECT_EQ(settledAtTheStart(p.photoRoot), QStringList{});
            EXPECT_EQ(everything(p.photoRoot + "Anlage.vrx"), folder);
            EXPECT_EQ(hidden(p.photoRoot), QStringList{});
            EXPECT_EQ(hidden(p.target()), QStringList{});
        }
}

// Of three projects, one fails while it is read: a step of its copy is
// refused (as a full disk refuses it), one of its photos on the stick
// cannot be read, or the disk fails to bring one of its copied photos onto
// the device. That one fails with its true cause and nothing of it stays;
// the two others arrive whole.
TEST(TransferImport, OneProjectThatFailsFailsOnlyItself)
{
    enum class Fault { Refused, Unreadable, NotFlushed };
    const struct {
        const char *name;
        Fault fault;
    } rows[] = {{"a copy step refused", Fault::Refused},
                {"a photo on the stick the user may not read", Fault::Unreadable},
                {"a copied photo the disk fails to flush", Fault::NotFlushed}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir tmp;
        const QString transfer = tmp.filePath("stick/RendalTransfer");
        // The photo root and the folder of project files on a disk that
        // fails the flush of B's second photo alone.
        std::optional<SilentMount> disk;
        if (row.fault == Fault::NotFlushed) {
            QDir().mkpath(tmp.filePath("Platte"));
            disk.emplace(SilentMount::Share{tmp.filePath("Platte"), "fuse.sshfs", std::nullopt, 0, {}, "B.vrx/Foto2.jpg"});
            ASSERT_TRUE(disk->mounted());
        }
        const QString places = disk ? disk->mountPoint() : tmp.path();
        const QString photoRoot = places + "/Fotos/", target = places + "/Ziel";
        for (const QString name : {"A.vrx", "B.vrx", "C.vrx"}) {
            makeFolder(transfer + "/Fotos/" + name, {"Foto1.jpg=foto1 " + name, "Foto2.jpg=foto2 " + name});
            writeFile(transfer + "/Projekte/" + name, "datei " + name.toUtf8());
        }
        QDir().mkpath(photoRoot);
        QDir().mkpath(target);
        handOver(tmp.path(), UserA);
        const QString photo = transfer + "/Fotos/B.vrx/Foto2.jpg";
        asOrdinaryUser([&] {
            if (row.fault == Fault::Unreadable) {
                ASSERT_EQ(::chmod(encoded(photo).constData(), 0), 0);
            }
            const project::FileSeam seam = [&](const QString &path) {
                return row.fault == Fault::Refused && path.endsWith("/B.vrx/Foto2.jpg")
                           ? QStringLiteral("kein Platz mehr auf dem Datenträger")
                           : QString();
            };
            const ImportResult r = importTransfer(transfer, photoRoot, target, {}, seam);
            const QString why =
                row.fault == Fault::Unreadable ? "B.vrx: \"" + photo + "\" konnte nicht gelesen werden: Zugriff verweigert"
                                               : "B.vrx: \"" + photoRoot + "B.vrx/Foto2.jpg\" konnte nicht geschrieben "
                                                                           "werden: kein Platz mehr auf dem Datenträger";
            EXPECT_EQ(r.read, 2);
            // A failed flush names the very file, in the run folder it was written to.
            if (row.fault == Fault::NotFlushed) {
                ASSERT_EQ(r.notRead.size(), 1);
                EXPECT_TRUE(QRegularExpression("^B\\.vrx: \"" + QRegularExpression::escape(photoRoot) +
                                               "\\.~rendal-B\\.vrx~transfer-[^/]{16}\\.tmp/B\\.vrx/Foto2\\.jpg\" "
                                               "konnte nicht auf den Datenträger geschrieben werden: Lese- oder "
                                               "Schreibfehler des Datenträgers$")
                                .match(r.notRead[0])
                                .hasMatch())
                    << r.notRead[0].toStdString();
            } else {
                EXPECT_EQ(r.notRead, QStringList{why});
            }
            EXPECT_EQ(r.leftAlone, QStringList{});
            EXPECT_EQ(all(target), (QStringList{"A.vrx", "C.vrx"}));
            EXPECT_EQ(all(photoRoot), (QStringList{"A.vrx", "C.vrx"}));
            for (const QString name : {"A.vrx", "C.vrx"}) {
                EXPECT_EQ(readFile(target + '/' + name), "datei " + name.toUtf8());
                EXPECT_EQ(tree(photoRoot + name), (QStringList{"Foto1.jpg=foto1 " + name, "Foto2.jpg=foto2 " + name}));
            }
        }, UserA);
    }
}

// An import killed at each of its steps, then the start: what the cut
// import left in the photo root (its run folders and marks, its note, the
// lock files of its projects and of its turn) and in the folder it read
// project files into (its run folders, its turn's lock file) is removed, or
// named in what the start says, also where no mark names that folder any
// more. A project stands whole in both places or in neither.
TEST(TransferStart, WhatACutImportLeftIsRemovedOrNamed)
{
    MemoryFolder tmp;
    ASSERT_TRUE(tmp.mounted);
    const QString transfer = tmp.filePath("stick/RendalTransfer"), photoRoot = tmp.filePath("Fotos/"),
                  target = tmp.filePath("Ziel");
    makeFolder(transfer + "/Fotos/Anlage.vrx", {"Full_0001.jpg=foto", "Print_0001.jpg=druck", "Skizzen/a.png=skizze"});
    writeFile(transfer + "/Projekte/Anlage.vrx", "datei");
    writeFile(transfer + "/Fotos/Logo.png", "logo");
    project::FileSeam seam;
    const auto importIt = [&] { return importTransfer(transfer, photoRoot, target, {}, seam).read; };
    const auto fresh = [&] {
        freshFolder(photoRoot);
        freshFolder(target);
    };
    fresh();
    const QStringList steps = runKilledAt(seam, 0, importIt).asked;
    ASSERT_GT(steps.size(), 10);
    for (int n = 1; n <= steps.size(); ++n) {
        SCOPED_TRACE("killed at step " + std::to_string(n) + ": " + steps[n - 1].toStdString());
        fresh();
        seam = {};
        ASSERT_TRUE(runKilledAt(seam, n, importIt).killed);
        seam = {};
        const QStringList left = settledAtTheStart(photoRoot);
        EXPECT_EQ(left, QStringList{});
        EXPECT_EQ(transfer::leftAtStartText(left), QString());
        EXPECT_EQ(hidden(photoRoot), QStringList{});
        EXPECT_EQ(hidden(target), QStringList{});
        const bool whole = visible(target).contains("Anlage.vrx");
        EXPECT_EQ(visible(photoRoot).contains("Anlage.vrx"), whole);
        if (whole) {
            EXPECT_EQ(tree(photoRoot + "Anlage.vrx"), (QStringList{"Full_0001.jpg=foto", "Print_0001.jpg=druck",
                                                                   "Skizzen/a.png=skizze"}));
        }
    }
}

// An import of one project killed after its mark went, before its run
// folder in the customer folder went: then a start killed at each step of
// its settling, then the next start. Nothing of the import stays in either
// folder, the customer folder's run folder and the turn's lock file too,
// though no mark names that folder any more; the project stays whole.
TEST(TransferStart, AStartCutWhileItSettlesALateCutImportLeavesNothingForTheNext)
{
    MemoryFolder tmp;
    ASSERT_TRUE(tmp.mounted);
    const QString transfer = tmp.filePath("stick/RendalTransfer"), photoRoot = tmp.filePath("Fotos/"),
                  target = tmp.filePath("Ziel");
    makeFolder(transfer + "/Fotos/Anlage.vrx", {"Full_0001.jpg=foto"});
    writeFile(transfer + "/Projekte/Anlage.vrx", "datei");
    project::FileSeam seam;
    const auto importIt = [&] { return importTransfer(transfer, photoRoot, target, {}, seam).read; };
    const auto startIt = [&] {
        const project::OpenFolder root(photoRoot);
        project::settleCutSaves(root, QString(), seam);
        QStringList left;
        transfer::settleCutImports(root, nullptr, seam, &left);
        return int(left.size());
    };
    const auto cutImport = [&] {
        freshFolder(photoRoot);
        freshFolder(target);
        seam = {};
        const QStringList steps = runKilledAt(seam, 0, importIt).asked;
        freshFolder(photoRoot);
        freshFolder(target);
        // The last step that names the mark is its removal.
        const int markGone = int(steps.lastIndexOf(QRegularExpression(".*/\\.~rendal-transfer$"))) + 1;
        ASSERT_GT(markGone, 0);
        seam = {};
        ASSERT_TRUE(runKilledAt(seam, markGone + 1, importIt).killed);
        seam = {};
        ASSERT_FALSE(transferEntries(target).isEmpty());
        ASSERT_TRUE(QFileInfo::exists(target + "/.~rendal-einlesen.~sperre"));
    };
    cutImport();
    const QStringList startSteps = runKilledAt(seam, 0, startIt).asked;
    ASSERT_FALSE(startSteps.isEmpty());
    for (int n = 0; n <= startSteps.size(); ++n) {
        SCOPED_TRACE(n ? "the start killed at step " + std::to_string(n) + ": " + startSteps[n - 1].toStdString()
                       : std::string("the start not cut"));
        cutImport();
        if (n) {
            ASSERT_TRUE(runKilledAt(seam, n, startIt).killed);
        }
        seam = {};
        EXPECT_EQ(settledAtTheStart(photoRoot), QStringList{});
        EXPECT_EQ(hidden(photoRoot), QStringList{});
        EXPECT_EQ(hidden(target), QStringList{});
        EXPECT_EQ(visible(target), QStringList{"Anlage.vrx"});
        EXPECT_EQ(tree(photoRoot + "Anlage.vrx"), QStringList{"Full_0001.jpg=foto"});
    }
}

// An import cut after its last mark went, before its note went: only the
// note in the photo root names the folder it read project files into. Where
// that folder is not found at the next start (renamed, its drive not
// connected) or does not answer, the start keeps the note and names the
// folder, what may wait there and the note; once the folder is back, the
// next start settles the folder and the note goes.
TEST(TransferStart, ANoteWhoseFolderIsMissingStaysNamedUntilTheFolderIsBack)
{
    QTemporaryDir home;
    const QString stick = home.filePath("stick/RendalTransfer");
    makeFolder(stick + "/Fotos/Anlage.vrx", {"Full_0001.jpg=foto"});
    writeFile(stick + "/Projekte/Anlage.vrx", "datei");
    using Places = CustomerVolume;
    using On = CustomerVolume::On;
    const struct {
        const char *name;
        const char *why;
        On on;
        std::function<void(Places &)> away, back;
    } rows[] = {
        {"its folder renamed", "ist nicht zu finden", On::Disk,
         [](Places &p) { ASSERT_TRUE(QDir().rename(p.target(), p.volume + "/Kunde alt")); },
         [](Places &p) { ASSERT_TRUE(QDir().rename(p.volume + "/Kunde alt", p.target())); }},
        {"its drive not connected", "ist nicht zu finden", On::Bound, [](Places &p) { p.unbind(); },
         [](Places &p) { p.bind(); }},
        {"its share not answering", "antwortet nicht", On::Share, [](Places &p) { p.share->stopAnswering(); },
         [](Places &p) { ASSERT_TRUE(p.answersAgain()); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Places p;
        ASSERT_TRUE(p.make(row.on));
        // Right after the step that removes its last mark.
        ASSERT_TRUE(p.importKilledAt(stick, [](const QStringList &steps) {
            return int(steps.lastIndexOf(QRegularExpression(".*/\\.~rendal-transfer$"))) + 2;
        }));
        const QStringList notes = hidden(p.photoRoot).filter(QRegularExpression("^\\.~rendal-einlesen~ziel-"));
        ASSERT_EQ(notes.size(), 1) << hidden(p.photoRoot).join(' ').toStdString();
        ASSERT_FALSE(transferEntries(p.target()).isEmpty());
        const QString note = p.photoRoot + notes[0];
        row.away(p);
        for (int start = 1; start <= 2; ++start) {
            const QStringList left = settledAtTheStart(p.photoRoot);
            ASSERT_EQ(left.size(), 1) << left.join('\n').toStdString();
            EXPECT_TRUE(left[0].startsWith(p.target() + ": ein abgebrochenes Einlesen hat Projektdateien in diesen "
                                                        "Ordner gelesen; er " + row.why + ", darum wurde dort nichts "
                                                        "bereinigt. Dort können noch"))
                << left[0].toStdString();
            EXPECT_TRUE(left[0].contains("\".~rendal-einlesen.~sperre\"")) << left[0].toStdString();
            EXPECT_TRUE(left[0].contains("Bis dahin bleibt der Vermerk \"" + note + "\" im Fotoordner stehen"))
                << left[0].toStdString();
            EXPECT_TRUE(QFileInfo(note).isDir());
        }
        row.back(p);
        EXPECT_EQ(settledAtTheStart(p.photoRoot), QStringList{});
        EXPECT_EQ(hidden(p.photoRoot), QStringList{});
        EXPECT_EQ(hidden(p.target()), QStringList{});
        EXPECT_EQ(visible(p.target()), QStringList{"Anlage.vrx"});
        EXPECT_EQ(tree(p.photoRoot + "Anlage.vrx"), QStringList{"Full_0001.jpg=foto"});
    }
}

// A folder of the user's that nobody else may enter, under a run folder's
// name, holding no mark: what a run cut before its mark leaves (empty, or
// holding the mark's temporary), and what a colleague who may rename in that
// folder could make of any such folder of the user's. In a photo root
// nobody else may rename in (the user's own, or one with the sticky bit)
// the start empties and removes it; in one another user owns, or another
// user may write without the sticky bit, it removes nothing in it and
// names it.
TEST(TransferStart, AFolderUnderARunFoldersNameWithoutAMarkIsEmptiedOnlyWhereNobodyElseRenames)
{
    const QString run = ".~rendal-Anlage.vrx~transfer-0123456789abcdef.tmp";
    const QString temporary = ".~rendal-0123456789abcdef.tmp";
    const QString emptyNamed = ": ein leerer Ordner unter dem Namen eines Ordners dieses Programms, ohne Vermerk "
                               "eines Transfers; in diesem Ordner können auch andere Benutzer Einträge umbenennen, "
                               "darum wurde er nicht entfernt. Sie können ihn von Hand löschen";
    const QString heldNamed = ": trägt den Namen einer Zwischendatei dieses Programms, stammt aber nicht sicher von "
                              "einem abgebrochenen Transfer; nicht entfernt";
    const struct {
        const char *name;
        bool usersOwn;  // the photo root is the user's, else root's
        mode_t mode;    // of the photo root
        bool holds;     // the folder holds a file of the user's at a temporary's name
        bool removed;
    } rows[] = {
        {"the user's own photo root", true, 0755, false, true},
        {"the user's own photo root, a temporary in it", true, 0755, true, true},
        {"the user's photo root his group may write, with the sticky bit", true, 03775, false, true},
        {"the user's photo root his group may write", true, 02775, false, false},
        {"the user's photo root his group may write, a temporary in it", true, 02775, true, false},
        {"the office's photo root, another user's", false, 02775, false, false},
        {"the office's photo root, another user's, a temporary in it", false, 02775, true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir tmp;
        const QString photoRoot = tmp.filePath("Fotos/");
        ASSERT_TRUE(QDir().mkpath(photoRoot + run));
        if (row.holds)
            writeFile(photoRoot + run + '/' + temporary, "A's Brief");
        handOver(tmp.path(), UserA);
        if (!row.usersOwn) {
            ASSERT_EQ(::chown(encoded(photoRoot).constData(), 0, SharedGroup), 0);
        }
        ASSERT_EQ(::chmod(encoded(photoRoot).constData(), row.mode), 0);
        ASSERT_EQ(::chmod(encoded(photoRoot + run).constData(), 0700), 0);
        asOrdinaryUser([&] {
            const QStringList left = settledAtTheStart(photoRoot);
            EXPECT_EQ(QFileInfo(photoRoot + run).isDir(), !row.removed);
            if (row.holds && !row.removed) {
                EXPECT_EQ(readFile(photoRoot + run + '/' + temporary), "A's Brief");
            }
            EXPECT_EQ(left, row.removed ? QStringList{}
                                        : QStringList{photoRoot + run + (row.holds ? heldNamed : emptyNamed)});
        }, UserA);
    }
}

// A project's lock file that a kill left at its removal, after the project
// was put in place, goes with the next import or start, as any stale lock
// is taken over; one that a program holds stays.
TEST(TransferStart, AProjectsLockFileLeftByAKillGoesUnlessItIsHeld)
{
    for (const bool byStart : {true, false})
        for (const bool held : {false, true}) {
            SCOPED_TRACE(std::string(byStart ? "the start" : "the next import") + (held ? ", held" : ", left by a kill"));
            QTemporaryDir tmp;
            const QString transfer = tmp.filePath("stick/RendalTransfer"), photoRoot = tmp.filePath("Fotos/"),
                          target = tmp.filePath("Ziel"), lock = photoRoot + ".Anlage.vrx.~sperre";
            makeFolder(transfer + "/Fotos/Anlage.vrx", {"Full_0001.jpg=foto"});
            writeFile(transfer + "/Projekte/Anlage.vrx", "datei");
            QDir().mkpath(photoRoot);
            QDir().mkpath(target);
            ASSERT_EQ(importTransfer(transfer, photoRoot, target, {}).read, 1);
            writeFile(lock, "");
            ASSERT_EQ(::chmod(encoded(lock).constData(), 0644), 0);
            std::optional<project::ProjectLock> holder;
            if (held)
                holder.emplace(project::OpenFolder(photoRoot), "Anlage.vrx", std::chrono::milliseconds(0));
            if (byStart)
                EXPECT_EQ(settledAtTheStart(photoRoot), QStringList{});
            else
                EXPECT_EQ(importTransfer(transfer, photoRoot, target, {}).read, 1);
            EXPECT_EQ(QFileInfo::exists(lock), held);
        }
}

// The project file is put in place only after its folder: where only the
// folder's name is taken just before its placing, the project file does
// not go in place either, and the folder standing there stays as it is.
TEST(TransferRunFolders, TheProjectFileGoesInPlaceOnlyAfterItsFolder)
{
    QTemporaryDir tmp;
    const QString photoRoot = tmp.filePath("Fotos/"), projects = tmp.filePath("Projekte"),
                  transfer = tmp.filePath("stick/RendalTransfer"), placed = transfer + "/Fotos/Neu.vrx";
    makeFolder(photoRoot + "Neu.vrx", {"Foto1.jpg=foto Neu"});
    writeFile(projects + "/Neu.vrx", "datei Neu");
    QDir().mkpath(transfer + "/Fotos");
    QDir().mkpath(transfer + "/Projekte");
    const project::FileSeam seam = [&](const QString &path) {
        if (path == placed)
            makeFolder(placed, {"meins.txt=meins"});
        return QString();
    };
    const ExportResult r = exportProjects({projects + "/Neu.vrx"}, photoRoot, transfer, {}, DefaultLockWait, seam);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.notTransferred, QStringList{"Neu.vrx: \"" + placed + "\" konnte nicht angelegt werden: an dieser Stelle "
                                            "steht inzwischen ein Ordner; der Eintrag wurde nicht verändert"});
    EXPECT_EQ(all(transfer + "/Projekte"), QStringList{});
    EXPECT_EQ(all(transfer + "/Fotos"), QStringList{"Neu.vrx"});
    EXPECT_EQ(everything(placed), QStringList{"meins.txt=bWVpbnM="});
}

// Placing compares what it renames with what the mark lists: a link put in
// place of the copy in the run folder (only root can) is not put in place,
// and the project fails saying so.
TEST(TransferRunFolders, OnlyTheCopyTheMarkListsGoesInPlace)
{
    QTemporaryDir tmp;
    const QString photoRoot = tmp.filePath("Fotos/"), projects = tmp.filePath("Projekte"),
                  transfer = tmp.filePath("stick/RendalTransfer"), placed = transfer + "/Fotos/Neu.vrx";
    makeFolder(photoRoot + "Neu.vrx", {"Foto1.jpg=foto Neu"});
    makeFolder(tmp.filePath("privat"), {"geheim.txt=geheim"});
    writeFile(projects + "/Neu.vrx", "datei Neu");
    QDir().mkpath(transfer + "/Fotos");
    QDir().mkpath(transfer + "/Projekte");
    QString run;
    const project::FileSeam seam = [&](const QString &path) {
        if (path == placed) {
            run = transfer + "/Fotos/" + transferEntries(transfer + "/Fotos").value(0);
            EXPECT_TRUE(QDir(run + "/Neu.vrx").removeRecursively());
            EXPECT_TRUE(QFile::link(tmp.filePath("privat"), run + "/Neu.vrx"));
        }
        return QString();
    };
    const ExportResult r = exportProjects({projects + "/Neu.vrx"}, photoRoot, transfer, {}, DefaultLockWait, seam);
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.notTransferred, QStringList{"Neu.vrx: \"" + placed + "\" wurde nicht angelegt: im Ordner \"" + run +
                                            "\" steht nicht mehr die Kopie, die dieser Transfer geschrieben hat; sie "
                                            "wurde nicht an ihren Platz gelegt"});
    EXPECT_FALSE(QFileInfo(placed).exists() || QFileInfo(placed).isSymLink());
    EXPECT_EQ(visible(transfer + "/Projekte"), QStringList{});
    EXPECT_EQ(r.leftAlone, QStringList{QDir(transfer).relativeFilePath(run) + "/Neu.vrx: nicht von dem abgebrochenen "
                                                                              "Transfer geschrieben; nicht entfernt"});
    EXPECT_EQ(tree(tmp.filePath("privat")), QStringList{"geheim.txt=geheim"});
}

// An import whose note in the photo root cannot be written (the disk full
// at that step) reads nothing, says why, and leaves nothing of its own in
// the photo root or the customer folder.
TEST(TransferImport, AnImportWhoseNoteCannotBeWrittenReadsNothing)
{
    QTemporaryDir tmp;
    const QString transfer = tmp.filePath("stick/RendalTransfer"), photoRoot = tmp.filePath("Fotos/"),
                  target = tmp.filePath("Ziel");
    makeFolder(transfer + "/Fotos/Anlage.vrx", {"Full_0001.jpg=foto"});
    writeFile(transfer + "/Projekte/Anlage.vrx", "datei");
    QDir().mkpath(photoRoot);
    QDir().mkpath(target);
    const project::FileSeam seam = [](const QString &path) {
        return path.endsWith("/.~rendal-ziel") ? QStringLiteral("kein Platz mehr auf dem Datenträger") : QString();
    };
    const ImportResult r = importTransfer(transfer, photoRoot, target, {}, seam);
    EXPECT_EQ(r.read, 0);
    ASSERT_EQ(r.notRead.size(), 1);
    EXPECT_TRUE(r.notRead[0].startsWith(photoRoot + ": \"" + photoRoot + ".~rendal-einlesen~ziel-"))
        << r.notRead[0].toStdString();
    EXPECT_TRUE(r.notRead[0].endsWith("/.~rendal-ziel\" konnte nicht geschrieben werden: kein Platz mehr auf dem "
                                      "Datenträger; es wurde nichts gelesen"))
        << r.notRead[0].toStdString();
    EXPECT_EQ(all(photoRoot), QStringList{});
    EXPECT_EQ(all(target), QStringList{});
}

// An import that meets a project another program holds (saving a new
// project of that name in the photo root) does not read it, and writes
// nothing of it; the other project arrives.
TEST(TransferImport, AProjectAnotherProgramHoldsIsNotRead)
{
    QTemporaryDir tmp;
    const QString transfer = tmp.filePath("stick/RendalTransfer"), photoRoot = tmp.filePath("Fotos/"),
                  target = tmp.filePath("Ziel");
    for (const QString name : {"Anlage.vrx", "Zweite.vrx"}) {
        makeFolder(transfer + "/Fotos/" + name, {"Foto1.jpg=foto"});
        writeFile(transfer + "/Projekte/" + name, "datei");
    }
    QDir().mkpath(photoRoot);
    QDir().mkpath(target);
    const project::ProjectLock other(project::OpenFolder(photoRoot), "Anlage.vrx", std::chrono::milliseconds(0));
    ASSERT_TRUE(other.held());
    const ImportResult r = importTransfer(transfer, photoRoot, target, {});
    EXPECT_EQ(r.read, 1);
    EXPECT_EQ(r.notRead, QStringList{"Anlage.vrx: das Projekt wird gerade von einem anderen Programm gespeichert oder "
                                     "geöffnet"});
    EXPECT_EQ(visible(target), QStringList{"Zweite.vrx"});
    EXPECT_EQ(visible(photoRoot), QStringList{"Zweite.vrx"});
}

// An import cut between putting the project's folder in place and its
// file; then another file comes to stand at the project file's name. The
// next settling takes back the folder the cut run put in place and its
// copy of the project file, and leaves the other file as it is.
TEST(TransferPlaced, AnotherFileAtTheProjectFilesNameAfterACutBetweenThePlacings)
{
    QTemporaryDir tmp;
    const QString transfer = tmp.filePath("stick/RendalTransfer"), photoRoot = tmp.filePath("Fotos/"),
                  target = tmp.filePath("Ziel");
    makeFolder(transfer + "/Fotos/Anlage.vrx", {"Foto1.jpg=foto", "Skizzen/a.png=skizze"});
    writeFile(transfer + "/Projekte/Anlage.vrx", "datei");
    QDir().mkpath(photoRoot);
    QDir().mkpath(target);
    project::FileSeam seam;
    const auto importIt = [&] { return importTransfer(transfer, photoRoot, target, {}, seam).read; };
    const QStringList steps = runKilledAt(seam, 0, importIt).asked;
    freshFolder(photoRoot);
    freshFolder(target);
    seam = {};
    ASSERT_TRUE(runKilledAt(seam, stepAt(steps, "/Ziel/Anlage.vrx"), importIt).killed);
    ASSERT_EQ(visible(photoRoot), QStringList{"Anlage.vrx"});
    ASSERT_EQ(visible(target), QStringList{});
    writeFile(target + "/Anlage.vrx", "eine andere Datei");
    EXPECT_EQ(settledAtTheStart(photoRoot), QStringList{});
    EXPECT_EQ(all(photoRoot), QStringList{});
    EXPECT_EQ(all(target), QStringList{"Anlage.vrx"});
    EXPECT_EQ(readFile(target + "/Anlage.vrx"), "eine andere Datei");
}

// An export killed inside the writing of its mark (its text whole aside,
// not yet under the mark's name): no kill leaves an empty or half mark, and
// the next export settles the run without naming anything.
TEST(TransferRunFolders, AKillInsideTheMarksWritingLeavesNoHalfMark)
{
    QTemporaryDir tmp;
    const QString photoRoot = tmp.filePath("Fotos/"), projects = tmp.filePath("Projekte"),
                  transfer = tmp.filePath("stick/RendalTransfer");
    makeFolder(photoRoot + "Neu.vrx", {"Foto1.jpg=foto Neu"});
    writeFile(projects + "/Neu.vrx", "datei Neu");
    project::FileSeam seam;
    const auto exportIt = [&] {
        return exportProjects({projects + "/Neu.vrx"}, photoRoot, transfer, {}, DefaultLockWait, seam).count;
    };
    const auto freshStick = [&] {
        freshFolder(tmp.filePath("stick"));
        QDir().mkpath(transfer + "/Fotos");
        QDir().mkpath(transfer + "/Projekte");
    };
    freshStick();
    const QStringList steps = runKilledAt(seam, 0, exportIt).asked;
    // Each writing of the mark asks again after its first step, before its
    // text stands under the mark's name.
    QList<int> inside;
    for (int n = 2; n <= steps.size(); ++n)
        if (steps[n - 1].endsWith("/.~rendal-transfer") && steps[n - 2] == steps[n - 1])
            inside << n;
    ASSERT_GE(inside.size(), 2);
    for (const int n : inside) {
        SCOPED_TRACE("killed at step " + std::to_string(n));
        freshStick();
        seam = {};
        ASSERT_TRUE(runKilledAt(seam, n, exportIt).killed);
        seam = {};
        const ExportResult r = exportProjects({projects + "/Neu.vrx"}, photoRoot, transfer, {});
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.leftAlone, QStringList{});
        EXPECT_EQ(entries(transfer), (QStringList{"Fotos", "Fotos/Neu.vrx", "Fotos/Neu.vrx/Foto1.jpg", "Projekte",
                                                  "Projekte/Neu.vrx"}));
    }
}

// A cut export's folder put in place on the stick, shared with the group,
// is taken back by the next export; killed at any step of that, the folder
// and its subfolder keep the rights they had.
TEST(TransferRunFolders, AKillWhileAPlacedFolderIsClearedLeavesItsRights)
{
    MemoryFolder tmp;
    ASSERT_TRUE(tmp.mounted);
    const QString photoRoot = tmp.filePath("Fotos/"), projects = tmp.filePath("Projekte"),
                  transfer = tmp.filePath("stick/RendalTransfer"), half = transfer + "/Fotos/Alt.vrx";
    makeFolder(photoRoot + "Alt.vrx", {"Foto1.jpg=altes foto", "Skizzen/a.png=skizze"});
    makeFolder(photoRoot + "Neu.vrx", {"Foto1.jpg=foto Neu"});
    writeFile(projects + "/Alt.vrx", "datei Alt");
    writeFile(projects + "/Neu.vrx", "datei Neu");
    project::FileSeam seam;
    const auto exportOf = [&](const QString &name) {
        return [&, name] {
            return exportProjects({projects + '/' + name}, photoRoot, transfer, {}, DefaultLockWait, seam).count;
        };
    };
    const auto freshStick = [&] {
        freshFolder(tmp.filePath("stick"));
        QDir().mkpath(transfer + "/Fotos");
        QDir().mkpath(transfer + "/Projekte");
    };
    freshStick();
    const QStringList cut = runKilledAt(seam, 0, exportOf("Alt.vrx")).asked;
    const auto cutExport = [&] {
        freshStick();
        seam = {};
        ASSERT_TRUE(runKilledAt(seam, stepAt(cut, "/Projekte/Alt.vrx"), exportOf("Alt.vrx")).killed);
        seam = {};
        ASSERT_EQ(::chmod(encoded(half).constData(), 02775), 0);
        ASSERT_EQ(::chmod(encoded(half + "/Skizzen").constData(), 02775), 0);
        writeFile(half + "/notiz.txt", "meine notiz");
    };
    cutExport();
    const QStringList steps = runKilledAt(seam, 0, exportOf("Neu.vrx")).asked;
    int settling = 0;
    while (settling < steps.size() && !steps[settling].contains("Neu.vrx"))
        ++settling;
    ASSERT_GT(settling, 4);
    for (int n = 1; n <= settling; ++n) {
        SCOPED_TRACE("killed at step " + std::to_string(n) + ": " + steps[n - 1].toStdString());
        cutExport();
        seam = {};
        ASSERT_TRUE(runKilledAt(seam, n, exportOf("Neu.vrx")).killed);
        seam = {};
        EXPECT_EQ(modeOf(half), mode_t(02775));
        if (QFileInfo::exists(half + "/Skizzen")) {
            EXPECT_EQ(modeOf(half + "/Skizzen"), mode_t(02775));
        }
    }
}
