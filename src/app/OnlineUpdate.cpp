/*
 * Asks the update server for a newer version, offers it in a dialog, downloads its installer and
 * starts it. runUpdateCheck fetches the version text and the release notes, compares the versions
 * and fills the dialog's fields before opening it. From then on the text of sEdit2 is the version
 * that names both the installer's address on the server and its local file. sButton1Click
 * downloads that file, and startInstaller runs it and closes the program. A file under that name
 * stands for a finished download, and FormShow chooses the dialog's state by it.
 */
#include "app/OnlineUpdate.h"

#include "context/AppContext.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "app/Hauptfenster.h"
#include "app/Settings.h"
#include "platform/Cp1252.h"
#include "platform/ui/Events.h"
#include "platform/Http.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/System.h"
#include "widgets/Factories.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace rendal {

namespace {

const QString OfferText = QStringLiteral("Es steht eine neuere Version von Rendal zum Download bereit:");
const QString NoConnection =
    QStringLiteral("Es besteht keine Verbindung zum Internet. Bitte überprüfen Sie die Verbindung.");
const QString RunQuestion = QStringLiteral(
    "Möchten Sie das Update ausführen? Rendal wird geschlossen und alle nicht gespeicherten Projektdaten gehen verloren.");

// Callers pass a path that begins with a slash. All slashes at the end of the configured base are
// cut first, so a base ending in "//" still gives exactly one slash before "update".
QUrl serverUrl(const AppContext &ctx, const QString &path)
{
    QString base = ctx.updateServer.baseUrl;
    while (base.endsWith('/'))
        base.chop(1);
    return QUrl(base + path);
}

// A text from the server as it may be shown: at most `limit` characters, each
// control character (a terminal escape, a bell, a line break) shown as "?".
QString printable(const QString &text, int limit)
{
    QString shown = text.left(limit);
    for (QChar &c : shown)
        if (!c.isPrint())
            c = QLatin1Char('?');
    return shown;
}

QString insecureMessage(const AppContext &ctx)
{
    return QStringLiteral("Die Adresse des Update-Servers \"%1\" ist keine sichere (HTTPS-)Adresse. "
                          "Es wird nichts heruntergeladen.")
        .arg(ctx.updateServer.baseUrl);
}

// Release notes written on Windows machines come as Windows-1252; others as UTF-8.
QString releaseNotesText(const QByteArray &bytes)
{
    return cp1252::decodeTextFile(bytes);
}

const QString HttpErrorText = QStringLiteral("Internetverbindung vorhanden?? HTTP-Fehler: ");
const QString TryLater = QStringLiteral(" Bitte versuchen Sie es später erneut.");

// What went wrong with a request that brought no usable answer, in one sentence.
QString failureReason(const HttpResult &r)
{
    // There is no default branch, so a compiler can warn when HttpFailure gains a value that has
    // no text here. The empty text after the switch serves only values outside the listed ones.
    switch (r.failure) {
    case HttpFailure::None:
        return HttpErrorText + QString::number(r.status);
    case HttpFailure::NoConnection:
        return QStringLiteral("Es besteht keine Verbindung zum Internet.");
    case HttpFailure::Timeout:
        return QStringLiteral("Der Update-Server hat nicht rechtzeitig geantwortet.");
    case HttpFailure::Incomplete:
        return QStringLiteral("Die Antwort des Update-Servers kam nicht vollständig an.");
    case HttpFailure::TooLarge:
        return QStringLiteral("Die Antwort des Update-Servers ist größer als erlaubt.");
    case HttpFailure::Certificate:
        return QStringLiteral("Das Zertifikat des Update-Servers wurde nicht anerkannt; die Verbindung wurde abgebrochen.");
    case HttpFailure::InsecureAddress:
        // The address comes from the server's redirect, so it passes through printable and is cut
        // at 200 characters. toDisplayString leaves out a password contained in the URL.
        return QStringLiteral("Der Update-Server leitet auf die Adresse \"%1\" weiter, die keine sichere (HTTPS-)Adresse ist.")
            .arg(printable(r.refusedUrl.toDisplayString(), 200));
    case HttpFailure::TooManyRedirects:
        return QStringLiteral("Der Update-Server leitet zu oft weiter.");
    case HttpFailure::Cancelled:
        return QStringLiteral("Der Vorgang wurde abgebrochen.");
    case HttpFailure::WriteFailed:
        return QStringLiteral("Die Datei konnte nicht geschrieben werden.");
    }
    return {};
}

// The update check's message for a failed request.
QString checkFailureText(const HttpResult &r)
{
    // An answered request gets the plain reason with its HTTP status. A missing connection gets
    // the longer text that asks the user to check it, and every other failure gets the advice to
    // try later appended.
    if (r.answered())
        return failureReason(r);
    if (r.failure == HttpFailure::NoConnection)
        return NoConnection;
    return failureReason(r) + TryLater;
}

// The server's version text as read: written on Windows machines, so Windows-1252.
QString bareVersion(const QByteArray &body)
{
    return cp1252::decode(body).trimmed();
}

} // namespace

