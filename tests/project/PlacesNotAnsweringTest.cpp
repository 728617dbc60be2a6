// Every action that reads or writes a place that may lie on a share looks at
// it first: where it does not answer, the action names it in the inspector's
// words, does not start, and changes nothing; the window never waits on it.
#include "capture/Bilder.h"
#include "platform/Places.h"
#include "project/ProjectFolder.h"
#include "project/TransferWidgets.h"
#include "project/Transferstickerstellen.h"
#include "project/Transfersticklesen.h"
#include "report/Druck2.h"
#include "state/Attachments.h"
#include "support/Deadline.h"
#include "support/SavedProject.h"
#include "support/SilentMount.h"
#include "support/TestFiles.h"
#include "widgets/FileControls.h"
#include "word/DocxWord.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

using namespace rendal;
using test::writeFile;

namespace {

// A share that answers whether it is ready and then never finds a name in
// it, as a server that went down: every path below its root does not answer.
struct DeadShare : ::testing::Test {
    test::SilentMount share{true, false, false};
    const test::Deadline deadline{std::chrono::seconds(60)};
    QString dead(const QString &below) const { return share.mountPoint() + '/' + below; }
    void SetUp() override { ASSERT_TRUE(share.mounted()); }
};

// The refusal names the place as the inspector knows it and says that
// nothing changed.
void expectRefusal(const QString &text, const QString &what, const QString &shown)
{
    EXPECT_TRUE(text.startsWith(notAnsweringText(what, shown))) << text.toStdString();
    EXPECT_TRUE(text.contains(NothingChanged)) << text.toStdString();
}

// The local folders of a program: none gains or loses an entry.
struct Untouched {
    std::vector<std::pair<QString, std::map<QString, QByteArray>>> folders;
    explicit Untouched(const QStringList &paths)
    {
        for (const QString &p : paths)
            folders.emplace_back(p, test::snapshot(p));
    }
    void expectSame() const
    {
        for (const auto &[path, before] : folders)
            EXPECT_EQ(test::snapshot(path), before) << path.toStdString();
    }
};

} // namespace

