// What a run puts in place and whom it fails: a project file goes in
// place only after its folder, and only the copy its mark lists; one
// project that fails takes no other with it; no kill leaves half a mark.
#include "project/ProjectLock.h"
#include "project/Transfer.h"
#include "support/KilledChild.h"
#include "support/OrdinaryUser.h"
#include "support/TransferFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

#include <sys/stat.h>

using namespace rendal;
using namespace rendal::test;

namespace {

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

} // namespace

// Of three projects, one fails while it is read: a step of its copy is
// refused (as a full disk refuses it), or one of its photos on the stick
// cannot be read. That one fails with its true cause and nothing of it
// stays; the two others arrive whole.
TEST(TransferImport, OneProjectThatFailsFailsOnlyItself)
{
    const struct {
        const char *name;
        bool unreadable;  // the photo on the stick, else its copy refused
    } rows[] = {{"a copy step refused", false}, {"a photo on the stick the user may not read", true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir tmp;
        const QString transfer = tmp.filePath("stick/RendalTransfer"), photoRoot = tmp.filePath("Fotos/"),
                      target = tmp.filePath("Ziel");
        for (const QString name : {"A.vrx", "B.vrx", "C.vrx"}) {
            makeFolder(transfer + "/Fotos/" + name, {"Foto1.jpg=foto1 " + name, "Foto2.jpg=foto2 " + name});
            writeFile(transfer + "/Projekte/" + name, "datei " + name.toUtf8());
        }
        QDir().mkpath(photoRoot);
        QDir().mkpath(target);
        handOver(tmp.path(), UserA);
        const QString photo = transfer + "/Fotos/B.vrx/Foto2.jpg";
        asOrdinaryUser([&] {
            if (row.unreadable) {
                ASSERT_EQ(::chmod(encoded(photo).constData(), 0), 0);
            }
            const project::FileSeam seam = [&](const QString &path) {
                return !row.unreadable && path.endsWith("/B.vrx/Foto2.jpg") ? QStringLiteral("kein Platz mehr auf dem Datenträger")
                                                                          : QString();
            };
            const ImportResult r = importTransfer(transfer, photoRoot, target, {}, seam);
            EXPECT_EQ(r.read, 2);
            EXPECT_EQ(r.notRead, QStringList{row.unreadable
                                                 ? "B.vrx: \"" + photo + "\" konnte nicht gelesen werden: Zugriff verweigert"
                                                 : "B.vrx: \"" + photoRoot + "B.vrx/Foto2.jpg\" konnte nicht geschrieben "
                                                                             "werden: kein Platz mehr auf dem Datenträger"});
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
