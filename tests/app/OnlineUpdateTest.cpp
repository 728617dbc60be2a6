/*
 * Runs the update check and the installer download against small servers on this machine and
 * judges them by messages, windows, files, requests and started programs. A test first sets the
 * server's answers, then runs the check or presses a button, and last reads the records. The check
 * fetches the version file and then the release notes, and opens the dialog when a newer version
 * is offered; the download starts from that dialog. One fixture prepares a started program with
 * short time limits, a second one builds on it and leaves the dialog open with an update on offer.
 * Two tables send version pairs and bad server answers through the same path.
 */
#include "records/Einstellungen.h"
#include "app/Hauptfenster.h"
#include "app/OnlineUpdate.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "platform/IniFile.h"
#include "support/LocalHttpServer.h"
#include "support/TestContext.h"
#include "support/TestFiles.h"
#include "state/Paths.h"
#include "state/ProjectState.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QShowEvent>
#include <QTimer>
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
// Wording of the check. The download puts its own sentence in front of the same reason, so its
// case in the table below spells the text out.
const char *const TooLate =
    "Der Update-Server hat nicht rechtzeitig geantwortet. Bitte versuchen Sie es später erneut.";
const char *const Cut = "Das Update konnte nicht vollständig geladen werden. "
                        "Die Antwort des Update-Servers kam nicht vollständig an. Bitte versuchen Sie es später erneut.";
const char *const RunQuestion =
    "Möchten Sie das Update ausführen? Rendal wird geschlossen und alle nicht gespeicherten Projektdaten gehen verloren.";

TEST(UpdateVersion, ServerDigitsSplitAsTheInstallerNamesThem)
{
    EXPECT_EQ(updateVersionText("10019"), "1.0.0.19");
    EXPECT_EQ(parseServerVersion("100100"), (Version{1, 0, 0, 100}));
    // A line end after the digits is accepted, as a text file usually has one.
    EXPECT_EQ(parseServerVersion("10019\r\n"), (Version{1, 0, 0, 19}));
    // Refused are texts with anything but digits in them, and "100", which leaves no digit for the
    // fourth part.
    for (const char *bad : {"abc", "", "100", "1.0.0.19", "10 19", "-10019"})
        EXPECT_FALSE(parseServerVersion(bad)) << bad;
    // Part by part: 1.0.0.100 is older than 1.0.1.0.
    EXPECT_LT(*parseServerVersion("100100"), *parseVersion("1.0.1.0"));
}

constexpr int CheckDeadlineMs = 1500;
constexpr int DownloadDeadlineMs = 1500;
// What a loaded test machine may add to a deadline before the request ends.
constexpr int SlackMs = 3000;

// A port on which nothing listens.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port. The number is read before the server object is
    // destroyed; its destruction closes the port, so a later connection is refused at once and
    // does not have to time out.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// A program that has gone through its start-up, with a real HTTP client pointed at a local server.
// Tests that need another server replace only the base address.
struct Update : ::testing::Test {
    test::TestContext t;
    test::LocalHttpServer server;
    // Taken from the context's forms; null until SetUp() has run.
    TOnlineUpdateForm *u = nullptr;

    // The order matters: the program folder and the name are set before the start-up, and the
    // messages of the start-up are dropped after it, so that tests see only their own.
    void SetUp() override
    {
        QDir().mkpath(t.tmp.filePath("program"));
        t.system.program = t.tmp.filePath("program") + '/';
        t.forms().EinstellungenForm->PruferEdit->setText("Prüfer");
        runStartup(*t.ctx, {0, false});
        t.prompt.messages.clear();
        // Replaces the context's client only now, so the start-up above cannot send requests
        // through it.
        t.ctx->http = std::make_unique<QtHttp>();
        t.ctx->updateServer.baseUrl = server.base();
        // Short deadlines, each pause longer than the gap of a trickling server,
        // so that only the deadline can end such a request.
        t.ctx->updateServer.requestTimeoutMs = 1000;
        t.ctx->updateServer.checkDeadlineMs = CheckDeadlineMs;
        t.ctx->updateServer.downloadPauseMs = 1000;
        t.ctx->updateServer.downloadDeadlineMs = DownloadDeadlineMs;
        u = t.forms().OnlineUpdateForm;
        // The release notes are there for every test, the version file is not: a test without
        // offer() gets a 404 for it.
        server.answers["/update/RendalUpdateInfoLog.txt"] = {200, "Neu: Fehler behoben", -1, false};
    }
    // Sets the content of the version file, unchecked, so tests can also offer text that is no
    // version. A second call replaces the first.
    void offer(const QByteArray &digits) { server.answers["/update/RendalUpdateLog.txt"] = {200, digits, -1, false}; }
    // Path under which the program keeps the installer of version v; it does not say whether the
    // file exists.
    QString installer(const char *v) { return installerFile(*t.ctx, v); }
};

