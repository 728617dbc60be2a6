/*
 * Reads projects from a transfer stick into a chosen target folder, with their photos going to the
 * photo root. Button1Click() settles the target path and checks the places while the window waits,
 * then leaves the folder checks and the import to the work given to runTransfer(). The work makes
 * the photo root before it compares it with the target, and makes the target last. Its findings
 * come back in a shared Outcome, which is read only if the run was not let go. A refusal keeps the
 * window open; a finished import closes it.
 */
#include "project/Transfersticklesen.h"

#include "context/AppContext.h"
#include "widgets/FileControls.h"
#include "widgets/Checklist.h"
#include "platform/ui/Events.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "project/TransferWidgets.h"
#include "state/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace rendal {

TTransferdisklesenForm::TTransferdisklesenForm(AppContext &ctx)
    : FormBase(ctx, "TransferdisklesenForm", QStringLiteral("Transferstick lesen ..."))
{
    setWindowFlag(Qt::Tool);
    auto *header = new QLabel(QStringLiteral("Transferdaten von USB-Stick lesen"));
    Panel7 = named(headerPanel(header), "Panel7");
    Label1 = named(new QLabel(QStringLiteral("USB-Stick mit Halvik Transferdaten auswählen:")), "Label1");
    // false lists read-only volumes as well, since the import only has to read from the stick.
    JvDriveCombo1 = named(new VolumeCombo(ctx.system, ctx.prompt, false), "JvDriveCombo1");
    JvDriveCombo1->setToolTip(QStringLiteral("Wählen Sie bitte hier den USB-Stick mit den Halvik Daten aus!"));
    Label1->setBuddy(JvDriveCombo1);
    Label2 = named(new QLabel(QStringLiteral("Zielordner für die Projektdatei(en) auswählen: ")), "Label2");
    AdvDirectoryEdit1 =
        named(new DirectoryEdit(ctx.prompt, QStringLiteral("Bitte wählen Sie das Zielverzeichnis")), "AdvDirectoryEdit1");
    AdvDirectoryEdit1->edit->setToolTip(QStringLiteral(
        "Wählen Sie hier bitte den Zielordner in dem die Halvik Projektdateien gespeichert wrden sollen."));
    Label2->setBuddy(AdvDirectoryEdit1->edit);
    onChange(AdvDirectoryEdit1->edit, ctx.prompt, [this] { AdvDirectoryEdit1Change(); });

    Button1 = named(new QPushButton(QStringLiteral("Transferstick lesen")), "Button1");
    Button1->setToolTip(QStringLiteral("Zum Lesen der Projekt Halvik Datei hier klicken"));
    // Stays off until AdvDirectoryEdit1Change() sees text in the target edit. The stick is not
    // part of that test, so Button1Click() has to check it.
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
    body->addWidget(AdvDirectoryEdit1);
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

void TTransferdisklesenForm::opening()
{
    JvDriveCombo1->refresh();
}

void TTransferdisklesenForm::AdvDirectoryEdit1Change()
{
    Button1->setEnabled(!AdvDirectoryEdit1->text().isEmpty());
}

void TTransferdisklesenForm::Button1Click()
{
    // For refusals shown as errors. It returns nothing, so the handler can show the text and leave
    // in one statement.
    auto refuse = [this](const QString &text) {
        ctx.prompt.message(text, QString(), MsgIcon::Error, MsgButton::Ok);
    };
    // One spelling per folder: " /daten/Projekte/ " becomes "/daten/Projekte". The result is also
    // the key under which a run that was let go is looked up, so runTransfer() below must be given
    // this same string.
    const QString target = QDir::cleanPath(AdvDirectoryEdit1->text().trimmed());
    Volume volume;
    if (!JvDriveCombo1->chosen(volume))
        return refuse(QStringLiteral("Bitte wählen Sie den USB-Stick mit den Transferdaten aus."));
    const QString name = volume.shownName();
    const QString transfer = QDir(volume.mountPoint).filePath(TransferFolderName);
    const QString photoRoot = ctx.shared.paths.photoRoot;
    const QString shownTarget = QDir::toNativeSeparators(target);
    // A read this program let go while a place did not answer still holds
    // the target folder's turn: nothing starts beside it.
    if (transferStillHeld(target)) {
        ctx.prompt.message(stillRunningText(QStringLiteral("in den Zielordner \"%1\"").arg(shownTarget)), QString(),
                           MsgIcon::Warning, MsgButton::Ok);
        return;
    }
    // Every place the import reads or writes is looked at before its first
    // step: the stick, the photo root and the target folder.
    const QList<Place> places{{places::Volume, transfer, volume.mountPoint},
                              Place::folder(places::PhotoRoot, photoRoot), Place::folder(places::ImportTarget, target)};
    // Stops before a run is started, so a silent server is reported with nothing made or changed.
    if (const auto dead = firstNotAnswering(places)) {
        ctx.prompt.message(notStartedText(*dead, QStringLiteral("Es wurde nichts gelesen.")), QString(),
                           MsgIcon::Warning, MsgButton::Ok);
        return;
    }
    // What the run found, kept apart from this window: where the window lets
    // the run go, its thread may end after the window has gone.
    struct Outcome {
        QString refused;  // the run did not start: why
        ImportResult result;
    };
    // The work holds its own reference, so it can still store its result after this function has
    // returned.
    const auto outcome = std::make_shared<Outcome>();
    // The run is kept under the target folder, not the stick: a second read into the same target
    // is refused even if it comes from another stick. The work captures copies and no `this`, as
    // it may outlive the form.
    const TransferEnd end = runTransfer(
        this, windowTitle(), places, target, ctx.shared.project.fileSeam,
        [outcome, transfer, photoRoot, target, name](const TransferProgress &progress, const project::FileSeam &seam) {
            // The stick, the photo root and the target are looked at here, apart
            // from the window: any of them may stop answering.
            if (!QFileInfo(transfer).isDir()) {
                // This test comes first, so a stick without transfer data leads to no folder being
                // made.
                outcome->refused = QStringLiteral("Auf dem Datenträger %1 sind keine Rendal Transferdaten (Ordner "
                                                  "\"%2\") vorhanden.")
                                       .arg(name, TransferFolderName);
                return;
            }
            QString reason;
            // Needed before the comparison below, because canonicalFilePath() is empty for a path
            // that does not exist.
            if (!makeFolder(photoRoot, &reason)) {
                outcome->refused = QStringLiteral("Der Fotoordner \"%1\" konnte nicht angelegt werden: %2.")
                                       .arg(QDir::toNativeSeparators(photoRoot), reason);
                return;
            }
            // Comparing resolved paths catches a target that reaches the photo root through a
            // link: with the root at "/srv/Fotos" and the target a link to it, both give
            // "/srv/Fotos". A target that does not exist yet gives an empty path and cannot be the
            // photo root, which exists by now.
            const QString canonicalTarget = QFileInfo(target).canonicalFilePath();
            if (!canonicalTarget.isEmpty() && canonicalTarget == QFileInfo(photoRoot).canonicalFilePath()) {
                outcome->refused = QStringLiteral("Der Ordner \"%1\" ist der Fotoordner. Dort können eine Projektdatei "
                                                  "und ihr gleichnamiger Projektordner nicht nebeneinander stehen. "
                                                  "Bitte wählen Sie einen anderen Zielordner.")
                                       .arg(QDir::toNativeSeparators(target));
                return;
            }
            // Made only after the comparison, so a refused target is not touched.
            if (!makeFolder(target, &reason)) {
                outcome->refused = QStringLiteral("Der Zielordner \"%1\" konnte nicht angelegt werden: %2.")
                                       .arg(QDir::toNativeSeparators(target), reason);
                return;
            }
            outcome->result = importTransfer(transfer, photoRoot, target, progress, seam);
        });
    // As the thread may still be at work, outcome is left alone here and the text relies on `end`.
    // The window stays open, but a new read into this target is turned away until that thread has
    // ended.
    if (end.letGo) {
        ctx.prompt.message(
            letGoText(end.waitedOn,
                          QStringLiteral("beim nächsten Lesen eines Transfersticks in diesen Fotoordner und Zielordner"),
                          end.project.isEmpty() ? QStringLiteral("Es wurde kein Projekt gelesen.")
                                                : QStringLiteral("Das Projekt \"%1\" und die folgenden wurden nicht "
                                                                 "gelesen.")
                                                      .arg(end.project)),
            QString(), MsgIcon::Warning, MsgButton::Ok);
        return;
    }
    if (!outcome->refused.isEmpty())
        return refuse(outcome->refused);
    const ImportResult &result = outcome->result;
    // The heading depends on whether at least one project was read; the lists below it explain the
    // rest.
    const QString head = result.read > 0
                             ? QStringLiteral("Transferdisk gelesen.")
                             : QStringLiteral("Vom Datenträger %1 wurde nichts gelesen.").arg(name);
    const QString text = head + listedBelow(QStringLiteral("Unter neuem Namen gelesen:"), result.renamed)
                         + listedBelow(QStringLiteral("Nicht gelesen:"), result.notRead)
                         + listedBelow(QStringLiteral("Im Fotoordner belassen:"), result.leftAlone);
    // Renamed projects were read, so they are listed without turning the message into a warning.
    // Only projects left unread or entries left in the photo root do that.
    const bool clean = result.notRead.isEmpty() && result.leftAlone.isEmpty();
    ctx.prompt.message(text, QString(), clean ? MsgIcon::None : MsgIcon::Warning, MsgButton::Ok);
    // Closes the window even if some projects were not read, since the message has already named
    // them.
    accept();
}

void TTransferdisklesenForm::Button2Click()
{
    reject();
}

} // namespace rendal