// Requires exactly four parts between dots, each a decimal number that fits an int and is not
// negative. "1.0.0" fails on the number of parts and "1.0.0.x" on the conversion.
std::optional<Version> parseVersion(const QString &text)
{
    const QStringList parts = text.trimmed().split('.');
    if (parts.size() != 4)
        return std::nullopt;
    Version v{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        if (!ok || v[i] < 0)
            return std::nullopt;
    }
    return v;
}

std::optional<Version> parseServerVersion(const QString &text)
{
    // Four digits are the least that leave one for the build. With nine at most, the build has up
    // to six digits and fits an int. The pattern admits digits only, so a text that passes cannot
    // bring separators or dots into the file name and address later built from it.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{4,9}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    return parseVersion(updateVersionText(t));
}

QString updateVersionText(const QString &serverText)
{
    const QString t = serverText.trimmed();
    // Texts under four characters come back trimmed but otherwise unchanged, which keeps the
    // indexing below within the text.
    if (t.size() < 4)
        return t;
    return QStringLiteral("%1.%2.%3.%4").arg(t[0]).arg(t[1]).arg(t[2]).arg(t.mid(3));
}

QString installerFile(const AppContext &ctx, const QString &version)
{
    return companyDataFolder(ctx) + QStringLiteral("/Rendal_Update_") + version + QStringLiteral(".exe");
}

bool askToRunUpdate(AppContext &ctx)
{
    return ctx.prompt.message(RunQuestion, QString(), MsgIcon::Question, MsgButton::Yes | MsgButton::No) ==
           MsgButton::Yes;
}

void startInstaller(AppContext &ctx, const QString &version)
{
    const QString file = installerFile(ctx, version);
    // The file test comes first, so startProgram is tried only with an existing file. Either
    // failure returns before a window is closed or the exit flag is set.
    if (!QFileInfo(file).isFile() || !ctx.system.startProgram(file, {}, companyDataFolder(ctx))) {
        ctx.prompt.errorBox(QStringLiteral("Das Update \"%1\" konnte nicht gestartet werden. Rendal bleibt geöffnet.")
                                .arg(QDir::toNativeSeparators(file)));
        return;
    }
    // The program ends with the update dialog, without the exit question.
    ctx.forms.OnlineUpdateForm->close();
    // The flag has to be set before the main window is told to close, since it is what suppresses
    // the question about unsaved data. The user has already been warned of that loss by
    // askToRunUpdate.
    ctx.shared.project.closeWithoutAsking = true;
    ctx.forms.Form1->close();
}