// The open of a project whose photo root, file or recorded file lies on the
// share: named, nothing opened, no lock taken, the inspection as it was.
TEST_F(DeadShare, AnOpenNamesThePlaceThatDoesNotAnswerAndOpensNothing)
{
    const struct {
        const char *what;
        bool rootOnShare, fileOnShare, recordOnShare;
        QString words, shown;
    } rows[] = {
        {"a local project with the photo root on the share", true, false, false, places::PhotoRoot, dead("Fotos")},
        {"a project file on the share", false, true, false, places::ProjectFile, dead("Kunde")},
        {"a record naming a file on the share", false, false, true, places::ProjectFile, dead("Kunde")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        test::Inspector program;
        const QString local = program.tmp.filePath(QStringLiteral("Projekte/Anlage.vrx"));
        writeFile(local, "kein Projekt: das Öffnen liest es nicht");
        if (row.rootOnShare)
            program.shared().paths.photoRoot = dead("Fotos/");
        if (row.recordOnShare) {
            const QString folder = program.folder(QStringLiteral("Anlage.vrx"));
            writeFile(folder + QStringLiteral("/.~rendal-projektdatei"),
                      project::recordText(folder, dead("Kunde/Anlage.vrx"), 1, 2));
        }
        QDir().mkpath(program.tmp.filePath("Fotos"));
        const Untouched local_{{program.tmp.filePath("Fotos"), program.tmp.filePath("Projekte")}};
        program.main()->AuftraggeberFirmaEdit->setText(QStringLiteral("Bleibt GmbH"));
        program.open(row.fileOnShare ? dead("Kunde/Anlage.vrx") : local);
        expectRefusal(program.prompt.lastText(), row.words, row.shown);
        EXPECT_TRUE(program.prompt.lastText().contains("wurde nicht geöffnet")) << program.prompt.lastText().toStdString();
        EXPECT_TRUE(program.shared().project.projectFileName.isEmpty());
        EXPECT_EQ(program.main()->AuftraggeberFirmaEdit->text(), "Bleibt GmbH");
        local_.expectSame();
    }
}

// A save, "Speichern unter" onto the share, and a save whose photo root or
// attachment lies on it: named, nothing written, no lock, record or journal.
TEST_F(DeadShare, ASaveNamesThePlaceThatDoesNotAnswerAndWritesNothing)
{
    const struct {
        const char *what;
        std::function<void(test::Inspector &)> prepare;
        QString target;  // relative to the program's folder, or on the share
        QString words, shown;
    } rows[] = {
        {"the photo root on the share", [this](test::Inspector &p) { p.shared().paths.photoRoot = dead("Fotos/"); },
         "Projekte/Neu.vrx", places::PhotoRoot, dead("Fotos")},
        {"saved as onto the share", [](test::Inspector &) {}, dead("Kunde/Neu.vrx"), places::ProjectFile, dead("Kunde")},
        {"an attachment on the share",
         [this](test::Inspector &p) { p.shared().attachments.drainagePlanFile = dead("Pläne/Plan.pdf"); },
         "Projekte/Neu.vrx", places::AttachmentFile, dead("Pläne")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        test::Inspector program;
        QDir().mkpath(program.tmp.filePath("Fotos"));
        QDir().mkpath(program.tmp.filePath("Projekte"));
        row.prepare(program);
        const Untouched local{{program.tmp.filePath("Fotos"), program.tmp.filePath("Projekte")}};
        program.saveAs(row.target.startsWith('/') ? row.target : program.tmp.filePath(row.target));
        expectRefusal(program.prompt.lastText(), row.words, row.shown);
        EXPECT_TRUE(program.prompt.lastText().contains("nicht gespeichert")) << program.prompt.lastText().toStdString();
        EXPECT_TRUE(program.shared().project.projectFilePath.isEmpty());
        local.expectSame();
    }
    // The save of a project saved before, its photo root gone quiet since.
    test::Inspector program;
    QDir().mkpath(program.tmp.filePath("Projekte"));
    program.saveAs(program.tmp.filePath("Projekte/Anlage.vrx"));
    ASSERT_EQ(program.shared().project.projectFileName, "Anlage.vrx") << program.prompt.texts().join('\n').toStdString();
    const Untouched local{{program.tmp.filePath("Fotos"), program.tmp.filePath("Projekte")}};
    program.shared().paths.photoRoot = dead("Fotos/");
    program.saveAgain();
    expectRefusal(program.prompt.lastText(), places::PhotoRoot, dead("Fotos"));
    local.expectSame();
}

namespace {

// A workstation with a project, a stick and a folder to read projects into,
// any of which may lie on the share.
struct TransferPlaces {
    test::TestContext tc;
    QString stick = tc.tmp.filePath("stick");
    QString photoRoot = tc.tmp.filePath("Fotos/");
    QString projects = tc.tmp.filePath("Projekte");
    QString target = tc.tmp.filePath("Ziel");
    TransferPlaces()
    {
        writeFile(projects + "/Muster.vrx", "datei");
        writeFile(photoRoot + "Muster.vrx/Foto1.jpg", "foto");
        writeFile(stick + "/RendalTransfer/Projekte/Alt.vrx", "alt");
        writeFile(stick + "/RendalTransfer/Fotos/Alt.vrx/Foto1.jpg", "altes foto");
    }
    void start()
    {
        tc.system.volumes = {{QStringLiteral("TESTSTICK"), stick, true, false}};
        tc.shared().paths.photoRoot = photoRoot;
        tc.forms().TransfersdiskerstellenForm->JvDriveCombo1->refresh();
        tc.forms().TransferdisklesenForm->JvDriveCombo1->refresh();
    }
};

} // namespace

// The export and the import look at the stick, the photo root, the project
// files' folders and the target folder before they ask or take anything:
// named, no question asked, no turn taken, nothing changed.
TEST_F(DeadShare, ATransferNamesThePlaceThatDoesNotAnswerAndChangesNothing)
{
    const struct {
        const char *what;
        bool exporting;
        QString TransferPlaces::*onShare;
        QString below;
        QString words;
    } rows[] = {
        {"export: the stick", true, &TransferPlaces::stick, "NAS", places::Volume},
        {"export: the photo root", true, &TransferPlaces::photoRoot, "Fotos/", places::PhotoRoot},
        {"export: the project file's folder", true, &TransferPlaces::projects, "Projekte", places::ProjectFile},
        {"import: the stick", false, &TransferPlaces::stick, "NAS", places::Volume},
        {"import: the photo root", false, &TransferPlaces::photoRoot, "Fotos/", places::PhotoRoot},
        {"import: the target folder", false, &TransferPlaces::target, "Ziel", places::ImportTarget},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        TransferPlaces w;
        const Untouched local{{w.tc.tmp.path()}};
        w.*row.onShare = dead(row.below);
        w.start();
        if (row.exporting) {
            auto *form = w.tc.forms().TransfersdiskerstellenForm;
            form->AdvFileNameEdit1->setText(w.projects + "/Muster.vrx");
            form->Button1->click();
        } else {
            auto *form = w.tc.forms().TransferdisklesenForm;
            form->AdvDirectoryEdit1->setText(w.target);
            form->Button1->click();
        }
        ASSERT_EQ(w.tc.prompt.messages.size(), 1u) << w.tc.prompt.texts().join('\n').toStdString();
        expectRefusal(w.tc.prompt.lastText(), row.words, QDir::cleanPath(dead(row.below)));
        local.expectSame();
    }
}

// A photo chosen on the share: named, not read, the slot empty; nothing
// waits for it, the save neither.
TEST_F(DeadShare, APhotoOnTheShareIsNamedAndNotRead)
{
    test::Inspector program;
    TBilderForm *photos = program.photos();
    program.prompt.fileAnswers = {dead("Kamera/Foto.jpg")};
    photos->ImageClick(2);
    expectRefusal(program.prompt.lastText(), places::PhotoFile, dead("Kamera"));
    EXPECT_EQ(photos->importsRunning(), 0);
    EXPECT_FALSE(photos->hasPhoto(2));
    EXPECT_TRUE(photos->waitForImports());
}

// A photo whose read the share holds, then removed from its slot or dropped
// by an open, is no longer the inspection's: the save and the documents do
// not wait for it, nor name its folder once the share stops answering.
TEST(PhotoOnAShare, APhotoRemovedWhileItsReadIsHeldIsNoLongerWaitedFor)
{
    QTemporaryDir server;
    writeFile(server.filePath("Kamera/Foto.jpg"), "ein Foto");
    test::SilentMount share(test::SilentMount::Share{server.path()});
    ASSERT_TRUE(share.mounted());
    const test::Deadline deadline(std::chrono::seconds(60));
    for (const bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "removed from its slot" : "dropped by an open");
        test::Inspector program;
        TBilderForm *photos = program.photos();
        share.stopAnswering(test::SilentMount::only(FUSE_OPEN));
        program.prompt.fileAnswers = {share.mountPoint() + "/Kamera/Foto.jpg"};
        photos->ImageClick(2);
        ASSERT_TRUE(share.waitUntilHeldHere());
        share.stopAnswering();
        if (removed)
            photos->RemoveClick(2);
        else
            photos->dropImports();
        EXPECT_TRUE(photos->waitForImports());
        EXPECT_EQ(photos->importsRunning(), 1) << "the read itself ends in its own time";
        share.answerAgain();
    }
}

// A document whose template folder or output folder lies on the share: the
// report names it and writes nothing.
TEST_F(DeadShare, AReportNamesTheFolderThatDoesNotAnswerAndWritesNothing)
{
    const struct {
        const char *what;
        bool templatesOnShare;
        QString words, shown;
    } rows[] = {
        {"the template folder", true, places::Templates, dead("Vorlagen")},
        {"the output folder", false, places::Documents, dead("Dokumente/Kalvorn/Ausgabe")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        test::ProgramContext program;
        if (row.templatesOnShare)
            program.shared().paths.templateFolder = dead("Vorlagen");
        else
            program.system.folders[CSIDL_COMMON_DOCUMENTS] = dead("Dokumente");
        program.ctx->word = std::make_unique<word::DocxWord>(program.system, program.prompt);
        program.forms().Drucken2->Button1->click();
        expectRefusal(program.prompt.lastText(), row.words, row.shown);
        EXPECT_TRUE(program.prompt.lastText().contains("Das Dokument wurde nicht erstellt."));
        EXPECT_EQ(program.system.opened, QStringList{});
    }
}
