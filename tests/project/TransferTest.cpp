#include "widgets/FileControls.h"
#include "app/Hauptfenster.h"
#include "platform/Shell.h"
#include "project/ProjectFolder.h"
#include "project/Transfer.h"
#include "project/TransferWidgets.h"
#include "project/Transferstickerstellen.h"
#include "project/Transfersticklesen.h"
#include "support/KilledChild.h"
#include "support/OrdinaryUser.h"
#include "support/TestContext.h"
#include "support/TransferFiles.h"
#include "state/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rendal;
using namespace rendal::test;

namespace {

// A workstation with a photo root, a folder of project files and a stick "TESTSTICK".
struct Transfer : ::testing::Test {
    test::TestContext tc;
    QString stick = tc.tmp.filePath("stick");
    QString photoRoot = tc.tmp.filePath("Fotos/");
    QString projects = tc.tmp.filePath("Projekte");

    void SetUp() override
    {
        QDir().mkpath(stick);
        QDir().mkpath(photoRoot);
        tc.system.volumes = {{QStringLiteral("TESTSTICK"), stick, true, false}};
        tc.shared().paths.photoRoot = photoRoot;
        tc.forms().TransfersdiskerstellenForm->JvDriveCombo1->refresh();
        tc.forms().TransferdisklesenForm->JvDriveCombo1->refresh();
    }
    // A project file in the projects folder and its project folder in the photo root.
    void project(const QString &name, bool withFolder = true)
    {
        writeFile(QDir(projects).filePath(name), "datei " + name.toUtf8());
        if (withFolder)
            writeFile(QDir(photoRoot).filePath(name + "/Foto1.jpg"), "foto " + name.toUtf8());
    }
};

struct ExportCase {
    const char *name;
    std::function<void(Transfer &)> prepare;
    QStringList chosen;               // relative to the test folder
    std::deque<MsgButton> answers;
    QStringList stickAfter;           // files below the stick
    QString message;                  // the last message, from its start
    QString listed;                   // a line below "Nicht übertragen:"
};

const QString OneProject = "Es wurde 1 Projekt auf Laufwerk TESTSTICK übertragen.";
const QString OldData = "Es sind bereits Rendal Transferdaten auf dem Datenträger. Diese müssen vor dem erneuten "
                        "Erstellen eines Transferdatenträger gelöscht werden. Daten löschen?";

const ExportCase exportCases[] = {
    {"OneProject", [](Transfer &t) { t.project("Muster.vrx"); }, {"Projekte/Muster.vrx"}, {},
     {"RendalTransfer/Fotos/Muster.vrx/Foto1.jpg=foto Muster.vrx", "RendalTransfer/Projekte/Muster.vrx=datei Muster.vrx"},
     OneProject, {}},
    {"OldDataKeptOnNein",
     [](Transfer &t) { t.project("Muster.vrx"); writeFile(t.stick + "/RendalTransfer/Projekte/Alt.vrx", "alt"); },
     {"Projekte/Muster.vrx"}, {MsgButton::No}, {"RendalTransfer/Projekte/Alt.vrx=alt"}, OldData, {}},
    {"OldDataDeletedOnJa",
     [](Transfer &t) { t.project("Muster.vrx"); writeFile(t.stick + "/RendalTransfer/Projekte/Alt.vrx", "alt"); },
     {"Projekte/Muster.vrx"}, {MsgButton::Yes},
     {"RendalTransfer/Fotos/Muster.vrx/Foto1.jpg=foto Muster.vrx", "RendalTransfer/Projekte/Muster.vrx=datei Muster.vrx"},
     OneProject, {}},
    {"NoProjectFolder", [](Transfer &t) { t.project("Ohne.vrx", false); }, {"Projekte/Ohne.vrx"}, {}, {},
     "Es wurden 0 Projekte auf Laufwerk TESTSTICK übertragen.\n\nNicht übertragen:\n", "Ohne.vrx: kein Projektordner"},
    {"OneFileInTwoEdits", [](Transfer &t) { t.project("Muster.vrx"); }, {"Projekte/Muster.vrx", "Projekte/Muster.vrx"},
     {}, {"RendalTransfer/Fotos/Muster.vrx/Foto1.jpg=foto Muster.vrx", "RendalTransfer/Projekte/Muster.vrx=datei Muster.vrx"},
     OneProject, {}},
    {"TwoFilesOfOneName",
     [](Transfer &t) { t.project("Muster.vrx"); writeFile(t.tc.tmp.filePath("Anders/muster.VRX"), "anderes"); },
     {"Projekte/Muster.vrx", "Anders/muster.VRX"}, {},
     {"RendalTransfer/Fotos/Muster.vrx/Foto1.jpg=foto Muster.vrx", "RendalTransfer/Projekte/Muster.vrx=datei Muster.vrx"},
     OneProject + "\n\nNicht übertragen:\n", "Anders/muster.VRX: eine andere Projektdatei dieses Namens"},
    {"NameTheStickRefuses", [](Transfer &t) { t.project("Wer?.vrx"); }, {"Projekte/Wer?.vrx"}, {}, {},
     "Es wurden 0 Projekte", "Wer?.vrx: der Name enthält ein Zeichen"},
    {"CountZero", [](Transfer &) {}, {"Projekte/Fehlt.vrx"}, {}, {},
     "Es wurden 0 Projekte auf Laufwerk TESTSTICK übertragen.", "Fehlt.vrx: die Projektdatei ist nicht vorhanden"},
};

struct ExportTable : Transfer, ::testing::WithParamInterface<ExportCase> {};

} // namespace