// Runs the check step by step and returns at the first step that fails. The dialog opens only if
// the connection test, the version and the notes all succeeded and the offered version is higher
// than the installed one.
void runUpdateCheck(AppContext &ctx, const QString &ownVersion, bool fromMenu)
{
    // Messages sent through say appear only when the user started the check from the menu, so a
    // check at start-up passes over them silently.
    auto say = [&](const QString &text) {
        if (fromMenu)
            ctx.prompt.showMessage(text);
    };
    const std::optional<Version> own = parseVersion(ownVersion);
    if (!ctx.http) {
        say(NoConnection);
        return;
    }
    const QString versionPath = QStringLiteral("/update/RendalUpdateLog.txt");
    // The requests of the check share one base address, so testing one URL before the first
    // request covers them all.
    if (!isSecureAddress(serverUrl(ctx, versionPath))) {
        say(insecureMessage(ctx));
        return;
    }
    // The whole check has one deadline, so that a slow server holds the program no longer.
    const QDeadlineTimer deadline(ctx.updateServer.checkDeadlineMs);
    auto request = [&](const QString &path, qint64 maxBytes) {
        // Each request gets only what is left of the common deadline. If the limit were 10000 ms
        // and the first request took 4000, the second would get at most 6000. The remainder is
        // taken as 64 bits and kept from going below zero before it is narrowed to int.
        const int left = static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
        return ctx.http->get(serverUrl(ctx, path), HttpLimits{ctx.updateServer.requestTimeoutMs, left, maxBytes});
    };
    // An HTTP error status is shown at start-up too, as the server's answer it is;
    // a request that brought no answer is named from the menu only.
    auto fetch = [&](const QString &path, qint64 maxBytes) -> std::optional<QByteArray> {
        // Returns the body on success. Otherwise the failure has already been reported, or
        // deliberately passed over, when the empty result comes back, so callers just return.
        const HttpResult r = request(path, maxBytes);
        if (r.ok())
            return r.body;
        if (r.answered())
            ctx.prompt.showMessage(checkFailureText(r));
        else
            say(checkFailureText(r));
        return std::nullopt;
    };
    // The first request only tests the connection.
    if (!fetch(versionPath, ctx.updateServer.versionMaxBytes))
        return;
    const std::optional<QByteArray> versionBody = fetch(versionPath, ctx.updateServer.versionMaxBytes);
    if (!versionBody)
        return;
    // The notes are fetched before the versions are compared, so a failure here ends the check
    // whichever version is offered.
    const std::optional<QByteArray> notes =
        fetch(QStringLiteral("/update/RendalUpdateInfoLog.txt"), ctx.updateServer.notesMaxBytes);
    if (!notes)
        return;

    const QString serverText = bareVersion(*versionBody);
    const std::optional<Version> offered = parseServerVersion(serverText);
    if (!offered || !own) {
        // The raw server text is quoted, cut to 40 characters, because the answer may be something
        // quite different, such as an HTML page.
        say(QStringLiteral("Die Versionsangabe des Update-Servers (\"%1\") ist nicht lesbar. "
                           "Bitte versuchen Sie es später erneut.")
                .arg(printable(serverText, 40)));
        return;
    }
    if (!(*own < *offered)) {
        say(QStringLiteral("Kein Update für Rendal vorhanden"));
        return;
    }
    // The fields must be filled before the dialog is shown, because FormShow looks for a
    // downloaded installer by the text of sEdit2.
    TOnlineUpdateForm *form = ctx.forms.OnlineUpdateForm;
    form->sEdit1->setText(ownVersion);
    form->sEdit2->setText(updateVersionText(serverText));
    form->Memo1->setPlainText(releaseNotesText(*notes));
    form->showModalForm();
}

void UpdateCheckOnStart(AppContext &ctx)
{
    if (ctx.shared.project.updateOnStart)
        runUpdateCheck(ctx, QStringLiteral(RENDAL_VERSION), false);
}

