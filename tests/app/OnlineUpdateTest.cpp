#include "records/Einstellungen.h"
#include "app/Hauptfenster.h"
#include "app/OnlineUpdate.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "platform/IniFile.h"
#include "support/LocalHttpServer.h"
#include "support/TestContext.h"
#include "state/Paths.h"
#include "state/ProjectState.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

const char *const NoConnection = "Es besteht keine Verbindung zum Internet. Bitte überprüfen Sie die Verbindung.";
const char *const NoUpdate = "Kein Update für Rendal vorhanden";
const char *const RunQuestion =
    "Möchten Sie das Update ausführen? Rendal wird geschlossen und alle nicht gespeicherten Projektdaten gehen verloren.";

TEST(UpdateVersion, ServerDigitsSplitAsTheInstallerNamesThem)
{
    EXPECT_EQ(updateVersionText("10019"), "1.0.0.19");
    EXPECT_EQ(parseServerVersion("100100"), (Version{1, 0, 0, 100}));
    EXPECT_EQ(parseServerVersion("10019\r\n"), (Version{1, 0, 0, 19}));
    for (const char *bad : {"abc", "", "100", "1.0.0.19", "10 19", "-10019"})
        EXPECT_FALSE(parseServerVersion(bad)) << bad;
    // Part by part: 1.0.0.100 is older than 1.0.1.0.
    EXPECT_LT(*parseServerVersion("100100"), *parseVersion("1.0.1.0"));
}

struct Update : ::testing::Test {
    test::TestContext t;
    test::LocalHttpServer server;
    TOnlineUpdateForm *u = nullptr;

    void SetUp() override
    {
        QDir().mkpath(t.tmp.filePath("program"));
        t.system.program = t.tmp.filePath("program") + '/';
        t.forms().EinstellungenForm->PruferEdit->setText("Prüfer");
        runStartup(*t.ctx, {0, false});
        t.prompt.messages.clear();
        t.ctx->http = std::make_unique<QtHttp>();
        t.ctx->updateServer.baseUrl = server.base();
        t.ctx->updateServer.requestTimeoutMs = 2000;
        t.ctx->updateServer.downloadPauseMs = 2000;
        u = t.forms().OnlineUpdateForm;
        server.answers["/update/RendalUpdateInfoLog.txt"] = {200, "Neu: Fehler behoben", -1, false};
    }
    void offer(const QByteArray &digits) { server.answers["/update/RendalUpdateLog.txt"] = {200, digits, -1, false}; }
    QString installer(const char *v) { return installerFile(*t.ctx, v); }
};

struct VersionCase {
    const char *own;
    const char *server;
    bool offered;
};

class UpdateVersions : public Update, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(UpdateVersions, TheDialogComesOnlyForANewerVersion)
{
    offer(GetParam().server);
    runUpdateCheck(*t.ctx, GetParam().own, true);
    if (GetParam().offered) {
        ASSERT_EQ(t.prompt.modalShown, std::vector<QString>{"OnlineUpdateForm"});
        EXPECT_EQ(u->sEdit1->text(), GetParam().own);
        EXPECT_EQ(u->sEdit2->text(), updateVersionText(QString(GetParam().server).trimmed()));
        EXPECT_EQ(u->Memo1->toPlainText(), "Neu: Fehler behoben");
        EXPECT_TRUE(t.prompt.messages.empty());
    } else {
        EXPECT_TRUE(t.prompt.modalShown.empty());
        EXPECT_EQ(t.prompt.lastText(), NoUpdate);
    }
}

INSTANTIATE_TEST_SUITE_P(Compare, UpdateVersions,
                         ::testing::Values(VersionCase{"1.0.0.18", "10018", false},
                                           VersionCase{"1.0.0.18", "10019", true},
                                           VersionCase{"1.0.0.18", "10019\n", true},
                                           VersionCase{"1.0.1.0", "100100", false},
                                           VersionCase{"1.0.0.99", "100100", true}));

TEST_F(Update, TheVersionFileIsAskedTwiceThenTheReleaseNotes)
{
    offer("10019");
    runUpdateCheck(*t.ctx, "1.0.0.18", false);
    EXPECT_EQ(server.requested, (QStringList{"/update/RendalUpdateLog.txt", "/update/RendalUpdateLog.txt",
                                             "/update/RendalUpdateInfoLog.txt"}));
}