// The own version is written with dots, the server's as the raw file content, line end included.
struct VersionCase {
    const char *own;
    const char *server;
    bool offered;
};

// Combines the fixture with a parameter. Update already derives from ::testing::Test, so only the
// parameter interface is added.
class UpdateVersions : public Update, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(UpdateVersions, TheDialogComesOnlyForANewerVersion)
{
    offer(GetParam().server);
    // The last argument stands for a check from the menu. A check at start-up would stay silent
    // without an update, and the second branch could not see its message.
    runUpdateCheck(*t.ctx, GetParam().own, true);
    if (GetParam().offered) {
        ASSERT_EQ(t.prompt.modalShown, std::vector<QString>{"OnlineUpdateForm"});
        EXPECT_EQ(u->sEdit1->text(), GetParam().own);
        // Expects the digits without their line end: "10019\n" must appear as 1.0.0.19.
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

// Fixes the number and order of the requests, so that a change in the sequence shows up here even
// if the dialog looks the same.
TEST_F(Update, TheVersionFileIsAskedTwiceThenTheReleaseNotes)
{
    offer("10019");
    runUpdateCheck(*t.ctx, "1.0.0.18", false);
    EXPECT_EQ(server.requested, (QStringList{"/update/RendalUpdateLog.txt", "/update/RendalUpdateLog.txt",
                                             "/update/RendalUpdateInfoLog.txt"}));
}

// The same unreadable answer is reported when the user asked for the check and passed over in
// silence at start-up.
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

// Here the version is read and the release notes are missing. Unlike a missing connection, such an
// error is shown in both ways of checking.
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

// No version is offered, so the local server answers with 404. The server was reached, which is
// why the text about a missing connection would mislead.
TEST_F(Update, AMissingVersionFileIsAnHttpErrorNotAMissingConnection)
{
    for (bool fromMenu : {false, true}) {
        t.prompt.messages.clear();
        runUpdateCheck(*t.ctx, "1.0.0.18", fromMenu);
        EXPECT_EQ(t.prompt.texts(), QStringList{"Internetverbindung vorhanden?? HTTP-Fehler: 404"});
    }
    // Each check ends after its first request.
    EXPECT_EQ(server.requested, QStringList(2, "/update/RendalUpdateLog.txt"));
}

TEST_F(Update, NoConnectionIsSilentAtStart)
{
    t.ctx->updateServer.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    runUpdateCheck(*t.ctx, "1.0.0.18", false);
    EXPECT_TRUE(t.prompt.messages.empty());
    runUpdateCheck(*t.ctx, "1.0.0.18", true);
    // The list was not cleared between the two checks: one text in it means that the check at
    // start-up added none.
    EXPECT_EQ(t.prompt.texts(), QStringList{NoConnection});
}

// The server takes the request and stays silent. The limit for a pause, 300 ms here, ends the wait
// well before the deadline of 1500 ms.
TEST_F(Update, AServerThatNeverAnswersIsNamedAsTooLate)
{
    server.answers["/update/RendalUpdateLog.txt"] = {200, {}, -1, true};
    t.ctx->updateServer.requestTimeoutMs = 300;
    runUpdateCheck(*t.ctx, "1.0.0.18", true);
    EXPECT_EQ(t.prompt.texts(), QStringList{TooLate});
}

TEST_F(Update, TheStartUpCheckHoldsTheProgramNoLongerThanItsDeadline)
{
    // One byte every 200 ms, for ever as far as the check is concerned; silent at start-up.
    server.answers["/update/RendalUpdateLog.txt"] = {.body = QByteArray(1000, '1'), .trickleMs = 200};
    // Without the switch UpdateCheckOnStart() would ask nothing, and the time measured would prove
    // nothing.
    t.shared().project.updateOnStart = true;
    QElapsedTimer clock;
    clock.start();
    UpdateCheckOnStart(*t.ctx);
    // The upper limit is 1500 + 3000 = 4500 ms, while the whole answer of 1000 bytes at 200 ms
    // each would take 200 seconds.
    EXPECT_LT(clock.elapsed(), CheckDeadlineMs + SlackMs);
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_TRUE(t.prompt.modalShown.empty());
}

// The version file moves to a second local server, and the release notes still come from the
// first. A loopback address is accepted here even over plain http.
TEST_F(Update, ARedirectToASecureAddressIsFollowed)
{
    test::LocalHttpServer mirror;
    mirror.answers["/v"] = {200, "10019", -1, false};
    server.answers["/update/RendalUpdateLog.txt"] = {.status = 302, .location = mirror.base().toLatin1() + "/v"};
    runUpdateCheck(*t.ctx, "1.0.0.18", true);
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"OnlineUpdateForm"});
    EXPECT_EQ(u->sEdit2->text(), "1.0.0.19");
}