TOnlineUpdateForm::TOnlineUpdateForm(AppContext &ctx)
    : FormBase(ctx, "OnlineUpdateForm", QStringLiteral("Rendal Online-Update"))
{
    auto *layout = new QVBoxLayout(this);
    Label1 = named(new QLabel(OfferText), "Label1");
    Label1->setWordWrap(true);
    layout->addWidget(Label1);
    auto *form = new QFormLayout;
    auto readOnly = [&](const char *name, const char *label) {
        QLineEdit *e = labelledEdit(form, name, QString::fromUtf8(label));
        e->setReadOnly(true);
        return e;
    };
    sEdit1 = readOnly("sEdit1", "Installierte Version:");
    sEdit2 = readOnly("sEdit2", "Update Version:");
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Update Infos:")));
    Memo1 = named(new QPlainTextEdit, "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setMinimumSize(420, 160);
    layout->addWidget(Memo1);
    Progressbar2 = named(new QProgressBar, "Progressbar2");
    Progressbar2->setRange(0, 100);
    Progressbar2->setValue(100);
    Progressbar2->setFormat(QStringLiteral("%p% des Updates geladen"));
    Progressbar2->setTextVisible(false);
    layout->addWidget(Progressbar2);
    sCheckBox1 = named(new QCheckBox(QStringLiteral("Bei jedem Start von Rendal auf Updates prüfen")), "sCheckBox1");
    layout->addWidget(sCheckBox1);
    auto *buttons = new QHBoxLayout;
    sButton1 = named(new QPushButton(QStringLiteral("Download und Update ausführen")), "sButton1");
    sButton2 = named(new QPushButton(QStringLiteral("Abbrechen")), "sButton2");
    // Return closes the dialog ("Abbrechen", later "Fertig"); only a press starts the download.
    sButton2->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(sButton1);
    buttons->addWidget(sButton2);
    layout->addLayout(buttons);

    onPress(sButton1, ctx.prompt, [this] { sButton1Click(); });
    onPress(sButton2, ctx.prompt, [this] { sButton2Click(); });
    onClick(sCheckBox1, ctx.prompt, [this] { sCheckBox1Click(); });
}

// FormShow is run through runHandler with the prompt, not called directly, in the same way that
// the button handlers receive the prompt when they are connected.
void TOnlineUpdateForm::opening()
{
    runHandler(ctx.prompt, [this] { FormShow(); });
}

// Switches sButton2 between its two roles, "Fertig" after a complete download and "Abbrechen"
// otherwise. Both close the dialog, so only the text and icon differ.
void TOnlineUpdateForm::setFinished(bool finished)
{
    sButton2->setText(finished ? QStringLiteral("Fertig") : QStringLiteral("Abbrechen"));
    sButton2->setIcon(style()->standardIcon(finished ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton));
    sButton2->setEnabled(true);
}

// Sets the dialog up anew at each opening, since the same form object is used again and may still
// show the state of an earlier download.
void TOnlineUpdateForm::FormShow()
{
    const bool downloaded = QFileInfo(installerFile(ctx, sEdit2->text())).isFile();
    if (downloaded) {
        sButton1->setEnabled(false);
        setFinished(true);
        Label1->setText(QStringLiteral("Installieren Sie das Update über den Menüpunkt \"Hilfe->Update installieren\""));
        Progressbar2->setRange(0, 100);
        Progressbar2->setValue(100);
        Progressbar2->setTextVisible(true);
    } else {
        setFinished(false);
        Progressbar2->setRange(0, 100);
        Progressbar2->setValue(100);
        Progressbar2->setTextVisible(false);
        Label1->setText(OfferText);
    }
    // The menu item for installing is usable only while the installer of the version shown here
    // exists on disk.
    ctx.forms.Form1->Updateinstallieren1->setEnabled(downloaded);
    sCheckBox1->setChecked(ctx.shared.project.updateOnStart);
}

// Prepares the bar for a transfer counted in bytes. QProgressBar works with int, so a length above
// INT_MAX is capped; a range of 0 to 0 makes it show a busy state.
void TOnlineUpdateForm::IdHTTP1WorkBegin(qint64 expected)
{
    Progressbar2->setTextVisible(true);
    Progressbar2->setMinimum(0);
    // Without an announced length the bar runs without an end until the transfer ends.
    Progressbar2->setMaximum(expected > 0 ? static_cast<int>(std::min<qint64>(expected, INT_MAX)) : 0);
    Progressbar2->setValue(0);
}

void TOnlineUpdateForm::IdHTTP1Work(qint64 received)
{
    // With an unknown length the maximum is 0 and there is no value to set. Otherwise the count is
    // capped like the maximum, so a file above INT_MAX bytes holds the bar at full until it ends.
    if (Progressbar2->maximum() > 0)
        Progressbar2->setValue(static_cast<int>(std::min<qint64>(received, Progressbar2->maximum())));
    Progressbar2->repaint();
}

// Downloads the installer of the version in sEdit2 and then offers to run it. While the transfer
// runs, reject can cancel it; download then returns with Cancelled, and this method tidies up
// without a message.
void TOnlineUpdateForm::sButton1Click()
{
    // "Abbrechen" stays enabled: it ends the download.
    sButton1->setEnabled(false);
    // The version is read once, so the address, the target file and the later start refer to the
    // same one.
    const QString version = sEdit2->text();
    const QString target = installerFile(ctx, version);
    const QUrl url = serverUrl(ctx, QStringLiteral("/update/Rendal_Setup_") + version + QStringLiteral(".exe"));
    if (!isSecureAddress(url)) {
        ctx.prompt.errorBox(insecureMessage(ctx));
        setFinished(false);
        return;
    }
    // The transfer goes into a temporary file beside the installer, which takes
    // the installer's name only once the whole file has come.
    QDir().mkpath(companyDataFolder(ctx));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        ctx.prompt.errorBox(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden. Das Update wurde nicht geladen.")
                                .arg(QDir::toNativeSeparators(target)));
        setFinished(false);
        return;
    }
    // The installer of the currently installed version is no longer needed. It is removed only
    // after the new file could be opened, and never when both versions give the same path, as that
    // would delete the target.
    const QString old = installerFile(ctx, sEdit1->text());
    if (old != target && QFileInfo(old).isFile())
        QFile::remove(old);

    // IdHTTP1WorkBegin sets the bar back to zero, so it must run only on the first progress
    // report, which is also where the total first becomes known.
    bool begun = false;
    const UpdateServer &server = ctx.updateServer;
    HttpResult r;
    // Preset for the case that ctx.http is null: no download takes place and the code below
    // reports a missing connection.
    r.failure = HttpFailure::NoConnection;
    if (ctx.http) {
        downloading_ = true;
        r = ctx.http->download(url, file,
                               HttpLimits{server.downloadPauseMs, server.downloadDeadlineMs, server.installerMaxBytes},
                               [&](qint64 received, qint64 total) {
                                   if (!begun) {
                                       begun = true;
                                       IdHTTP1WorkBegin(total);
                                   }
                                   IdHTTP1Work(received);
                               });
        downloading_ = false;
    }
    // The order matters: commit gives the file its final name and is reached only if the transfer
    // succeeded. After any failure cancelWriting discards the temporary file, so a partial
    // installer never appears under the name FormShow looks for.
    if (!r.ok() || !file.commit()) {
        file.cancelWriting();
        // The range is restored because the transfer may have left it in bytes or in the busy
        // state of 0 to 0.
        Progressbar2->setRange(0, 100);
        Progressbar2->setValue(0);
        setFinished(false);
        // Ended by "Abbrechen" or by closing the dialog: the user knows.
        if (r.failure == HttpFailure::Cancelled)
            return;
        HttpResult why = r;
        // A successful transfer can get here only through a failed commit, so the cause is changed
        // to a write failure. Otherwise the message would blame the server.
        if (r.ok())  // the file could not take the last of it
            why.failure = HttpFailure::WriteFailed;
        ctx.prompt.errorBox(why.answered()
                                ? QStringLiteral("Das Update konnte nicht geladen werden. HTTP-Fehler: %1").arg(r.status)
                                : QStringLiteral("Das Update konnte nicht vollständig geladen werden. ") +
                                      failureReason(why) + TryLater);
        return;
    }
    Progressbar2->setRange(0, 100);
    Progressbar2->setValue(100);
    setFinished(true);
    // If the user declines, the installer stays on disk and the menu item is enabled so that it
    // can be started later.
    if (askToRunUpdate(ctx))
        startInstaller(ctx, version);
    else
        ctx.forms.Form1->Updateinstallieren1->setEnabled(true);
}

// The flag is set only around the download call, so closing the dialog at other times does not
// cancel unrelated requests. The cancel comes before the base class closes the dialog.
void TOnlineUpdateForm::reject()
{
    // Closing the dialog in any way while the installer comes ends the download.
    if (downloading_ && ctx.http)
        ctx.http->cancel();
    FormBase::reject();
}

void TOnlineUpdateForm::sButton2Click()
{
    close();
}

void TOnlineUpdateForm::sCheckBox1Click()
{
    IniFile ini(machineSettingsFile(ctx));
    // A damaged file is replaced only by saving the settings; the choice holds for this run.
    if (!ini.damaged())
        ini.writeBool(QStringLiteral("Update"), QStringLiteral("OnStart"), sCheckBox1->isChecked());
    ctx.shared.project.updateOnStart = sCheckBox1->isChecked();
}

} // namespace rendal