TEST_P(ExportTable, WritesTheStickAndNamesTheOutcome)
{
    const ExportCase &c = GetParam();
    c.prepare(*this);
    auto *form = tc.forms().TransfersdiskerstellenForm;
    const auto edits = form->fileEdits();
    for (int i = 0; i < c.chosen.size(); ++i)
        edits[i * 3]->setText(tc.tmp.filePath(c.chosen[i]));  // not only the first edits count
    ASSERT_TRUE(form->Button1->isEnabled());
    tc.prompt.answers = c.answers;
    form->Button1->click();
    EXPECT_EQ(tree(stick), c.stickAfter);
    EXPECT_TRUE(tc.prompt.lastText().startsWith(c.message)) << tc.prompt.lastText().toStdString();
    if (!c.listed.isEmpty())
        EXPECT_TRUE(tc.prompt.lastText().contains(c.listed)) << tc.prompt.lastText().toStdString();
    else
        EXPECT_FALSE(tc.prompt.lastText().contains("Nicht übertragen"));
    EXPECT_EQ(form->result(), c.answers == std::deque{MsgButton::No} ? QDialog::Rejected : QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportTable, ::testing::ValuesIn(exportCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Transfer, ExportButtonFollowsTheTenEditsAlsoAfterTheMenuClearedThem)
{
    auto *form = tc.forms().TransfersdiskerstellenForm;
    EXPECT_FALSE(form->Button1->isEnabled());
    form->JvFilenameEdit9->setText("a.vrx");
    EXPECT_TRUE(form->Button1->isEnabled());
    form->AdvFileNameEdit1->setText("b.vrx");
    form->JvFilenameEdit9->setText("");
    EXPECT_TRUE(form->Button1->isEnabled());
    form->JvFilenameEdit9->setText("a.vrx");
    tc.forms().Form1->ransferdiskerstellen1Click();
    for (const FileNameEdit *e : form->fileEdits())
        EXPECT_TRUE(e->text().isEmpty());
    EXPECT_FALSE(form->Button1->isEnabled());
    EXPECT_EQ(tc.prompt.modalShown.back(), "TransfersdiskerstellenForm");
}

TEST_F(Transfer, FailedDeleteStopsWithVolumeAndReason)
{
    writeFile(stick + "/RendalTransfer/Projekte/Alt.vrx", "alt");
    project("Muster.vrx");
    // Permissions stop only an ordinary user: the export runs as one.
    test::handOver(tc.tmp.path());
    test::asOrdinaryUser([&] {
        // the old transfer folder cannot be deleted: its parent refuses changes
        ASSERT_TRUE(QFile::setPermissions(stick + "/RendalTransfer/Projekte", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        auto *form = tc.forms().TransfersdiskerstellenForm;
        form->AdvFileNameEdit1->setText(QDir(projects).filePath("Muster.vrx"));
        form->Button1->click();
        QFile::setPermissions(stick + "/RendalTransfer/Projekte", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                     QFileDevice::ExeOwner);
        EXPECT_EQ(tc.prompt.lastText(), "Die Rendal Transferdaten auf dem Datenträger TESTSTICK konnten nicht gelöscht "
                                        "werden: Zugriff verweigert.");
    });
    EXPECT_EQ(readFile(stick + "/RendalTransfer/Projekte/Alt.vrx"), "alt");
}

namespace {

struct ImportCase {
    const char *name;
    std::function<void(Transfer &)> prepare;  // the stick and what stands already
    QStringList targetAfter;                   // files of the chosen folder
    QStringList photoRootAfter;                // files of the photo root
    QString message;                           // from its start
    QString listed;                            // a line further down, if any
};

void stickProject(Transfer &t, const QString &name)
{
    writeFile(t.stick + "/RendalTransfer/Projekte/" + name, "neu " + name.toUtf8());
    writeFile(t.stick + "/RendalTransfer/Fotos/" + name + "/Foto1.jpg", "neues foto");
}

const ImportCase importCases[] = {
    {"EmptyTargets", [](Transfer &t) { stickProject(t, "Muster.vrx"); },
     {"Muster.vrx=neu Muster.vrx"}, {"Muster.vrx/Foto1.jpg=neues foto"}, "Transferdisk gelesen.", {}},
    {"CollisionInPhotoRoot",
     [](Transfer &t) { stickProject(t, "Muster.vrx"); writeFile(t.photoRoot + "Muster.vrx/Foto1.jpg", "altes foto"); },
     {"Muster (2).vrx=neu Muster.vrx"}, {"Muster (2).vrx/Foto1.jpg=neues foto", "Muster.vrx/Foto1.jpg=altes foto"},
     "Transferdisk gelesen.\n\nUnter neuem Namen gelesen:\nMuster.vrx als Muster (2).vrx", {}},
    {"CollisionInFolder",
     [](Transfer &t) { stickProject(t, "Muster.vrx"); writeFile(t.tc.tmp.filePath("Ziel/muster.vrx"), "alt"); },
     {"Muster (2).vrx=neu Muster.vrx", "muster.vrx=alt"}, {"Muster (2).vrx/Foto1.jpg=neues foto"},
     "Transferdisk gelesen.\n\nUnter neuem Namen gelesen:\nMuster.vrx als Muster (2).vrx", {}},
    {"CollisionInBoth",
     [](Transfer &t) {
         stickProject(t, "Muster.vrx");
         writeFile(t.tc.tmp.filePath("Ziel/Muster.vrx"), "alt");
         writeFile(t.photoRoot + "Muster (2).vrx/Foto1.jpg", "altes foto");
     },
     {"Muster (3).vrx=neu Muster.vrx", "Muster.vrx=alt"},
     {"Muster (2).vrx/Foto1.jpg=altes foto", "Muster (3).vrx/Foto1.jpg=neues foto"},
     "Transferdisk gelesen.\n\nUnter neuem Namen gelesen:\nMuster.vrx als Muster (3).vrx", {}},
    {"UpperCaseEndingReadOtherFilesNot",
     [](Transfer &t) {
         stickProject(t, "GROSS.VRX");
         writeFile(t.stick + "/RendalTransfer/Projekte/notiz.txt", "x");
         writeFile(t.stick + "/RendalTransfer/Fotos/Logo.png", "logo");
     },
     {"GROSS.VRX=neu GROSS.VRX"}, {"GROSS.VRX/Foto1.jpg=neues foto", "Logo.png=logo"}, "Transferdisk gelesen.", {}},
    {"NoTransferFolder", [](Transfer &t) { writeFile(t.stick + "/anderes.txt", "x"); }, {}, {},
     "Auf dem Datenträger TESTSTICK sind keine Rendal Transferdaten (Ordner \"RendalTransfer\") vorhanden.", {}},
    {"LinkOutsideAndBackslashNameSkipped",
     [](Transfer &t) {
         stickProject(t, "Muster.vrx");
         writeFile(t.tc.tmp.filePath("geheim/passwort.txt"), "geheim");
         QFile::link(t.tc.tmp.filePath("geheim"), t.stick + "/RendalTransfer/Fotos/Muster.vrx/Verweis");
         QFile::link(t.tc.tmp.filePath("geheim"), t.stick + "/RendalTransfer/Fotos/Draussen");
         writeFile(t.stick + "/RendalTransfer/Projekte/..\\..\\boese.vrx", "boese");
     },
     {"Muster.vrx=neu Muster.vrx"}, {"Muster.vrx/Foto1.jpg=neues foto"}, "Transferdisk gelesen.\n\nNicht gelesen:\n",
     "Projekte/..\\..\\boese.vrx: der Name enthält \"\\\""},
    {"LinkedFotosFolderReadsNothing",
     [](Transfer &t) {
         stickProject(t, "Muster.vrx");
         writeFile(t.tc.tmp.filePath("geheim/Muster.vrx/passwort.txt"), "geheim");
         QDir(t.stick + "/RendalTransfer/Fotos").removeRecursively();
         QFile::link(t.tc.tmp.filePath("geheim"), t.stick + "/RendalTransfer/Fotos");
     },
     {}, {}, "Vom Datenträger TESTSTICK wurde nichts gelesen.\n\nNicht gelesen:\nFotos: der Ordner ist eine Verknüpfung", {}},
    {"LinkedProjekteFolderReadsNothing",
     [](Transfer &t) {
         stickProject(t, "Muster.vrx");
         writeFile(t.tc.tmp.filePath("geheim/Geheim.vrx"), "geheim");
         QDir(t.stick + "/RendalTransfer/Projekte").removeRecursively();
         QFile::link(t.tc.tmp.filePath("geheim"), t.stick + "/RendalTransfer/Projekte");
     },
     {}, {}, "Vom Datenträger TESTSTICK wurde nichts gelesen.\n\nNicht gelesen:\nProjekte: der Ordner ist eine Verknüpfung", {}},
    {"HalfExportsNamedNotRead",
     [](Transfer &t) {
         stickProject(t, "Muster.vrx");
         writeFile(t.stick + "/RendalTransfer/Fotos/Halb.vrx/Foto1.jpg", "ohne Datei");
         writeFile(t.stick + "/RendalTransfer/Projekte/Ohne.vrx", "ohne Ordner");
         // what a cut export leaves under its own names is no project either
         writeFile(t.stick + "/RendalTransfer/Fotos/.~rendal-Zwischen.vrx~transfer-aaaaaaaaaaaaaaaa.tmp/Foto1.jpg", "x");
         writeFile(t.stick + "/RendalTransfer/Projekte/.~rendal-Zwischen.vrx~transfer-aaaaaaaaaaaaaaaa.tmp", "x");
     },
     {"Muster.vrx=neu Muster.vrx"}, {"Muster.vrx/Foto1.jpg=neues foto"},
     "Transferdisk gelesen.\n\nNicht gelesen:\n"
     "Projekte/Ohne.vrx: eine Projektdatei ohne Projektordner (unvollständig übertragen)\n"
     "Fotos/Halb.vrx: ein Projektordner ohne Projektdatei (unvollständig übertragen)", {}},
    {"NothingReadIsNoSuccess",
     [](Transfer &t) { writeFile(t.stick + "/RendalTransfer/Projekte/a\\b.vrx", "x"); }, {}, {},
     "Vom Datenträger TESTSTICK wurde nichts gelesen.\n\nNicht gelesen:\nProjekte/a\\b.vrx", {}},
};

struct ImportTable : Transfer, ::testing::WithParamInterface<ImportCase> {};

} // namespace

TEST_P(ImportTable, ReadsIntoPhotoRootAndFolderReplacingNothing)
{
    const ImportCase &c = GetParam();
    c.prepare(*this);
    auto *form = tc.forms().TransferdisklesenForm;
    form->AdvDirectoryEdit1->setText(tc.tmp.filePath("Ziel"));
    ASSERT_TRUE(form->Button1->isEnabled());
    form->Button1->click();
    EXPECT_EQ(tree(tc.tmp.filePath("Ziel")), c.targetAfter);
    EXPECT_EQ(tree(photoRoot), c.photoRootAfter);
    EXPECT_TRUE(tc.prompt.lastText().startsWith(c.message)) << tc.prompt.lastText().toStdString();
    if (!c.listed.isEmpty()) {
        EXPECT_TRUE(tc.prompt.lastText().contains("\n" + c.listed)) << tc.prompt.lastText().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(tc.tmp.filePath("boese.vrx")));
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportTable, ::testing::ValuesIn(importCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Each project folder read from a stick records the project file stored with
// it, also under a new name; a folder without its file is not read.
TEST_F(Transfer, TheImportRecordsTheFileItStoresInEachFolder)
{
    stickProject(*this, "Muster.vrx");
    writeFile(photoRoot + "Muster.vrx/Foto1.jpg", "altes foto");
    writeFile(stick + "/RendalTransfer/Fotos/Lose.vrx/Foto1.jpg", "ohne Datei");
    auto *form = tc.forms().TransferdisklesenForm;
    form->AdvDirectoryEdit1->setText(tc.tmp.filePath("Ziel"));
    form->Button1->click();
    EXPECT_EQ(project::photoFolderOwner(photoRoot + "Muster (2).vrx", tc.tmp.filePath("Ziel/Muster (2).vrx")).owner,
              project::Ownership::This);
    EXPECT_EQ(project::photoFolderOwner(photoRoot + "Muster.vrx", tc.tmp.filePath("Ziel/Muster (2).vrx")).owner,
              project::Ownership::NoRecord);
    EXPECT_FALSE(QFileInfo::exists(photoRoot + "Lose.vrx"));
}

TEST_F(Transfer, ImportRefusesThePhotoRootAsTargetAndKeepsItsChoices)
{
    stickProject(*this, "Muster.vrx");
    auto *form = tc.forms().TransferdisklesenForm;
    EXPECT_FALSE(form->Button1->isEnabled());
    form->AdvDirectoryEdit1->setText(QDir::cleanPath(photoRoot));
    form->Button1->click();
    EXPECT_EQ(tc.prompt.lastText(),
              QString("Der Ordner \"%1\" ist der Fotoordner. Dort können eine Projektdatei und ihr gleichnamiger "
                      "Projektordner nicht nebeneinander stehen. Bitte wählen Sie einen anderen Zielordner.")
                  .arg(QDir::cleanPath(photoRoot)));
    EXPECT_EQ(tree(photoRoot), QStringList{});
    tc.forms().Form1->ransferdisklesen1Click();
    EXPECT_EQ(form->AdvDirectoryEdit1->text(), QDir::cleanPath(photoRoot));
    Volume v;
    ASSERT_TRUE(form->JvDriveCombo1->chosen(v));
    EXPECT_EQ(v.mountPoint, stick);
}

TEST_F(Transfer, CancelAfterTheFirstFileRemovesTheProjectCutShort)
{
    stickProject(*this, "A.vrx");
    writeFile(stick + "/RendalTransfer/Fotos/A.vrx/Foto2.jpg", "zwei");
    stickProject(*this, "B.vrx");
    QDir().mkpath(tc.tmp.filePath("Ziel"));
    std::atomic<bool> cancel{false};
    TransferProgress progress;
    progress.cancel = &cancel;
    progress.bytes = [&](qint64, qint64) { cancel = true; };
    const ImportResult r = importTransfer(stick + "/RendalTransfer", photoRoot, tc.tmp.filePath("Ziel"), progress);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.read, 0);
    EXPECT_EQ(r.notRead, (QStringList{"A.vrx: abgebrochen", "B.vrx: abgebrochen"}));
    EXPECT_EQ(tree(tc.tmp.filePath("Ziel")), QStringList{});
    EXPECT_EQ(tree(photoRoot), QStringList{});
}

// A destination without room for the photo: the import names the copy it
// could not write, not the file on the stick, and leaves nothing half. The
// room runs out by a file size limit in a child process, which the kernel
// enforces for any user as a full disk would, at the write.
TEST_F(Transfer, AnImportWithoutRoomNamesTheDestination)
{
    stickProject(*this, "Muster.vrx");
    writeFile(stick + "/RendalTransfer/Fotos/Muster.vrx/Foto1.jpg", QByteArray(256 * 1024, 'x'));
    const QString target = tc.tmp.filePath("Ziel");
    QDir().mkpath(target);
    const QString report = tc.tmp.filePath("nicht-gelesen.txt");
    std::fflush(stdout);
    ASSERT_TRUE(test::aloneInTheProcess());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit room {64 * 1024, 64 * 1024};
        int code = ::setrlimit(RLIMIT_FSIZE, &room) == 0 ? 0 : 2;
        if (code == 0) {
            const ImportResult r = importTransfer(stick + "/RendalTransfer", photoRoot, target, {});
            QFile out(report);
            code = out.open(QIODevice::WriteOnly) && out.write(r.notRead.join('\n').toUtf8()) >= 0 ? 0 : 3;
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(QString::fromUtf8(readFile(report)),
              "Muster.vrx: \"" + QDir::cleanPath(photoRoot + "Muster.vrx/Foto1.jpg") +
                  "\" konnte nicht geschrieben werden: die Datei ist für den Datenträger zu groß");
    EXPECT_EQ(tree(target), QStringList{});
    EXPECT_EQ(tree(photoRoot), QStringList{});
}

TEST_F(Transfer, VolumesWritableForTheExportAndAnOtherFolder)
{
    tc.system.volumes << Volume{QStringLiteral("CDROM"), tc.tmp.filePath("cd"), false, false};
    auto *out = tc.forms().TransfersdiskerstellenForm->JvDriveCombo1;
    auto *in = tc.forms().TransferdisklesenForm->JvDriveCombo1;
    out->refresh();
    in->refresh();
    EXPECT_EQ(out->count(), 2);  // TESTSTICK, Anderer Ordner ...
    EXPECT_EQ(in->count(), 3);
    EXPECT_EQ(out->itemText(1), VolumeCombo::OtherFolder);
    const QString other = tc.tmp.filePath("anders");
    QDir().mkpath(other);
    tc.prompt.fileAnswers = {other};
    out->chooseOtherFolder();
    out->refresh();
    Volume v;
    ASSERT_TRUE(out->chosen(v));
    EXPECT_EQ(v.mountPoint, other);
    EXPECT_EQ(v.shownName(), other);
    tc.prompt.fileAnswers = {};
    out->chooseOtherFolder();  // cancelled: the choice stays
    ASSERT_TRUE(out->chosen(v));
    EXPECT_EQ(v.mountPoint, other);
}

TEST_F(Transfer, ACopyThatFailsIsNotCountedAndLeavesNothingHalf)
{
    // While the first photo is copied, a file comes to stand where the project
    // folder's subfolder must go: the copy fails by structure, also as root.
    project("Muster.vrx");
    writeFile(photoRoot + "Muster.vrx/Skizzen/a.png", "a");
    QDir().mkpath(stick + "/RendalTransfer/Projekte");
    QDir().mkpath(stick + "/RendalTransfer/Fotos");
    TransferProgress progress;
    progress.bytes = [&](qint64, qint64) {
        // the copy goes into a hidden folder of the run's own first
        const QDir fotos(stick + "/RendalTransfer/Fotos");
        for (const QString &run : fotos.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            if (!QFileInfo::exists(fotos.filePath(run + "/Muster.vrx/Skizzen")))
                writeFile(fotos.filePath(run + "/Muster.vrx/Skizzen"), "im Weg");
    };
    const ExportResult r =
        exportProjects({QDir(projects).filePath("Muster.vrx")}, photoRoot, stick + "/RendalTransfer", progress);
    EXPECT_EQ(r.count, 0);
    ASSERT_EQ(r.notTransferred.size(), 1);
    // named where the user looks for it, not by the hidden name
    EXPECT_EQ(r.notTransferred[0], "Muster.vrx: Der Ordner \"" + stick + "/RendalTransfer/Fotos/Muster.vrx/Skizzen\" "
                                   "konnte nicht angelegt werden: an dieser Stelle steht eine Datei statt eines Ordners");
    EXPECT_EQ(entries(stick), (QStringList{"RendalTransfer", "RendalTransfer/Fotos", "RendalTransfer/Projekte"}));
}

TEST_F(Transfer, WhatStandsOnTheStickAlreadyIsNeitherMergedIntoNorDeleted)
{
    project("Muster.vrx");
    project("Zweites.vrx");
    writeFile(photoRoot + "Muster.vrx/Skizzen/a.png", "a");
    QDir().mkpath(stick + "/RendalTransfer/Projekte");
    writeFile(stick + "/RendalTransfer/Fotos/Muster.vrx/Skizzen", "im Weg");
    writeFile(stick + "/RendalTransfer/Projekte/Zweites.vrx", "fremd");
    const ExportResult r = exportProjects({QDir(projects).filePath("Muster.vrx"), QDir(projects).filePath("Zweites.vrx")},
                                          photoRoot, stick + "/RendalTransfer", {});
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.notTransferred,
              (QStringList{"Muster.vrx: auf dem Datenträger steht bereits ein Ordner \"Fotos/Muster.vrx\"; nichts davon "
                           "wurde ersetzt oder ergänzt",
                           "Zweites.vrx: auf dem Datenträger steht bereits eine Datei \"Projekte/Zweites.vrx\"; nichts "
                           "davon wurde ersetzt oder ergänzt"}));
    EXPECT_EQ(tree(stick), (QStringList{"RendalTransfer/Fotos/Muster.vrx/Skizzen=im Weg",
                                        "RendalTransfer/Projekte/Zweites.vrx=fremd"}));
}

TEST_F(Transfer, ExportRefusesTransferFoldersThatAreLinks)
{
    project("Muster.vrx");
    const QString elsewhere = tc.tmp.filePath("anderswo");
    writeFile(elsewhere + "/Muster.vrx/Foto1.jpg", "nicht von uns");
    QDir().mkpath(stick + "/RendalTransfer/Projekte");
    QFile::link(elsewhere, stick + "/RendalTransfer/Fotos");
    const ExportResult r =
        exportProjects({QDir(projects).filePath("Muster.vrx")}, photoRoot, stick + "/RendalTransfer", {});
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.notTransferred, QStringList{"Muster.vrx: der Ordner \"Fotos\" auf dem Datenträger ist eine Verknüpfung"});
    EXPECT_EQ(tree(elsewhere), QStringList{"Muster.vrx/Foto1.jpg=nicht von uns"});
}

namespace {

// A project folder with photos in a subfolder too, as tree() shows it.
const QStringList WholeFolder = {"Foto1.jpg=foto Anlage.vrx", "Print_0001.jpg=druck", "Skizzen/a.png=skizze"};

// Runs `work` once whole, then killed at each of its steps, each time after
// `fresh`; `after` then looks at what the cut run left and runs it again,
// with the seam that killed it let go.
void killedAtEachStep(project::FileSeam &seam, const std::function<void()> &fresh, const std::function<int()> &work,
                      const std::function<void()> &after)
{
    fresh();
    const test::ChildEnd whole = test::runKilledAt(seam, 0, work);
    ASSERT_EQ(whole.exitCode, 0) << whole.what().toStdString();
    ASSERT_GT(whole.asked.size(), 6) << "every copy and move is a step";
    for (int n = 1; n <= whole.asked.size(); ++n) {
        SCOPED_TRACE("killed at step " + std::to_string(n) + ": " + whole.asked[n - 1].toStdString());
        fresh();
        const test::ChildEnd end = test::runKilledAt(seam, n, work);
        ASSERT_TRUE(end.killed) << end.what().toStdString();
        seam = {};
        after();
    }
}

} // namespace

// An export killed at each of its steps leaves the stick with nothing a
// reader takes for a project, or the project whole; run again, it exports
// the project whole and leaves nothing of the cut run behind.
TEST_F(Transfer, AnExportKilledAtEachStepRunsAgainAndNeverShowsHalf)
{
    for (const QString &line : WholeFolder)
        writeFile(photoRoot + "Anlage.vrx/" + line.section('=', 0, 0), line.section('=', 1).toUtf8());
    writeFile(QDir(projects).filePath("Anlage.vrx"), "datei Anlage.vrx");
    const QString transfer = stick + "/RendalTransfer";
    const QStringList files{QDir(projects).filePath("Anlage.vrx")};
    const auto freshStick = [&] {
        freshFolder(stick);
        QDir().mkpath(transfer + "/Fotos");
        QDir().mkpath(transfer + "/Projekte");
    };
    project::FileSeam seam;
    const auto exportIt = [&] {
        return exportProjects(files, photoRoot, transfer, {}, DefaultLockWait, seam).count == 1 ? 0 : 1;
    };
    killedAtEachStep(seam, freshStick, exportIt, [&] {
        // What a workstation reads from the stick now: the project whole or nothing.
        const QString readRoot = tc.tmp.filePath("gelesen/Fotos"), readFiles = tc.tmp.filePath("gelesen/Projekte");
        freshFolder(readRoot);
        freshFolder(readFiles);
        const ImportResult read = importTransfer(transfer, readRoot, readFiles, {});
        EXPECT_EQ(visible(readFiles), visible(readRoot));
        if (read.read > 0) {
            EXPECT_EQ(visible(readFiles), QStringList{"Anlage.vrx"});
            EXPECT_EQ(tree(readRoot + "/Anlage.vrx"), WholeFolder);
        }

        // Cut after its project file was in place, the run left the project
        // whole, with its mark still in the folder: the mark goes, the
        // project stays as it is.
        const bool whole = read.read > 0;
        const ExportResult again = exportProjects(files, photoRoot, transfer, {});
        EXPECT_EQ(again.count, whole ? 0 : 1);
        EXPECT_EQ(again.notTransferred,
                  whole ? QStringList{"Anlage.vrx: auf dem Datenträger steht bereits ein Projekt dieses Namens "
                                      "(\"Projekte/Anlage.vrx\" und \"Fotos/Anlage.vrx\"); es wurde nicht ersetzt"}
                        : QStringList{});
        EXPECT_EQ(again.leftAlone, QStringList{});
        EXPECT_EQ(entries(transfer), (QStringList{"Fotos", "Fotos/Anlage.vrx", "Fotos/Anlage.vrx/Foto1.jpg",
                                                  "Fotos/Anlage.vrx/Print_0001.jpg", "Fotos/Anlage.vrx/Skizzen",
                                                  "Fotos/Anlage.vrx/Skizzen/a.png", "Projekte", "Projekte/Anlage.vrx"}));
    });
}

// An import killed at each of its steps shows in the chosen folder the
// project whole or not at all; run again, it reads the stick whole and
// settles what the cut run left (a project folder without its file too), so
// that only a project the cut run finished is there twice.
TEST_F(Transfer, AnImportKilledAtEachStepRunsAgainAndNeverShowsHalf)
{
    const QString transfer = stick + "/RendalTransfer", target = tc.tmp.filePath("Ziel");
    writeFile(transfer + "/Projekte/Anlage.vrx", "datei Anlage.vrx");
    for (const QString &line : WholeFolder)
        writeFile(transfer + "/Fotos/Anlage.vrx/" + line.section('=', 0, 0), line.section('=', 1).toUtf8());
    writeFile(transfer + "/Fotos/Logo.png", "logo");
    project::FileSeam seam;
    const auto importIt = [&] { return importTransfer(transfer, photoRoot, target, {}, seam).read == 2 ? 0 : 1; };
    const auto freshPlaces = [&] {
        freshFolder(photoRoot);
        freshFolder(target);
    };
    killedAtEachStep(seam, freshPlaces, importIt, [&] {
        const bool committed = !visible(target).isEmpty();
        if (committed) {
            EXPECT_EQ(visible(target), QStringList{"Anlage.vrx"});
            EXPECT_EQ(tree(photoRoot + "Anlage.vrx"), WholeFolder);
        }
        // The other file goes in place with the folders, before the project files.
        const bool logoIn = visible(photoRoot).contains("Logo.png");
        EXPECT_TRUE(logoIn || !committed);

        const ImportResult again = importTransfer(transfer, photoRoot, target, {});
        EXPECT_EQ(again.read, 2);
        EXPECT_EQ(again.notRead, QStringList{});
        QStringList renamed;
        if (committed)
            renamed << "Anlage.vrx als Anlage (2).vrx";
        if (logoIn)
            renamed << "Logo.png als Logo (2).png";
        EXPECT_EQ(again.renamed, renamed);
        const QStringList projectsThere = committed ? QStringList{"Anlage (2).vrx", "Anlage.vrx"} : QStringList{"Anlage.vrx"};
        EXPECT_EQ(visible(target), projectsThere);
        EXPECT_EQ(visible(photoRoot), projectsThere + (logoIn ? QStringList{"Logo (2).png", "Logo.png"} : QStringList{"Logo.png"}));
        for (const QString &name : projectsThere) {
            EXPECT_EQ(readFile(target + '/' + name), "datei Anlage.vrx");
            EXPECT_EQ(tree(photoRoot + name), WholeFolder);
        }
        EXPECT_EQ(readFile(photoRoot + "Logo.png"), "logo");
        // nothing of the cut run stays, not even under the program's hidden names
        EXPECT_EQ(all(target), visible(target));
        EXPECT_EQ(all(photoRoot), visible(photoRoot));
    });
}

// A save of the project cut short whose journal the repair cannot settle:
// the project stays off the stick, named with the repair's words.
TEST_F(Transfer, AProjectWhoseCutSaveStaysUnsettledIsNotExported)
{
    project("Muster.vrx");
    project("Zweites.vrx");
    const QString journal = photoRoot + "Muster.vrx/.~rendal-speichern";
    // The project file is neither the one before nor the one after that save.
    const QByteArray text = "rendal-speichern 2\nprojekt ../../Projekte/Muster.vrx "
                            ".~rendal-Muster.vrx-bbbbbbbbbbbbbbbb.tmp\nalt -\nneu 1 1 0 0 " +
                            QCryptographicHash::hash("eine andere Fassung", QCryptographicHash::Sha256).toHex() + "\n";
    writeFile(journal, text);
    QDir().mkpath(stick + "/RendalTransfer/Projekte");
    QDir().mkpath(stick + "/RendalTransfer/Fotos");
    const ExportResult r = exportProjects({QDir(projects).filePath("Muster.vrx"), QDir(projects).filePath("Zweites.vrx")},
                                          photoRoot, stick + "/RendalTransfer", {});
    EXPECT_EQ(r.count, 1);
    ASSERT_EQ(r.notTransferred.size(), 1);
    EXPECT_TRUE(r.notTransferred[0].startsWith("Muster.vrx: Im Fotoordner \"" + photoRoot + "Muster.vrx\" steht das "
                                               "Protokoll \"" + journal + "\" eines abgebrochenen Speicherns"))
        << r.notTransferred[0].toStdString();
    EXPECT_EQ(tree(stick), (QStringList{"RendalTransfer/Fotos/Zweites.vrx/Foto1.jpg=foto Zweites.vrx",
                                        "RendalTransfer/Projekte/Zweites.vrx=datei Zweites.vrx"}));
    EXPECT_EQ(readFile(journal), text);
}

// In a photo root two users share, an import settles what a cut import of
// its own user left, never another user's hidden copies, which that user's
// import may still be writing, even where the group may remove them.
TEST_F(Transfer, AnImportSettlesOnlyWhatItsOwnUsersCutImportLeft)
{
    stickProject(*this, "Muster.vrx");
    const QString root = QDir::cleanPath(photoRoot), target = tc.tmp.filePath("Ziel");
    test::shareWithGroup(root, tc.tmp.path());
    QDir().mkpath(target);
    test::handOver(target);
    const QString others = root + "/.~rendal-Anders.vrx~transfer-bbbbbbbbbbbbbbbb.tmp";
    test::asOrdinaryUser([&] {
        writeFile(others + "/Foto1.jpg", "B liest gerade");
        QFile::setPermissions(others, QFileDevice::Permissions(0x7775));
        QFile::setPermissions(others + "/Foto1.jpg", QFileDevice::Permissions(0x6664));
    }, test::UserB);
    // A's import of another stick, cut at each step from the folder put in
    // place (without its file) to its file put in place.
    const QString other = tc.tmp.filePath("anderer Stick/RendalTransfer");
    writeFile(other + "/Projekte/Alt.vrx", "A's altes Projekt");
    writeFile(other + "/Fotos/Alt.vrx/Foto1.jpg", "A's abgebrochenes Lesen");
    test::handOver(tc.tmp.filePath("anderer Stick"));
    test::asOrdinaryUser([&] {
        project::FileSeam seam;
        const auto importAlt = [&] { return importTransfer(other, photoRoot, target, {}, seam).read; };
        const QStringList steps = test::runKilledAt(seam, 0, importAlt).asked;
        for (const QString &cutAt : {QString("/Fotos/Alt.vrx"), QString("/Ziel/Alt.vrx")}) {
            SCOPED_TRACE(cutAt.toStdString());
            QDir(root + "/Alt.vrx").removeRecursively();
            QFile::remove(target + "/Alt.vrx");
            seam = {};
            ASSERT_TRUE(test::runKilledAt(seam, stepAt(steps, cutAt), importAlt).killed);
            seam = {};
            const ImportResult r = importTransfer(stick + "/RendalTransfer", photoRoot, target, {});
            EXPECT_EQ(r.read, 1);
            EXPECT_EQ(r.leftAlone, QStringList{});
            EXPECT_EQ(all(target), QStringList{"Muster.vrx"});
            QDir(root + "/Muster.vrx").removeRecursively();
            QFile::remove(target + "/Muster.vrx");
        }
    });
    // The lock files stay in a photo root the group may write.
    EXPECT_EQ(all(root), (QStringList{".Alt.vrx.~sperre", ".Muster.vrx.~sperre",
                                      ".~rendal-Anders.vrx~transfer-bbbbbbbbbbbbbbbb.tmp", ".~rendal-einlesen.~sperre"}));
    EXPECT_EQ(readFile(others + "/Foto1.jpg"), "B liest gerade");
}

// A cut export leaves its temporaries; the user then puts a folder of his
// own, or files into the half copy it put in place. The next export of
// another project takes only what the cut run wrote, by its mark, and names
// what it leaves.
TEST_F(Transfer, TheSettlingOfACutExportTakesOnlyWhatItWrote)
{
    project("Neu.vrx");
    writeFile(photoRoot + "Alt.vrx/Foto1.jpg", "altes foto");
    writeFile(photoRoot + "Alt.vrx/Skizzen/a.png", "skizze");
    writeFile(QDir(projects).filePath("Alt.vrx"), "datei Alt.vrx");
    const QString transfer = stick + "/RendalTransfer";
    project::FileSeam seam;
    const auto exportAlt = [&] {
        return exportProjects({QDir(projects).filePath("Alt.vrx")}, photoRoot, transfer, {}, DefaultLockWait, seam).count;
    };
    QDir().mkpath(transfer + "/Fotos");
    QDir().mkpath(transfer + "/Projekte");
    const QStringList steps = test::runKilledAt(seam, 0, exportAlt).asked;
    seam = {};
    struct Case {
        const char *name;
        QString cutAt;                                   // the step the export of Alt.vrx is killed at
        std::function<void()> byHand;                    // what the user does on the stick afterwards
        QStringList after;                               // Fotos/ and Projekte/ after the next export
        QStringList leftAlone;
    };
    const QString own = "Fotos/Alt.vrx/";
    const QList<Case> cases = {
        {"a folder of his own where the cut run had not put its folder yet", "/Fotos/Alt.vrx",
         [&] {
             writeFile(transfer + "/Fotos/Alt.vrx/Foto1.jpg", "altes foto");  // what the run would have written
             writeFile(transfer + "/Fotos/Alt.vrx/Skizzen/a.png", "skizze");
             writeFile(transfer + "/Fotos/Alt.vrx/notiz.txt", "meine notiz");
         },
         {"Fotos/", "Fotos/Alt.vrx/", own + "Foto1.jpg", own + "Skizzen/", own + "Skizzen/a.png", own + "notiz.txt",
          "Fotos/Neu.vrx/", "Fotos/Neu.vrx/Foto1.jpg", "Projekte/", "Projekte/Neu.vrx"},
         {}},
        {"files of his own in the half copy the cut run put in place", "/Projekte/Alt.vrx",
         [&] {
             writeFile(transfer + "/Fotos/Alt.vrx/notiz.txt", "meine notiz");
             writeFile(transfer + "/Fotos/Alt.vrx/Skizzen/b.png", "meine skizze");
             writeFile(transfer + "/Fotos/Alt.vrx/Foto1.jpg", "von Hand ersetzt");
         },
         {"Fotos/", "Fotos/Alt.vrx/", own + "Foto1.jpg", own + "Skizzen/", own + "Skizzen/b.png", own + "notiz.txt",
          "Fotos/Neu.vrx/", "Fotos/Neu.vrx/Foto1.jpg", "Projekte/", "Projekte/Neu.vrx"},
         {"Fotos/Alt.vrx/Foto1.jpg: nach dem abgebrochenen Transfer verändert; nicht entfernt",
          "Fotos/Alt.vrx/Skizzen/b.png: nicht von dem abgebrochenen Transfer geschrieben; nicht entfernt",
          "Fotos/Alt.vrx/notiz.txt: nicht von dem abgebrochenen Transfer geschrieben; nicht entfernt"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder(stick);
        QDir().mkpath(transfer + "/Fotos");
        QDir().mkpath(transfer + "/Projekte");
        const int n = stepAt(steps, c.cutAt);
        ASSERT_GT(n, 0);
        ASSERT_TRUE(test::runKilledAt(seam, n, exportAlt).killed);
        seam = {};
        c.byHand();
        // The folder he put there by hand is his, byte for byte.
        const QStringList his = everything(transfer + "/Fotos/Alt.vrx");
        const ExportResult r = exportProjects({QDir(projects).filePath("Neu.vrx")}, photoRoot, transfer, {});
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.leftAlone, c.leftAlone);
        QStringList shown;
        for (const QString &e : everything(transfer))
            shown << e.section('=', 0, 0);
        EXPECT_EQ(shown, c.after);
        if (c.leftAlone.isEmpty()) {
            EXPECT_EQ(everything(transfer + "/Fotos/Alt.vrx"), his);
        }
    }
}

// Entries under the export's temporary names that no export of this program
// wrote (put there by hand, or by another user of a shared stick) take
// nothing with them, not even a folder of the project's name without its
// file, and stay themselves; the export names them.
TEST_F(Transfer, APlantedTemporaryOnTheStickTakesNothingAway)
{
    project("Neu.vrx");
    const QString transfer = stick + "/RendalTransfer";
    const QString temp = ".~rendal-Alt.vrx~transfer-aaaaaaaaaaaaaaaa.tmp";
    for (const bool asFolder : {false, true}) {
        SCOPED_TRACE(asFolder ? "a folder" : "a file");
        freshFolder(stick);
        writeFile(transfer + "/Fotos/Alt.vrx/Foto1.jpg", "nur hier");
        writeFile(transfer + "/Fotos/Alt.vrx/" + temp, "rendal-transfer 1\ntemporaer " + temp.toUtf8() + "\nende\n");
        writeFile(transfer + "/Projekte/" + temp + (asFolder ? "/inhalt" : ""), "gepflanzt");
        // Another user's mark would not count either: this one is this user's, but not written by the program alone.
        QFile::setPermissions(transfer + "/Fotos/Alt.vrx/" + temp,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::WriteGroup);
        const QStringList before = everything(transfer);
        const ExportResult r = exportProjects({QDir(projects).filePath("Neu.vrx")}, photoRoot, transfer, {});
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.leftAlone, QStringList{"Projekte/" + temp + ": trägt den Namen einer Zwischendatei dieses Programms, "
                                           "stammt aber nicht sicher von einem abgebrochenen Transfer; nicht entfernt"});
        QStringList after = everything(transfer);
        after.removeAll("Fotos/Neu.vrx/");
        after.removeAll("Fotos/Neu.vrx/Foto1.jpg=" + QString::fromLatin1(QByteArray("foto Neu.vrx").toBase64()));
        after.removeAll("Projekte/Neu.vrx=" + QString::fromLatin1(QByteArray("datei Neu.vrx").toBase64()));
        EXPECT_EQ(after, before);
    }
}

// In a photo root and a target folder two users share, user B puts a hard
// link under a transfer temporary's name into the target folder: of A's
// project file, or of A's photo after rewriting A's record to name it. A's
// next import of any stick leaves A's photo folder as it was.
TEST_F(Transfer, AnImportTakesNoFolderOnAnotherUsersWord)
{
    stickProject(*this, "Muster.vrx");
    const QString root = QDir::cleanPath(photoRoot), target = tc.tmp.filePath("Ziel"), kunde = tc.tmp.filePath("KundeA");
    QDir().mkpath(target);
    QDir().mkpath(kunde);
    test::shareWithGroup(root, tc.tmp.path());
    test::shareWithGroup(target, tc.tmp.path());
    test::shareWithGroup(kunde, tc.tmp.path());
    const QString temp = "/.~rendal-Anlage.vrx~transfer-aaaaaaaaaaaaaaaa.tmp";
    for (const bool photo : {false, true}) {
        SCOPED_TRACE(photo ? "A's photo" : "A's project file");
        for (const QString &f : {root + "/Anlage.vrx", root + "/Muster.vrx"})
            QDir(f).removeRecursively();
        for (const QString &f : {target + temp, kunde + "/Anlage.vrx", target + "/Muster.vrx"})
            QFile::remove(f);
        test::asOrdinaryUser([&] {
            writeFile(kunde + "/Anlage.vrx", "A's Projekt");
            writeFile(root + "/Anlage.vrx/Full_0001.jpg", "A's Foto");
            writeFile(root + "/Anlage.vrx/Print_0001.jpg", "A's Druck");
            writeFile(root + "/Anlage.vrx/notiz.txt", "A's Notiz");
            ASSERT_TRUE(project::recordProjectFile(root + "/Anlage.vrx", kunde + "/Anlage.vrx"));
            // group-writable, as the rights of a group's folder gave them
            for (const QString &f : {kunde + "/Anlage.vrx", root + "/Anlage.vrx/Full_0001.jpg",
                                     root + "/Anlage.vrx/.~rendal-projektdatei"})
                ::chmod(QFile::encodeName(f).constData(), 0664);
        }, test::UserA, 002);
        test::asOrdinaryUser([&] {
            if (photo) {
                const QString full = root + "/Anlage.vrx/Full_0001.jpg";
                struct stat st {};
                ASSERT_EQ(::stat(QFile::encodeName(full).constData(), &st), 0);
                QFile record(root + "/Anlage.vrx/.~rendal-projektdatei");
                ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
                // A's own path, the photo's identity: a link of the photo is "this very file".
                record.write(project::recordText(root + "/Anlage.vrx", kunde + "/Anlage.vrx", st.st_dev, st.st_ino));
                record.close();
                ASSERT_EQ(::link(QFile::encodeName(full).constData(), QFile::encodeName(target + temp).constData()), 0);
            } else {
                ASSERT_EQ(::link(QFile::encodeName(kunde + "/Anlage.vrx").constData(),
                                 QFile::encodeName(target + temp).constData()), 0);
            }
        }, test::UserB, 002);
        const QStringList his = everything(root + "/Anlage.vrx");
        test::asOrdinaryUser([&] {
            const ImportResult r = importTransfer(stick + "/RendalTransfer", photoRoot, target, {});
            EXPECT_EQ(r.read, 1);
        }, test::UserA, 002);
        EXPECT_EQ(everything(root + "/Anlage.vrx"), his);
        EXPECT_TRUE(QFileInfo::exists(target + temp));
    }
}

// Two project files of one name in two folders: the photo folder's record
// gives it to one. The export of the other never carries that folder: it
// is listed with what the user may do, as the save's words say, also where
// the record names a file that exists but is not the one saved last with
// the photos (the open would ask).
TEST_F(Transfer, AnExportNeverPairsAFileWithAnotherFilesFolder)
{
    const QString a = tc.tmp.filePath("KundeA/Anlage.vrx"), b = tc.tmp.filePath("KundeB/Anlage.vrx");
    writeFile(a, "datei A");
    writeFile(b, "datei B");
    writeFile(photoRoot + "Anlage.vrx/Full_0001.jpg", "A's Foto");
    const QString transfer = stick + "/RendalTransfer", record = photoRoot + "Anlage.vrx/.~rendal-projektdatei";
    struct Case {
        const char *name;
        std::function<void()> record;
        QString words;
    };
    const QList<Case> cases = {
        {"the record names A's file", [&] { ASSERT_TRUE(project::recordProjectFile(photoRoot + "Anlage.vrx", a)); },
         "Der Fotoordner \"" + photoRoot + "Anlage.vrx\" gehört laut seiner Datei \"" + record +
             "\" zur Projektdatei \"" + a + "\". Seine Fotos und Anlagen gehören nicht zu diesem Projekt; es wurde "
             "darum nicht übertragen. Bitte wählen Sie mit \"Projekt Speichern unter ...\" einen anderen Dateinamen; "
             "dann kann es übertragen werden."},
        {"the record names A's file by another identity",
         [&] { writeFile(record, project::recordText(photoRoot + "Anlage.vrx", a, 1, 1)); },
         "Der Fotoordner \"" + photoRoot + "Anlage.vrx\" gehört laut seiner Datei \"" + record +
             "\" zur Projektdatei \"" + a + "\". Diese Projektdatei besteht, ist aber nicht die Datei, die zuletzt "
             "mit diesen Fotos gespeichert wurde; das Projekt wurde darum nicht übertragen. Gehören die Fotos zu "
             "diesem Projekt, öffnen Sie es, antworten Sie \"Ja\" und speichern Sie es; dann kann es mit seinen "
             "Fotos übertragen werden. Sonst wählen Sie mit \"Projekt Speichern unter ...\" einen anderen Dateinamen."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder(stick);
        QDir().mkpath(transfer + "/Fotos");
        QDir().mkpath(transfer + "/Projekte");
        c.record();
        const ExportResult r = exportProjects({b}, photoRoot, transfer, {});
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.notTransferred, QStringList{"Anlage.vrx: " + c.words});
        EXPECT_EQ(entries(stick), (QStringList{"RendalTransfer", "RendalTransfer/Fotos", "RendalTransfer/Projekte"}));
    }
    // A's own file goes with its photos.
    freshFolder(stick);
    QDir().mkpath(transfer + "/Fotos");
    QDir().mkpath(transfer + "/Projekte");
    ASSERT_TRUE(project::recordProjectFile(photoRoot + "Anlage.vrx", a));
    EXPECT_EQ(exportProjects({a}, photoRoot, transfer, {}).count, 1);
    EXPECT_EQ(tree(stick), (QStringList{"RendalTransfer/Fotos/Anlage.vrx/Full_0001.jpg=A's Foto",
                                        "RendalTransfer/Projekte/Anlage.vrx=datei A"}));
}

// A second export to a stick while the first still copies waits, then says
// that a transfer runs; it removes nothing of the first, which completes.
TEST_F(Transfer, TwoExportsToOneStickTakeTurns)
{
    project("Erstes.vrx");
    writeFile(photoRoot + "Erstes.vrx/Foto2.jpg", "zwei");
    project("Zweites.vrx");
    const QString transfer = stick + "/RendalTransfer";
    QDir().mkpath(transfer + "/Fotos");
    QDir().mkpath(transfer + "/Projekte");
    ExportResult second;
    bool ran = false;
    TransferProgress progress;
    progress.bytes = [&](qint64, qint64) {
        if (std::exchange(ran, true))
            return;
        second = exportProjects({QDir(projects).filePath("Zweites.vrx")}, photoRoot, transfer, {},
                                std::chrono::milliseconds(50));
    };
    const ExportResult first = exportProjects({QDir(projects).filePath("Erstes.vrx")}, photoRoot, transfer, progress);
    ASSERT_TRUE(ran);
    EXPECT_EQ(second.count, 0);
    EXPECT_EQ(second.notTransferred, QStringList{"Zweites.vrx: auf den Datenträger überträgt gerade ein anderes "
                                                 "Programm Projekte; bitte versuchen Sie es erneut, wenn es fertig ist"});
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(first.notTransferred, QStringList{});
    EXPECT_EQ(tree(stick), (QStringList{"RendalTransfer/Fotos/Erstes.vrx/Foto1.jpg=foto Erstes.vrx",
                                        "RendalTransfer/Fotos/Erstes.vrx/Foto2.jpg=zwei",
                                        "RendalTransfer/Projekte/Erstes.vrx=datei Erstes.vrx"}));
    EXPECT_EQ(all(stick), QStringList{"RendalTransfer"});
}

// Through the window: while another program's transfer to the stick runs,
// "Ja" to the question before clearing the old transfer data clears nothing.
TEST_F(Transfer, TheWindowClearsNoStickAnotherTransferWritesTo)
{
    project("Muster.vrx");
    writeFile(stick + "/RendalTransfer/Projekte/Alt.vrx", "alt");
    tc.shared().project.lockWait = std::chrono::milliseconds(50);
    const TransferTurn running(stick + "/RendalTransfer", std::chrono::milliseconds(0));
    ASSERT_FALSE(running.busy());
    auto *form = tc.forms().TransfersdiskerstellenForm;
    form->AdvFileNameEdit1->setText(QDir(projects).filePath("Muster.vrx"));
    tc.prompt.answers = {MsgButton::Yes};
    form->Button1->click();
    EXPECT_EQ(tc.prompt.lastText(), "Auf den Datenträger TESTSTICK überträgt gerade ein anderes Programm Projekte. Es "
                                    "wurde nichts geändert. Bitte versuchen Sie es erneut, wenn es fertig ist.");
    // the running transfer's lock file beside the transfer data, and the data as they were
    EXPECT_EQ(tree(stick), (QStringList{".RendalTransfer.~sperre=", "RendalTransfer/Projekte/Alt.vrx=alt"}));
}

// A save of the project cut short between the export's first look at it and
// its copy (seen as the copy begins) keeps the project off the stick: the
// export looks again under the lock it copies in.
TEST_F(Transfer, ACutSaveThatAppearsBeforeTheCopyKeepsTheProjectOff)
{
    project("Muster.vrx");
    const QString journal = photoRoot + "Muster.vrx/.~rendal-speichern";
    const QByteArray text = "rendal-speichern 2\nprojekt ../../Projekte/Muster.vrx "
                            ".~rendal-Muster.vrx-bbbbbbbbbbbbbbbb.tmp\nalt -\nneu 1 1 0 0 " +
                            QCryptographicHash::hash("eine andere Fassung", QCryptographicHash::Sha256).toHex() + "\n";
    QDir().mkpath(stick + "/RendalTransfer/Projekte");
    QDir().mkpath(stick + "/RendalTransfer/Fotos");
    TransferProgress progress;
    progress.project = [&](const QString &) { writeFile(journal, text); };
    const ExportResult r =
        exportProjects({QDir(projects).filePath("Muster.vrx")}, photoRoot, stick + "/RendalTransfer", progress);
    EXPECT_EQ(r.count, 0);
    ASSERT_EQ(r.notTransferred.size(), 1);
    EXPECT_TRUE(r.notTransferred[0].startsWith("Muster.vrx: Im Fotoordner \"" + photoRoot + "Muster.vrx\" steht das "
                                               "Protokoll \"" + journal + "\" eines abgebrochenen Speicherns"))
        << r.notTransferred[0].toStdString();
    EXPECT_EQ(entries(stick), (QStringList{"RendalTransfer", "RendalTransfer/Fotos", "RendalTransfer/Projekte"}));
}