TEST_F(Update, AnUntrustedCertificateIsNamed)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    // A self-signed certificate that no system trusts.
    test::LocalHttpServer secure(test::fixture("tls/localhost-cert.pem"), test::fixture("tls/localhost-key.pem"));
    secure.answers["/update/RendalUpdateLog.txt"] = {200, "10019", -1, false};
    t.ctx->updateServer.baseUrl = secure.base();
    // At start-up the refusal stays silent; the same check from the menu names it.
    runUpdateCheck(*t.ctx, "1.0.0.18", false);
    EXPECT_TRUE(t.prompt.messages.empty());
    runUpdateCheck(*t.ctx, "1.0.0.18", true);
    EXPECT_EQ(t.prompt.texts(),
              QStringList{"Das Zertifikat des Update-Servers wurde nicht anerkannt; die Verbindung wurde abgebrochen. "
                          "Bitte versuchen Sie es später erneut."});
    // The two checks together show where it ends: the server saw a connection, but no request,
    // because the handshake failed before any HTTP was sent.
    EXPECT_GE(secure.connections, 1);
    EXPECT_TRUE(secure.requested.isEmpty());
    EXPECT_TRUE(t.prompt.modalShown.empty());
}

// Trusts a certificate for the length of a test, as a machine that installed it would.
struct TrustedCertificate {
    // Keeps the configuration from before, both as the base for the new one and for restoring it
    // later.
    QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    explicit TrustedCertificate(const QByteArray &pem)
    {
        // Works on a copy, so the certificates already trusted stay and the new one is added to
        // them.
        QSslConfiguration trusting = before;
        trusting.addCaCertificates({QSslCertificate(pem)});
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    // The default configuration applies to the whole process. Restoring it in the destructor also
    // works when an ASSERT leaves the test early, so later tests do not inherit the trust.
    ~TrustedCertificate() { QSslConfiguration::setDefaultConfiguration(before); }
};

// Once the update comes over https, plain http is refused even for this machine, although a
// loopback address is accepted when the check itself starts from one.
TEST_F(Update, OverHttpsTheUpdateComesButNeverFromPlainHttp)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    const QByteArray certificate = test::fixture("tls/localhost-cert.pem");
    // Has to exist before the first request and lives until the end of the test.
    TrustedCertificate trust(certificate);
    test::LocalHttpServer secure(certificate, test::fixture("tls/localhost-key.pem"));
    secure.answers["/update/RendalUpdateLog.txt"] = {.body = "10019"};
    secure.answers["/update/RendalUpdateInfoLog.txt"] = {.body = "Neu"};
    t.ctx->updateServer.baseUrl = secure.base();
    // Ends the modal dialog at once, so that the check returns and the dialog can be operated by
    // the test.
    t.prompt.onModal = [](QDialog *) { return 0; };
    runUpdateCheck(*t.ctx, "1.0.0.18", true);
    ASSERT_EQ(t.prompt.modalShown, std::vector<QString>{"OnlineUpdateForm"});
    EXPECT_EQ(u->sEdit2->text(), "1.0.0.19");

