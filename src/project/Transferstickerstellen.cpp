/*
 * Lets the user pick up to ten project files and a target volume, and exports the files into the
 * transfer folder there. Button1Click() gathers the input and checks the places on the window's
 * side, then hands the slow steps to runTransfer(): ask about old data, take the turn, clear, make
 * the subfolders, export. The work reports through a shared Outcome, which the window reads only
 * when the run was not let go. The window closes with accept() after an export has returned its
 * result; a refusal or a declined question leaves it open for another try.
 */
#include "project/Transferstickerstellen.h"

#include "context/AppContext.h"
#include "widgets/FileControls.h"
#include "widgets/Checklist.h"
#include "platform/ui/Events.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "project/TransferWidgets.h"
#include "state/Paths.h"
#include "state/ProjectState.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace rendal {

TTransfersdiskerstellenForm::TTransfersdiskerstellenForm(AppContext &ctx)
    : FormBase(ctx, "TransfersdiskerstellenForm", QStringLiteral("Transferstick erstellen..."))
{
    setWindowFlag(Qt::Tool);
    auto *header = new QLabel(QStringLiteral("Transferstick zum Übertragen auf weiteren Arbeitsplatz"));
    Panel7 = named(headerPanel(header), "Panel7");
    Label1 = named(new QLabel(QStringLiteral("Ziel USB-Stick auswählen:")), "Label1");
    // true leaves volumes that cannot be written to out of the list, as the export has to write
    // there.
    JvDriveCombo1 = named(new VolumeCombo(ctx.system, ctx.prompt, true), "JvDriveCombo1");
    JvDriveCombo1->setToolTip(QStringLiteral("Wählen Sie hier den Ziel-USB-Stick aus."));
    Label1->setBuddy(JvDriveCombo1);
    Label2 = named(new QLabel(QStringLiteral("Zu transferierende Projektdateien auswählen-")), "Label2");

    // Pointers to the members, so that one loop can create the edits and store each in its own
    // member. The order has to match the object names given below and fileEdits().
    FileNameEdit **places[] = {&AdvFileNameEdit1, &JvFilenameEdit1, &JvFilenameEdit2, &JvFilenameEdit3, &JvFilenameEdit4,
                              &JvFilenameEdit5, &JvFilenameEdit6, &JvFilenameEdit7, &JvFilenameEdit8, &JvFilenameEdit9};
    auto *files = new QVBoxLayout;
    files->setSpacing(3);
    for (int i = 0; i < 10; ++i) {
        auto *e = new FileNameEdit(ctx.prompt, QStringLiteral("Projektdatei auswählen..."),
                                   QStringLiteral("Halvik Dateien|*.vrx"));
        // The first edit has a name of its own, and from then on index and number agree: i = 3
        // gives "JvFilenameEdit3", which is also places[3].
        e->setObjectName(i == 0 ? QStringLiteral("AdvFileNameEdit1") : QStringLiteral("JvFilenameEdit%1").arg(i));
        e->edit->setToolTip(QStringLiteral(
            "Öffnen Sie hier die Halvik Datei die Sie auf einem weiteren Arbeistplatz übertragen möchten."));
        onChange(e->edit, ctx.prompt, [this] { AdvFileNameEdit1Change(); });
        *places[i] = e;
        files->addWidget(e);
    }

    Button1 = named(new QPushButton(QStringLiteral("Transferstick erstellen")), "Button1");
    Button1->setToolTip(QStringLiteral("Zum Übertragen der ausgewählten Projekt Halvik Datei hier klicken"));
    // Stays off until AdvFileNameEdit1Change() finds a file name in one of the edits.
    Button1->setEnabled(false);
    Button1->setDefault(true);
    Button2 = named(new QPushButton(QStringLiteral("Abbrechen")), "Button2");
    Button2->setToolTip(QStringLiteral("Zum Abbrechen hier klicken"));
    onPress(Button1, ctx.prompt, [this] { Button1Click(); });
    onPress(Button2, ctx.prompt, [this] { Button2Click(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *body = new QVBoxLayout;
    body->addWidget(Label1);
    body->addWidget(JvDriveCombo1);
    body->addSpacing(6);
    body->addWidget(Label2);
    body->addLayout(files);
    body->addSpacing(6);
    body->addLayout(buttons);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(Panel7);
    auto *inner = new QWidget;
    inner->setLayout(body);
    main->addWidget(inner);
    setMinimumWidth(520);
}

// The order matters beyond display: Button1Click() collects the files in it, and the message after
// a run was let go speaks of the projects chosen after the one in hand.
QList<FileNameEdit *> TTransfersdiskerstellenForm::fileEdits() const
{
    return {AdvFileNameEdit1, JvFilenameEdit1, JvFilenameEdit2, JvFilenameEdit3, JvFilenameEdit4,
            JvFilenameEdit5, JvFilenameEdit6, JvFilenameEdit7, JvFilenameEdit8, JvFilenameEdit9};
}

void TTransfersdiskerstellenForm::opening()
{
    // The constructor leaves the list with the folder entry alone, so the volumes have to be asked
    // for here.
    JvDriveCombo1->refresh();
}

// Shared by the ten edits. It looks at all of them, not just the one that changed, so clearing one
// edit keeps the button on while another still holds a name.
void TTransfersdiskerstellenForm::AdvFileNameEdit1Change()
{
    bool any = false;
    for (const FileNameEdit *e : fileEdits())
        any = any || !e->text().isEmpty();
    Button1->setEnabled(any);
}

void TTransfersdiskerstellenForm::Button1Click()
{
    // Empty edits are skipped, so gaps between filled ones do no harm. A file named in two edits
    // is passed on twice.
    QStringList files;
    for (const FileNameEdit *e : fileEdits())
        if (!e->text().isEmpty())
            files << e->text();
    Volume volume;
    if (!JvDriveCombo1->chosen(volume)) {
        ctx.prompt.message(QStringLiteral("Bitte wählen Sie den Ziel-USB-Stick aus."), QString(), MsgIcon::Warning,
                           MsgButton::Ok);
        return;
    }
    const QString name = volume.shownName();
    // This path serves as the key of the turn too: transferStillHeld(), runTransfer() and
    // TransferTurn are given the same string.
    const QString transfer = QDir(volume.mountPoint).filePath(TransferFolderName);
    const QString photoRoot = ctx.shared.paths.photoRoot;
    // A transfer this program let go while the stick did not answer still
    // holds its turn: nothing starts beside it.
    if (transferStillHeld(transfer)) {
        ctx.prompt.message(stillRunningText(QStringLiteral("auf den Datenträger %1").arg(name)), QString(),
                           MsgIcon::Warning, MsgButton::Ok);
        return;
    }
    // Every place the export reads or writes is looked at before its first
    // step: the stick (its turn, the old data, the copies), the photo root
    // and the project files' folders.
    QList<Place> places{{places::Volume, transfer, volume.mountPoint}, Place::folder(places::PhotoRoot, photoRoot)};
    // The name before "::" is looked up among namespaces and types only, so places::ProjectFile
    // still means the namespace although the local list is called places as well.
    for (const QString &file : std::as_const(files))
        places << Place::fileIn(places::ProjectFile, file);
    if (const auto dead = firstNotAnswering(places)) {
        ctx.prompt.message(notStartedText(*dead, QStringLiteral("Es wurde kein Projekt übertragen.")), QString(),
                           MsgIcon::Warning, MsgButton::Ok);
        return;
    }
    // What the run found, kept apart from this window: where the window lets
    // the run go, its thread may end after the window has gone.
    struct Outcome {
        QString refused;  // the run did not start: why
        MsgIcon icon = MsgIcon::Error;
        bool declined = false;  // the user kept the stick's data
        ExportResult result;
    };
    // Shared ownership keeps the result alive for whichever side ends last, the window or the
    // run's thread.
    const auto outcome = std::make_shared<Outcome>();
    // Copied out here because the work must not reach through `this`: the form may be gone while
    // the thread still runs. The work captures plain copies, the shared outcome and the prompt's
    // address, nothing of the form itself.
    const auto lockWait = ctx.shared.project.lockWait;
    Prompt *prompt = &ctx.prompt;
    const QString mountPoint = volume.mountPoint;
    const TransferEnd end = runTransfer(
        this, windowTitle(), places, transfer, ctx.shared.project.fileSeam,
        [outcome, files, photoRoot, transfer, name, mountPoint, lockWait, prompt](const TransferProgress &progress,
                                                                                 const project::FileSeam &seam) {
            // The stick is looked at here, apart from the window: it may stop answering.
            if (!QFileInfo(mountPoint).isDir()) {
                outcome->refused = QStringLiteral("Der Datenträger %1 ist nicht mehr verfügbar.").arg(name);
                return;
            }
            // exists() follows links and is false for one that leads nowhere, so the link test is
            // needed to notice a dangling entry that would stand in the new folder's way.
            const QFileInfo existing(transfer);
            const bool clear = existing.exists() || existing.isSymLink();
            // The work runs off the user-interface thread, so the question is sent to the window
            // and its answer awaited here. It is asked only when there is something to delete; an
            // answer other than Yes ends the run with the stick unchanged.
            if (clear && HeldRun::current()->onWindow([prompt] {
                    return prompt->message(QStringLiteral("Es sind bereits Rendal Transferdaten auf dem Datenträger. "
                                                          "Diese müssen vor dem erneuten Erstellen eines "
                                                          "Transferdatenträger gelöscht werden. Daten löschen?"),
                                           QString(), MsgIcon::Warning, MsgButton::Yes | MsgButton::No);
                }) != MsgButton::Yes) {
                outcome->declined = true;
                return;
            }
            // Taken after the question, never while it waits, and held by the
            // run to its end: no other program writes to or clears this
            // stick's transfer data meanwhile.
            const TransferTurn turn(transfer, lockWait);
            if (turn.busy()) {
                // The holder may be unknown. Then "%2" becomes empty and the sentence simply ends
                // after "Projekte".
                const QString holder = turn.holder();
                outcome->icon = MsgIcon::Warning;
                outcome->refused =
                    QStringLiteral("Auf den Datenträger %1 überträgt gerade ein anderes Programm Projekte%2. Es wurde "
                                   "nichts geändert. Bitte versuchen Sie es erneut, wenn es fertig ist.")
                        .arg(name, holder.isEmpty() ? QString() : QStringLiteral(": Die Sperre hält ") + holder);
                return;
            }
            // Neither busy nor held means that no lock could be had. Waiting longer would not
            // help, so the text gives the turn's reason instead of asking for another try.
            if (!turn.held()) {
                outcome->refused =
                    QStringLiteral("Auf den Datenträger %1 kann nicht übertragen werden: Es lässt sich nicht "
                                   "sicherstellen, dass nicht zugleich ein anderes Programm auf ihn überträgt. "
                                   "%2 Es wurde nichts geändert.")
                        .arg(name, turn.reason());
                return;
            }
            QString reason;
            // The order within the condition counts: without old data nothing is touched, the seam
            // is asked before the deletion, and deleteDir() runs only if the seam returned an
            // empty reason. Whichever of the two refuses leaves its text in `reason` for the
            // message.
            if (clear && (!(reason = seam(transfer)).isEmpty() || !deleteDir(transfer, &reason))) {
                outcome->refused = QStringLiteral("Die Rendal Transferdaten auf dem Datenträger %1 konnten nicht "
                                                  "gelöscht werden: %2.")
                                       .arg(name, reason);
                return;
            }
            // Both subfolders are made before the export starts, each behind its own question to
            // the seam. If "Projekte" fails, the run ends with "Fotos" already made and no project
            // copied.
            for (const char *sub : {"Fotos", "Projekte"}) {
                const QString folder = QDir(transfer).filePath(QString::fromLatin1(sub));
                if (!(reason = seam(folder)).isEmpty() || !makeFolder(folder, &reason)) {
                    outcome->refused = QStringLiteral("Auf dem Datenträger %1 konnte der Ordner \"%2\" nicht angelegt "
                                                      "werden: %3.")
                                           .arg(name, QDir::toNativeSeparators(folder), reason);
                    return;
                }
            }
            // The export gets the turn already held here rather than having to obtain one for the
            // same stick. The turn is a local of the work, so it is released when the work
            // returns, after the export.
            outcome->result = exportProjects(files, photoRoot, transfer, progress, lockWait, seam, &turn);
        });
    // This has to come before outcome is read: the run's thread may still be writing to it. The
    // message is built from what runTransfer() returned. An empty project name means that none was
    // in hand yet.
    if (end.letGo) {
        ctx.prompt.message(letGoText(end.waitedOn, QStringLiteral("beim nächsten Übertragen auf diesen "
                                                                      "Datenträger"),
                                         end.project.isEmpty()
                                             ? QStringLiteral("Es wurde kein Projekt übertragen.")
                                             : QStringLiteral("Das Projekt \"%1\" und die nach ihm gewählten wurden "
                                                              "nicht übertragen.")
                                                   .arg(end.project)),
                           QString(), MsgIcon::Warning, MsgButton::Ok);
        return;
    }
    // The user has just answered No, so no further message follows.
    if (outcome->declined)
        return;
    if (!outcome->refused.isEmpty()) {
        // The icon is Error unless the work lowered it to Warning, which it does when another
        // program holds the turn, since that passes by itself.
        ctx.prompt.message(outcome->refused, QString(), outcome->icon, MsgButton::Ok);
        return;
    }
    const ExportResult &result = outcome->result;
    // Only a count of 1 takes the singular; 0 gives "Es wurden 0 Projekte". The count is filled in
    // before the name, so a "%1" within a volume's name cannot be taken for its placeholder.
    const QString text = (result.count == 1 ? QStringLiteral("Es wurde 1 Projekt auf Laufwerk %1 übertragen.").arg(name)
                                            : QStringLiteral("Es wurden %1 Projekte auf Laufwerk %2 übertragen.")
                                                  .arg(result.count)
                                                  .arg(name))
                         + listedBelow(QStringLiteral("Nicht übertragen:"), result.notTransferred)
                         + listedBelow(QStringLiteral("Auf dem Datenträger belassen:"), result.leftAlone);
    // One entry in either list is enough for the warning icon, even if other projects were
    // transferred.
    const bool clean = result.notTransferred.isEmpty() && result.leftAlone.isEmpty();
    ctx.prompt.message(text, QString(), clean ? MsgIcon::None : MsgIcon::Warning, MsgButton::Ok);
    accept();
}

void TTransfersdiskerstellenForm::Button2Click()
{
    reject();
}

} // namespace rendal
