/*
 * Builds a dialog of numbered protocol slots and carries a slot's file from choice to display. A
 * press arrives in ButtonClick, which turns the button number into a slot and either stores a
 * chosen path or reads and shows the stored file. The paths are not kept here: entry(), supplied
 * by the derived dialog, points into the shared attachment tables, so a choice is written straight
 * into shared state. The constructor does not fill in the labels, so refreshSlots has to run
 * before the dialog is shown.
 */
#include "capture/PrufProtokoll.h"

#include "context/AppContext.h"
#include "widgets/Checklist.h"
#include "capture/PDFAnzeige.h"
#include "capture/DocumentViewer.h"
#include "platform/Places.h"
#include "platform/ui/Events.h"
#include "platform/ui/QtPrompt.h"
#include "state/Attachments.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "widgets/HeldRead.h"
#include "widgets/Header.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace rendal {

QString documentLabelText(const QString &entry)
{
    // A bare name after a save and a path written on Windows both end in the file name.
    QString name = entry;
    // With no slash in the name lastIndexOf gives -1, so mid(0) keeps it whole; "C:\Pruef\a.pdf"
    // becomes "Dokumentenname: a.pdf", and an empty entry leaves the bare prefix.
    name.replace('\\', '/');
    return QStringLiteral("Dokumentenname: ") + name.mid(name.lastIndexOf('/') + 1);
}

// The count must be at least 1, because the tab order and the opening focus use the first and last
// button. The constructor must not call entry(), which is still pure virtual while this base is
// being built.
ProtocolAttachmentForm::ProtocolAttachmentForm(AppContext &c, const char *formName, const QString &caption,
                                               int count, const QString &slotCaption)
    : FormBase(c, formName, caption)
{
    QWidget *header = headerPanel(new QLabel(QStringLiteral("Protokolle der durchgeführten Prüfungen")));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    // Extra width goes to the document name column; showDocumentName relies on this when it widens
    // the dialog by what a label lacks.
    grid->setColumnStretch(1, 1);
    for (int k = 1; k <= count; ++k) {
        // Slot 3, for example, gets Label5 and Label6, Button5 and Button6.
        auto name = [](const char *stem, int n) { return QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(n); };
        auto *doc = new QLabel(QStringLiteral("Dokumentenname:"));
        doc->setObjectName(name("Label", 2 * k - 1));
        auto *cap = new QLabel(slotCaption.arg(k));
        cap->setObjectName(name("Label", 2 * k));
        setBold(cap);
        auto *choose = new QPushButton(QStringLiteral("Prüfprotokoll auswählen"));
        choose->setObjectName(name("Button", 2 * k - 1));
        auto *show = new QPushButton(QStringLiteral("Prüfprotokoll anzeigen"));
        show->setObjectName(name("Button", 2 * k));
        show->setEnabled(false);
        for (QPushButton *b : {choose, show})
            b->setAutoDefault(false);
        // Label() and Button() look up by position, so the push order must match the numbers in
        // the object names: document before caption, choose before show.
        labels_.push_back(doc);
        labels_.push_back(cap);
        buttons_.push_back(choose);
        buttons_.push_back(show);
        grid->addWidget(cap, k - 1, 0);
        grid->addWidget(doc, k - 1, 1);
        grid->addWidget(choose, k - 1, 2);
        grid->addWidget(show, k - 1, 3);
        // The handler holds its own copy of the number, since k changes with the next pass.
        onPress(choose, ctx.prompt, [this, n = 2 * k - 1] { ButtonClick(n); });
        onPress(show, ctx.prompt, [this, n = 2 * k] { ButtonClick(n); });
    }

    AbbrechenButton = named(new QPushButton(QStringLiteral("Schließen")), "AbbrechenButton");
    AbbrechenButton->setDefault(true);
    onPress(AbbrechenButton, ctx.prompt, [this] { AbbrechenButtonClick(); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AbbrechenButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(760);
    for (size_t i = 1; i < buttons_.size(); ++i)
        QWidget::setTabOrder(buttons_[i - 1], buttons_[i]);
    QWidget::setTabOrder(buttons_.back(), AbbrechenButton);
    // Space and Return meant for the first protocol must not close the dialog.
    openingFocus = buttons_.front();
}

void ProtocolAttachmentForm::ButtonClick(int number)
{
    // Integer division pairs the buttons: 5 and 6 both give slot 3, where 5 chooses and 6 shows.
    const int k = (number + 1) / 2;
    if (number % 2 == 1)
        chooseFile(k);
    else
        showFile(k);
}

void ProtocolAttachmentForm::refreshSlots()
{
    for (int k = 1; k <= slotCount(); ++k) {
        // A null entry, when no table row is chosen, counts as empty: the label loses its file
        // name and the show button is disabled.
        const QString *e = entry(k);
        const QString text = e ? *e : QString();
        Button(2 * k)->setEnabled(!text.isEmpty());
        showDocumentName(k, text);
    }
}

void ProtocolAttachmentForm::showDocumentName(int k, const QString &entry)
{
    QLabel *label = Label(2 * k - 1);
    label->setText(documentLabelText(entry));
    // The minimum width set for the dialog keeps the layout from widening it.
    if (layout())
        layout()->activate();
    // The layout has just been activated, so the label's width is current. At a dialog width of
    // 760, a label that needs 420 but has 300 asks for 880. A shorter name never narrows the
    // dialog here.
    const int wanted = width() + label->sizeHint().width() - label->width();
    if (wanted > width()) {
        // The limit is the usable screen width less the allowance for the window frame; without a
        // screen the wanted width stands.
        const int room = screen() ? screen()->availableGeometry().width() - WindowFrameAllowance.width() : wanted;
        resize(std::min(wanted, room), height());
    }
}

void ProtocolAttachmentForm::chooseFile(int k)
{
    const QString file =
        ctx.prompt.openFileName(QStringLiteral("Prüfprotokoll auswählen"), QString(), QStringLiteral("PDF Dokumente|*.PDF"));
    // An empty name means the selection was cancelled, and the earlier entry stays.
    if (file.isEmpty())
        return;
    // Writing through the pointer changes the shared table at once; there is no separate step that
    // takes the choice over.
    if (QString *e = entry(k)) {
        *e = file;
        showDocumentName(k, file);
    }
    Button(2 * k)->setEnabled(true);
}

void ProtocolAttachmentForm::showFile(int k)
{
    const QString *e = entry(k);
    if (!e)
        return;
    // After a save the entry is the bare name of the project folder's copy.
    const QString path = attachmentPath(*e, ctx.shared.paths.photoRoot, ctx.shared.project.projectFileName);
    // Read where it lies, a share perhaps, before the viewer shows it.
    const HeldFile file = readHeld(messageOwner(this), Place::fileIn(places::AttachmentFile, path), path);
    // A read that was let go gets its own message, naming what it waited on, before file.error is
    // looked at.
    if (file.letGo()) {
        ctx.prompt.showMessage(notAnsweringText(file.end.waitedOn) +
                               QStringLiteral(" Die Datei \"%1\" wurde nicht angezeigt.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (noFileThere(file.error)) {
        ctx.prompt.showMessage(QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // Errors other than a missing file are not reported here but handed to the viewer together
    // with the bytes. The content is set before the modal call.
    TPDFAnzeigeForm *viewer = ctx.forms.PDFAnzeigeForm;
    viewer->WebBrowser1->show(path, file.bytes, file.error);
    viewer->showModalForm();
}

} // namespace rendal