    // The installer redirected from https to plain http, if only on this machine.
    const QByteArray plain = server.base().toLatin1() + "/update/Rendal_Setup_1.0.0.19.exe";
    secure.answers["/update/Rendal_Setup_1.0.0.19.exe"] = {.status = 302, .location = plain};
    // The plain server has the file ready; only the refusal can keep it from being loaded.
    server.answers["/update/Rendal_Setup_1.0.0.19.exe"] = {.body = "MZ"};
    u->show();
    u->sButton1Click();
    EXPECT_EQ(t.prompt.texts(),
              QStringList{"Das Update konnte nicht vollständig geladen werden. Der Update-Server leitet auf die Adresse \"" +
                          plain + "\" weiter, die keine sichere (HTTPS-)Adresse ist. Bitte versuchen Sie es später erneut."});
    // The redirect is refused before a connection is made, not after the answer has arrived.
    EXPECT_EQ(server.connections, 0);
    EXPECT_FALSE(QFileInfo::exists(installer("1.0.0.19")));
    EXPECT_TRUE(t.system.started.isEmpty());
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
    // An address from a range reserved for documentation. The refusal comes before any request, so
    // nothing is sent there.
    t.ctx->updateServer.baseUrl = QStringLiteral("http://192.0.2.10");
    runUpdateCheck(*t.ctx, "1.0.0.18", true);
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.lastText().contains("keine sichere (HTTPS-)Adresse"));
    EXPECT_TRUE(t.prompt.modalShown.empty());
    // The rule by itself: https is accepted for any of these hosts, plain http only for a loopback
    // address, here the IPv6 one with a port.
    EXPECT_FALSE(isSecureAddress(QUrl("http://update.example.org/x")));
    EXPECT_TRUE(isSecureAddress(QUrl("https://update.example.org/x")));
    EXPECT_TRUE(isSecureAddress(QUrl("http://[::1]:8080/x")));
}

struct Download : Update {
    // Not a program: its bytes are compared, and starting it is merely recorded by the context.
    QByteArray setup = QByteArray(200000, 'x');
    void SetUp() override
    {
        // Google Test calls only the overriding SetUp(), so the base part has to be run here, and
        // first.
        Update::SetUp();
        offer("10019");
        // Must be set before the check, which opens the dialog modally. The dialog is shown again
        // below without blocking the test.
        t.prompt.onModal = [](QDialog *) { return 0; };
        runUpdateCheck(*t.ctx, "1.0.0.18", true);
        u->show();
    }
};