TEST_F(Update, AnUnreadableVersionIsNamedFromTheMenuOnly)
{
    offer("abc");
    runUpdateCheck(*t.ctx, "1.0.0.18", true);
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.lastText().contains("nicht lesbar"));
    EXPECT_TRUE(t.prompt.modalShown.empty());
    t.prompt.messages.clear();
    runUpdateCheck(*t.ctx, "1.0.0.18", false);
    EXPECT_TRUE(t.prompt.messages.empty());
}

TEST_F(Update, AnHttpErrorIsShownAtStartAndFromTheMenu)
{
    offer("10019");
    server.answers.remove("/update/RendalUpdateInfoLog.txt");
    for (bool fromMenu : {false, true}) {
        t.prompt.messages.clear();
        runUpdateCheck(*t.ctx, "1.0.0.18", fromMenu);
        EXPECT_EQ(t.prompt.texts(), QStringList{"Internetverbindung vorhanden?? HTTP-Fehler: 404"});
    }
}

TEST_F(Update, NoConnectionIsSilentAtStart)
{
    // No version file at all: the connection test fails.
    runUpdateCheck(*t.ctx, "1.0.0.18", false);
    EXPECT_TRUE(t.prompt.messages.empty());
    runUpdateCheck(*t.ctx, "1.0.0.18", true);
    EXPECT_EQ(t.prompt.texts(), QStringList{NoConnection});
}

TEST_F(Update, AServerThatNeverAnswersCountsAsNoConnection)
{
    server.answers["/update/RendalUpdateLog.txt"] = {200, {}, -1, true};
    t.ctx->updateServer.requestTimeoutMs = 300;
    runUpdateCheck(*t.ctx, "1.0.0.18", true);
    EXPECT_EQ(t.prompt.texts(), QStringList{NoConnection});
}

TEST_F(Update, StartUpChecksOnlyWhenTheSwitchIsOn)
{
    offer("99999");
    t.shared().project.updateOnStart = false;
    UpdateCheckOnStart(*t.ctx);
    EXPECT_TRUE(server.requested.isEmpty());
    t.shared().project.updateOnStart = true;
    UpdateCheckOnStart(*t.ctx);
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"OnlineUpdateForm"});
    EXPECT_EQ(u->sEdit1->text(), RENDAL_VERSION);
}

TEST_F(Update, PlainHttpElsewhereIsRefusedBeforeAnyRequest)
{
    t.ctx->updateServer.baseUrl = QStringLiteral("http://192.0.2.10");
    runUpdateCheck(*t.ctx, "1.0.0.18", true);
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.lastText().contains("keine sichere (HTTPS-)Adresse"));
    EXPECT_TRUE(t.prompt.modalShown.empty());
    EXPECT_FALSE(isSecureAddress(QUrl("http://update.example.org/x")));
    EXPECT_TRUE(isSecureAddress(QUrl("https://update.example.org/x")));
    EXPECT_TRUE(isSecureAddress(QUrl("http://[::1]:8080/x")));
}

struct Download : Update {
    QByteArray setup = QByteArray(200000, 'x');
    void SetUp() override
    {
        Update::SetUp();
        offer("10019");
        t.prompt.onModal = [](QDialog *) { return 0; };
        runUpdateCheck(*t.ctx, "1.0.0.18", true);
        u->show();
    }
};