// Follows the whole way: load the file, ask, start the installer in the company data folder, and
// mark the program to close without its usual question.
TEST_F(Download, ACompleteDownloadStartsTheInstallerAndEndsTheProgram)
{
    // An empty installer of the older version lies in the folder, to show that it is removed along
    // the way.
    QDir().mkpath(QFileInfo(installer("1.0.0.18")).absolutePath());
    QFile old(installer("1.0.0.18"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Closed before the download, since Windows does not delete a file that is held open.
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

// With No as answer the loaded file stays, and the menu entry becomes the way to install it later.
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
    // The installer is already there, so it cannot be loaded a second time.
    EXPECT_FALSE(u->sButton1->isEnabled());
    EXPECT_TRUE(u->Label1->text().contains("\"Hilfe->Update installieren\""));
    t.prompt.answers = {MsgButton::Yes};
    // Starts the file kept from before; no further answer of the server is needed.
    install->trigger();
    ASSERT_EQ(t.system.started.size(), 1);
    EXPECT_TRUE(t.shared().project.closeWithoutAsking);
}

// The program may give up its open project only when the installer really runs. If the start
// fails, closeWithoutAsking has to stay false.
TEST_F(Download, AnInstallerThatDoesNotStartKeepsTheProgramOpen)
{
    server.answers["/update/Rendal_Setup_1.0.0.19.exe"] = {200, setup, -1, false};
    t.system.programsStart = false;
    t.prompt.answers = {MsgButton::Yes};
    u->sButton1Click();
    EXPECT_TRUE(t.prompt.lastText().contains("konnte nicht gestartet werden"));
    EXPECT_FALSE(t.shared().project.closeWithoutAsking);
}

// A chunked answer names no length in advance, but its last chunk marks the end, so the client can
// tell that it is whole. An answer that ends by closing the connection has no such mark and is
// refused in the table below.
TEST_F(Download, AChunkedDownloadIsWhole)
{
    server.answers["/update/Rendal_Setup_1.0.0.19.exe"] = {.body = setup, .end = test::LocalHttpServer::End::Chunks};
    t.prompt.answers = {MsgButton::No};
    u->sButton1Click();
    EXPECT_EQ(t.prompt.texts(), QStringList{RunQuestion});
    EXPECT_EQ(test::content(installer("1.0.0.19")), setup);
}

TEST_F(Download, AbbrechenStaysEnabledAndEndsTheDownload)
{
    // A server that would take minutes; only the user can end it soon.
    server.answers["/update/Rendal_Setup_1.0.0.19.exe"] = {.body = setup, .trickleMs = 50};
    // Both limits are raised to a minute so that neither ends the download before the user does.
    t.ctx->updateServer.downloadPauseMs = 60000;
    t.ctx->updateServer.downloadDeadlineMs = 60000;
    const std::vector<std::pair<const char *, std::function<void()>>> ways = {
        {"Abbrechen", [&] { u->sButton2->click(); }},
        {"Escape", [&] { QTest::keyClick(u, Qt::Key_Escape); }},
        {"close box", [&] { u->close(); }},
    };
    for (const auto &[way, end] : ways) {
        SCOPED_TRACE(way);
        u->show();
        t.prompt.messages.clear();
        bool enabledMeanwhile = false;
        // Set up before the download starts, because sButton1Click() returns only when the
        // download is over. The timer fires in the event loop that runs meanwhile; a download that
        // blocked this loop would never see the click.
        QTimer::singleShot(300, u, [&] {
            // Noted before end() runs, since the button may change once the download is cancelled.
            enabledMeanwhile = u->sButton2->isEnabled() && u->sButton2->text() == "Abbrechen";
            end();
        });
        QElapsedTimer clock;
        clock.start();
        u->sButton1Click();
        EXPECT_LT(clock.elapsed(), 300 + SlackMs);
        EXPECT_TRUE(enabledMeanwhile);
        EXPECT_FALSE(u->isVisible());
        EXPECT_TRUE(t.prompt.messages.empty());
        // The leading star and the Hidden flag also catch a partial file under a temporary name.
        EXPECT_EQ(QDir(companyDataFolder(*t.ctx)).entryList({"*Rendal_*"}, QDir::Files | QDir::Hidden), QStringList{});
        EXPECT_TRUE(t.system.started.isEmpty());
        EXPECT_FALSE(t.forms().Form1->Updateinstallieren1->isEnabled());
    }
}

// A hostile or broken update server: every request ends within its deadline
// with a message that says what happened; no installer is kept or started,
// and nothing is asked of a host that a redirect names unless it is secure.
enum class Stage { Check, Download };

// One bad answer, the request it replaces, and the complete message the user must get.
struct HostileAnswer {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique.
    const char *name;
    Stage stage;
    const char *path;
    test::LocalHttpServer::Answer answer;
    const char *message;  // %1: the refused redirect's target
};

using End = test::LocalHttpServer::End;
const char *const RedirectTarget = "/update/elsewhere";

// Builds the cases without a running server. The target of a redirect contains a port known only
// later, so "%1" stands for it in the answer and in the message.
std::vector<HostileAnswer> hostileAnswers()
{
    const char *version = "/update/RendalUpdateLog.txt";
    const char *notes = "/update/RendalUpdateInfoLog.txt";
    const char *setup = "/update/Rendal_Setup_1.0.0.19.exe";
    // Two cases turn on knowing the end. Cut short, these 200000 bytes arrive under an announced
    // length of 201000. Ended by closing, they are all there, but nothing tells the client so.
    // Both count as incomplete.
    const QByteArray installer(200000, 'x');
    const QByteArray endless(1000, '1');  // at one byte every 200 ms longer than any deadline here
    // Sizes are tested in two ways: 140 << 20 announces 146800640 bytes with one byte sent, so the
    // announcement alone must be refused, while 3 << 20 bytes come unannounced and must be stopped
    // while reading. qint64(2) << 30 is 2147483648, one more than a 32-bit int holds, hence the
    // cast. In the control character case each of the three becomes a question mark and the line
    // end is dropped. Its literal is split after \x9d because the escape would otherwise take in
    // the letters "abc" as hex digits.
    return {
        {"VersionOneByteAtATime", Stage::Check, version, {.body = endless, .trickleMs = 200}, TooLate},
        {"VersionNotFound", Stage::Check, version, {.status = 404, .body = "nicht da"}, "Internetverbindung vorhanden?? HTTP-Fehler: 404"},
        {"VersionLargerThanAVersion", Stage::Check, version, {.body = QByteArray(100000, '1'), .end = End::Closing},
         "Die Antwort des Update-Servers ist größer als erlaubt. Bitte versuchen Sie es später erneut."},
        {"VersionRedirectedElsewhere", Stage::Check, version, {.status = 302, .location = "%1"},
         "Der Update-Server leitet auf die Adresse \"%1\" weiter, die keine sichere (HTTPS-)Adresse ist. "
         "Bitte versuchen Sie es später erneut."},
        {"VersionWithControlCharacters", Stage::Check, version, {.body = "1\x1b[2J\x07\x9d" "abc\r\n"},
         "Die Versionsangabe des Update-Servers (\"1?[2J??abc\") ist nicht lesbar. Bitte versuchen Sie es später erneut."},
        {"NotesOf140MegabytesAnnounced", Stage::Check, notes, {.body = "x", .announced = 140 << 20},
         "Die Antwort des Update-Servers ist größer als erlaubt. Bitte versuchen Sie es später erneut."},
        {"NotesOf3MegabytesUnannounced", Stage::Check, notes, {.body = QByteArray(3 << 20, 'x'), .end = End::Closing},
         "Die Antwort des Update-Servers ist größer als erlaubt. Bitte versuchen Sie es später erneut."},
        {"InstallerEndedByClosingOnly", Stage::Download, setup, {.body = installer, .end = End::Closing}, Cut},
        {"InstallerCutShort", Stage::Download, setup, {.body = installer, .announced = installer.size() + 1000}, Cut},
        {"InstallerOneByteAtATime", Stage::Download, setup, {.body = installer, .trickleMs = 200},
         "Das Update konnte nicht vollständig geladen werden. Der Update-Server hat nicht rechtzeitig geantwortet. "
         "Bitte versuchen Sie es später erneut."},
        {"InstallerNotFound", Stage::Download, setup, {.status = 404, .body = "nicht da"},
         "Das Update konnte nicht geladen werden. HTTP-Fehler: 404"},
        {"InstallerLargerThanAnInstaller", Stage::Download, setup, {.body = "x", .announced = qint64(2) << 30},
         "Das Update konnte nicht vollständig geladen werden. Die Antwort des Update-Servers ist größer als erlaubt. "
         "Bitte versuchen Sie es später erneut."},
        {"InstallerRedirectedElsewhere", Stage::Download, setup, {.status = 302, .location = "%1"},
         "Das Update konnte nicht vollständig geladen werden. Der Update-Server leitet auf die Adresse \"%1\" weiter, "
         "die keine sichere (HTTPS-)Adresse ist. Bitte versuchen Sie es später erneut."},
    };
}

// Google Test finds this function by the argument's type and prints the name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const HostileAnswer &c, std::ostream *out)
{
    *out << c.name;
}

class HostileServer : public Update, public ::testing::WithParamInterface<HostileAnswer> {};

// Puts one bad answer in the place of a good one and runs the stage it belongs to. Whatever the
// case, the result is the same: one message within the time limit, no file left, nothing started,
// and no contact with the other host.
TEST_P(HostileServer, EndsInTimeWithItsMessageAndStartsNothing)
{
    const HostileAnswer &c = GetParam();
    // Another host: a name, not a loopback address, so plain http to it is refused.
    test::LocalHttpServer elsewhere;
    const QString target = QStringLiteral("http://localhost:%1%2").arg(elsewhere.port()).arg(RedirectTarget);
    // This host would give a usable answer, so the zero connections at the end can only come from
    // the refusal.
    elsewhere.answers[RedirectTarget] = {200, "10019", -1, false};
    offer("10019");
    // The parameter is constant and shared, so the target is filled into a copy.
    test::LocalHttpServer::Answer answer = c.answer;
    if (answer.location == "%1")
        answer.location = target.toLatin1();
    // Comes after offer(), because a case for the version file has to overwrite the good version;
    // the other cases need that version to get past the first request.
    server.answers[c.path] = answer;

    QElapsedTimer clock;
    if (c.stage == Stage::Check) {
        clock.start();
        runUpdateCheck(*t.ctx, "1.0.0.18", true);
        EXPECT_LT(clock.elapsed(), CheckDeadlineMs + SlackMs);
        // Holds for the release notes as well: if they cannot be read, the dialog does not open
        // although a newer version was found.
        EXPECT_TRUE(t.prompt.modalShown.empty());
    } else {
        t.prompt.onModal = [](QDialog *) { return 0; };
        runUpdateCheck(*t.ctx, "1.0.0.18", true);
        ASSERT_EQ(t.prompt.modalShown, std::vector<QString>{"OnlineUpdateForm"});
        u->show();
        // Started only now, so the time of the successful check does not count against the
        // download.
        clock.start();
        u->sButton1Click();
        EXPECT_LT(clock.elapsed(), DownloadDeadlineMs + SlackMs);
        // The user must still be able to leave the dialog, and the menu must not offer an
        // installer that was not kept.
        EXPECT_TRUE(u->sButton2->isEnabled());
        EXPECT_FALSE(t.forms().Form1->Updateinstallieren1->isEnabled());
    }
    const QString message = QString::fromUtf8(c.message);
    // arg() is used only where the marker occurs, since Qt warns about a text without one.
    EXPECT_EQ(t.prompt.texts(), QStringList{message.contains("%1") ? message.arg(target) : message});
    EXPECT_EQ(QDir(companyDataFolder(*t.ctx)).entryList({"*Rendal_*"}, QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_TRUE(t.system.started.isEmpty());
    EXPECT_EQ(elsewhere.connections, 0);
}

// Uses the names from the table in place of numbers, so a single case can be picked by name.
INSTANTIATE_TEST_SUITE_P(Answers, HostileServer, ::testing::ValuesIn(hostileAnswers()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Download, AnInstallerFileThatCannotBeCreatedLeavesTheDialogClosable)
{
    // A folder of that name makes creating the file fail without touching any access rights.
    QDir().mkpath(installer("1.0.0.19"));  // a folder in the installer's place
    u->sButton1Click();
    EXPECT_TRUE(t.prompt.lastText().contains("kann nicht angelegt werden")) << t.prompt.lastText().toStdString();
    EXPECT_TRUE(u->sButton2->isEnabled());
    EXPECT_FALSE(u->sButton1->isEnabled());
}

TEST_F(Update, UntickingTheSwitchWritesZeroAtOnce)
{
    // Set before show(), which is when the check box takes over the stored state.
    t.shared().project.updateOnStart = true;
    u->show();
    EXPECT_TRUE(u->sCheckBox1->isChecked());
    u->sCheckBox1->click();
    // Reads the file through a new IniFile while the dialog is still open: the value must be on
    // disk with the click, not only after closing.
    EXPECT_EQ(IniFile(machineSettingsFile(*t.ctx)).readString("Update", "OnStart"), "0");
    EXPECT_FALSE(t.shared().project.updateOnStart);
}

} // namespace

// A machine settings file that cannot be written is named once for a click
// on the switch. While the message is up the window system may show the
// dialog again (a spontaneous show): that is no new showing, and the switch
// stays as the user left it.
TEST_F(Update, ASwitchThatCannotBeWrittenIsNamedOnce)
{
    const QString file = machineSettingsFile(*t.ctx);
    // The file has to go first, because mkpath() cannot create a folder where a file of the same
    // name exists.
    QFile::remove(file);
    QDir().mkpath(file);  // a folder where the file should be
    t.shared().project.updateOnStart = true;
    u->show();
    // Whatever was reported up to here does not belong to the click.
    t.prompt.messages.clear();
    u->sCheckBox1->click();
    QShowEvent again;
    // Qt Test's helper sets the flag that marks an event as coming from the window system; a
    // QShowEvent made by a program does not have it.
    QSpontaneKeyEvent::setSpontaneous(&again);
    // sendEvent() would reset the flag, so the event goes to notify() directly.
    qApp->notify(u, &again);  // as the window system delivers it, spontaneous
    ASSERT_EQ(t.prompt.messages.size(), 1u) << t.prompt.texts().join("\n---\n").toStdString();
    EXPECT_EQ(t.prompt.lastText(),
              QStringLiteral("In %1 kann nicht geschrieben werden (an dieser Stelle steht ein Ordner statt einer Datei)").arg(file));
    EXPECT_FALSE(u->sCheckBox1->isChecked());
}