TEST_F(Download, ACompleteDownloadStartsTheInstallerAndEndsTheProgram)
{
    QDir().mkpath(QFileInfo(installer("1.0.0.18")).absolutePath());
    QFile old(installer("1.0.0.18"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    server.answers["/update/Rendal_Setup_1.0.0.19.exe"] = {200, setup, -1, false};
    t.prompt.answers = {MsgButton::Yes};
    u->sButton1->click();
    EXPECT_EQ(t.prompt.texts(), QStringList{RunQuestion});
    EXPECT_EQ(server.requested.last(), "/update/Rendal_Setup_1.0.0.19.exe");
    QFile f(installer("1.0.0.19"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), setup);
    EXPECT_FALSE(QFileInfo::exists(installer("1.0.0.18")));
    ASSERT_EQ(t.system.started.size(), 1);
    EXPECT_EQ(t.system.started[0], QStringList{installer("1.0.0.19")});
    EXPECT_EQ(t.system.startedIn[0], companyDataFolder(*t.ctx));
    EXPECT_TRUE(t.shared().project.closeWithoutAsking);
}

TEST_F(Download, AnsweringNoEnablesUpdateInstallierenForLater)
{
    server.answers["/update/Rendal_Setup_1.0.0.19.exe"] = {200, setup, -1, false};
    t.prompt.answers = {MsgButton::No};
    u->sButton1Click();
    QAction *install = t.forms().Form1->Updateinstallieren1;
    EXPECT_TRUE(install->isEnabled());
    EXPECT_EQ(u->sButton2->text(), "Fertig");
    EXPECT_TRUE(u->sButton2->isEnabled());
    EXPECT_TRUE(t.system.started.isEmpty());
    // Shown again, the dialog finds the installer.
    u->hide();
    u->show();
    EXPECT_FALSE(u->sButton1->isEnabled());
    EXPECT_TRUE(u->Label1->text().contains("\"Hilfe->Update installieren\""));
    t.prompt.answers = {MsgButton::Yes};
    install->trigger();
    ASSERT_EQ(t.system.started.size(), 1);
    EXPECT_TRUE(t.shared().project.closeWithoutAsking);
}

TEST_F(Download, AnInstallerThatDoesNotStartKeepsTheProgramOpen)
{
    server.answers["/update/Rendal_Setup_1.0.0.19.exe"] = {200, setup, -1, false};
    t.system.programsStart = false;
    t.prompt.answers = {MsgButton::Yes};
    u->sButton1Click();
    EXPECT_TRUE(t.prompt.lastText().contains("konnte nicht gestartet werden"));
    EXPECT_FALSE(t.shared().project.closeWithoutAsking);
}

TEST_F(Download, ADownloadCutShortLeavesNoInstaller)
{
    server.answers["/update/Rendal_Setup_1.0.0.19.exe"] = {200, setup, setup.size() + 1000, false};
    u->sButton1Click();
    EXPECT_FALSE(QFileInfo::exists(installer("1.0.0.19")));
    EXPECT_EQ(QDir(companyDataFolder(*t.ctx)).entryList({"Rendal_*"}, QDir::Files), QStringList{});
    EXPECT_TRUE(t.prompt.lastText().contains("nicht vollständig geladen"));
    EXPECT_FALSE(t.prompt.texts().contains(RunQuestion));
    EXPECT_TRUE(u->sButton2->isEnabled());
    EXPECT_FALSE(t.forms().Form1->Updateinstallieren1->isEnabled());
    EXPECT_TRUE(t.system.started.isEmpty());
}

TEST_F(Download, AMissingInstallerOnTheServerIsNamed)
{
    u->sButton1Click();
    EXPECT_TRUE(t.prompt.lastText().contains("HTTP-Fehler: 404"));
    EXPECT_FALSE(QFileInfo::exists(installer("1.0.0.19")));
    EXPECT_TRUE(u->sButton2->isEnabled());
}

TEST_F(Download, AnInstallerFileThatCannotBeCreatedLeavesTheDialogClosable)
{
    QDir().mkpath(installer("1.0.0.19"));  // a folder in the installer's place
    u->sButton1Click();
    EXPECT_TRUE(t.prompt.lastText().contains("kann nicht angelegt werden")) << t.prompt.lastText().toStdString();
    EXPECT_TRUE(u->sButton2->isEnabled());
    EXPECT_FALSE(u->sButton1->isEnabled());
}

TEST_F(Update, UntickingTheSwitchWritesZeroAtOnce)
{
    t.shared().project.updateOnStart = true;
    u->show();
    EXPECT_TRUE(u->sCheckBox1->isChecked());
    u->sCheckBox1->click();
    EXPECT_EQ(IniFile(machineSettingsFile(*t.ctx)).readString("Update", "OnStart"), "0");
    EXPECT_FALSE(t.shared().project.updateOnStart);
}

} // namespace
