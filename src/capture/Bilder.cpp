#include "capture/Bilder.h"

#include "context/AppContext.h"
#include "app/Hauptfenster.h"
#include "widgets/Checklist.h"
#include "capture/GroesserBild.h"
#include "capture/PictureBox.h"
#include "platform/HeldRun.h"
#include "platform/ThreadFiles.h"
#include "platform/Shell.h"
#include "platform/ui/Events.h"
#include "platform/ui/QtPrompt.h"
#include "widgets/HeldWindow.h"
#include "report/Fotodokumentation.h"
#include "state/PhotoCaptions.h"

#include <QAction>
#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <semaphore>
#include <thread>

namespace rendal {

// What the imports' threads hand back. A thread the file system holds may
// end after the window has gone: it then hands nothing.
struct TBilderForm::Inbox {
    std::mutex mutex;
    std::condition_variable finished;
    TBilderForm *form = nullptr;  // null once the window is gone
    // Every photo still the inspection's is in its slot (or was refused):
    // what a save or a document waits for.
    bool allIn = true;
};

namespace {

// Decodes at once, at most one a core: twenty large photos chosen quickly
// would otherwise take a gigabyte together. Made once and never destroyed.
std::counting_semaphore<1024> &decodes()
{
    static auto *room = new std::counting_semaphore<1024>(std::clamp(QThread::idealThreadCount(), 1, 1024));
    return *room;
}

// The enlarge and remove buttons by slot: the numbers in their names do not follow the slots.
constexpr int EnlargeButtons[TBilderForm::SlotCount] = {1, 3, 4, 5, 6, 7, 8, 9, 10, 20,
                                                        22, 24, 26, 28, 30, 32, 34, 36, 38, 40};
constexpr int RemoveButtons[TBilderForm::SlotCount] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 21,
                                                       23, 25, 27, 29, 31, 33, 35, 37, 39, 41};

QString imageName(int k) { return QStringLiteral("Image%1").arg(k <= 9 ? k : k + 2); }
QString emptyCaption(int k)
{
    return QStringLiteral("Hier klicken...\n") + (k == 1 ? QStringLiteral("Lage der Anlage") : QStringLiteral("Foto %1").arg(k));
}

QString editName(int k) { return k <= 9 ? QStringLiteral("Edit%1").arg(k) : QStringLiteral("sEdit%1").arg(k - 9); }

} // namespace

TBilderForm::TBilderForm(AppContext &c) : FormBase(c, "BilderForm", QStringLiteral("Fotos Hinzufügen / Ansehen"))
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setSizeGripEnabled(true);

    auto *header = new QLabel(QStringLiteral("Fotos hinterlegen oder ansehen"));
    QFont hf = header->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() * 1.25);
    header->setFont(hf);
    header->setMargin(8);
    header->setAutoFillBackground(true);
    setBackground(header, vcl::clWhite);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    for (int k = 1; k <= SlotCount; ++k) {
        Slot &s = slots_[k - 1];
        s.image = new PictureBox;
        s.image->setObjectName(imageName(k));
        s.image->setFixedSize(120, 90);
        s.image->setToolTip(QStringLiteral("Klicken Sie hier um ein Foto einzufügen."));
        s.image->setEmptyCaption(emptyCaption(k));
        s.image->onClick = [this, k] { runHandler(ctx.prompt, [this, k] { ImageClick(k); }); };
        s.edit = new QLineEdit(startCaption(k));
        s.edit->setObjectName(editName(k));
        s.enlarge = new QToolButton;
        s.enlarge->setObjectName(QStringLiteral("Button%1").arg(EnlargeButtons[k - 1]));
        s.enlarge->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        s.enlarge->setToolTip(QStringLiteral("Zum vergrößern klicken Sie hier"));
        s.remove = new QToolButton;
        s.remove->setObjectName(QStringLiteral("Button%1").arg(RemoveButtons[k - 1]));
        s.remove->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
        s.remove->setToolTip(QStringLiteral("Foto entfernen"));
        onPress(s.enlarge, ctx.prompt, [this, k] { EnlargeClick(k); });
        onPress(s.remove, ctx.prompt, [this, k] { RemoveClick(k); });

        // Each slot is a panel of its own: Tab reads a photo with its caption
        // and buttons before it moves on to the next photo.
        auto *slotPanel = new QWidget;
        auto *cell = new QGridLayout(slotPanel);
        cell->setContentsMargins(0, 0, 0, 0);
        cell->setSpacing(2);
        cell->addWidget(s.image, 0, 0, 1, 3, Qt::AlignHCenter);
        cell->addWidget(s.edit, 1, 0);
        cell->addWidget(s.enlarge, 1, 1);
        cell->addWidget(s.remove, 1, 2);
        grid->addWidget(slotPanel, (k - 1) / 5, (k - 1) % 5);
    }
    PictureBox **images[] = {&Image1, &Image2, &Image3, &Image4, &Image5, &Image6, &Image7, &Image8, &Image9,
                             &Image12, &Image13, &Image14, &Image15, &Image16, &Image17, &Image18, &Image19,
                             &Image20, &Image21, &Image22};
    QLineEdit **edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8, &Edit9, &sEdit1,
                           &sEdit2, &sEdit3, &sEdit4, &sEdit5, &sEdit6, &sEdit7, &sEdit8, &sEdit9, &sEdit10, &sEdit11};
    for (int i = 0; i < SlotCount; ++i) {
        *images[i] = slots_[i].image;
        *edits[i] = slots_[i].edit;
    }

    Image11 = named(new PictureBox(this), "Image11");
    Image11->setFixedSize(390, 214);
    Image11->hide();

    Button2 = named(new QPushButton(QStringLiteral("Fertig")), "Button2");
    sButton1 = named(new QPushButton(QStringLiteral("Fotodokumentation erzeugen")), "sButton1");
    sButton1->setEnabled(false);
    // Return in a caption closes the dialog; it never writes a photo documentation.
    Button2->setDefault(true);
    // "Fertig" is the only way out and many Tabs away from the slots: Escape leaves as it does.
    escapeButton = Button2;
    onPress(Button2, ctx.prompt, [this] { Button2Click(); });
    onPress(sButton1, ctx.prompt, [this] { sButton1Click(); });

    inbox_ = std::make_shared<Inbox>();
    inbox_->form = this;
    importProgress_ = new QLabel;
    importProgress_->setObjectName(QStringLiteral("importProgress"));
    importProgress_->setWordWrap(true);
    importProgress_->setVisible(false);
    slowReads_ = new QTimer(this);
    slowReads_->setInterval(StallWait);
    connect(slowReads_, &QTimer::timeout, this, [this] { lookAtSlowReads(); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sButton1);
    buttons->addStretch();
    buttons->addWidget(importProgress_);
    buttons->addStretch();
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);

    QWidget *previous = nullptr;
    for (const Slot &s : slots_) {
        for (QWidget *w : {static_cast<QWidget *>(s.image), static_cast<QWidget *>(s.edit),
                           static_cast<QWidget *>(s.enlarge), static_cast<QWidget *>(s.remove)}) {
            if (previous)
                QWidget::setTabOrder(previous, w);
            previous = w;
        }
    }
    QWidget::setTabOrder(previous, sButton1);
    QWidget::setTabOrder(sButton1, Button2);
}

TBilderForm::~TBilderForm()
{
    // No decode may end into a window that is gone; none is waited for.
    std::lock_guard lock(inbox_->mutex);
    inbox_->form = nullptr;
}

QImage TBilderForm::fullPicture(int k) const
{
    return hasPhoto(k) ? rendal::fullPicture(photos.at(k - 1)) : QImage();
}

void TBilderForm::setPhoto(int k, const Photo &photo)
{
    Photo &slot = photos.at(k - 1);
    slot = photo;
    // The documents and the save use this copy: it shows the photo the
    // inspector sees now, saved or not. A photo comes with it from its one
    // decode; one without is decoded straight at print size.
    if (slot.printCopy.isEmpty())
        slot.printCopy = makePrintCopy(resizedPicture(photo, PrintCopySize.width(), PrintCopySize.height()));
    photoFileNames.at(k - 1) = QStringLiteral("%1.jpg").arg(k, 4, 10, QLatin1Char('0'));
    slotImage(k)->setPicture(photo.preview);
    if (k == 1)
        showOnMainWindow(photo.preview);
    enablePhotoDocuments();
}

void TBilderForm::dropPreviews()
{
    for (int k = 1; k <= SlotCount; ++k)
        if (hasPhoto(k)) {
            photos.at(k - 1).preview = QImage();
            slotImage(k)->clear();
        }
}

void TBilderForm::restorePreviews()
{
    std::array<QImage, SlotCount> decoded;
    {
        QThreadPool pool;  // its end waits for every decode
        for (int k = 1; k <= SlotCount; ++k) {
            const Photo &photo = photos.at(k - 1);
            if (hasPhoto(k) && !photo.isNull() && photo.preview.isNull())
                pool.start([&picture = decoded.at(k - 1), bytes = photo.encoded] { picture = previewPicture(bytes); });
        }
    }
    for (int k = 1; k <= SlotCount; ++k)
        if (!decoded.at(k - 1).isNull()) {
            photos.at(k - 1).preview = decoded.at(k - 1);
            slotImage(k)->setPicture(decoded.at(k - 1));
        }
}

bool TBilderForm::anyPhoto() const
{
    for (int k = 1; k <= SlotCount; ++k)
        if (hasPhoto(k))
            return true;
    return false;
}

void TBilderForm::enablePhotoDocuments()
{
    if (!anyPhoto())
        return;
    sButton1->setEnabled(true);
    if (TForm1 *main = ctx.forms.Form1)
        main->BilderBlatterstellen1->setEnabled(true);
}

void TBilderForm::showOnMainWindow(const QImage &picture)
{
    if (TForm1 *main = ctx.forms.Form1) {
        if (picture.isNull())
            main->Image1->clear();
        else  // fitted with its shape kept, as in the print copy
            main->Image1->setPixmap(QPixmap::fromImage(picture.scaled(
                fittedSize(picture.size(), main->Image1->size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
}

void TBilderForm::ImageClick(int k)
{
    const QString file = ctx.prompt.openFileName(QStringLiteral("Foto auswählen"), QString(),
                                                 QStringLiteral("JPG- und BMP Dateien|*.jpg;*.jpeg;*.bmp"));
    if (file.isEmpty())
        return;
    // Endings in any case: files from Windows machines and cameras write ".JPG" or ".Jpg".
    const QString ending = QFileInfo(file).suffix().toLower();
    const QString shown = QDir::toNativeSeparators(file);
    if (ending != QLatin1String("jpg") && ending != QLatin1String("jpeg") && ending != QLatin1String("bmp")) {
        ctx.prompt.showMessage(QStringLiteral("Die Datei \"%1\" ist kein JPG- oder BMP-Bild.").arg(shown));
        return;
    }
    // The photo may lie on a share whose server does not answer.
    if (const auto dead = firstNotAnswering({Place::fileIn(places::PhotoFile, file)})) {
        ctx.prompt.showMessage(notStartedText(*dead, QStringLiteral("Das Foto \"%1\" wurde nicht übernommen.").arg(shown)));
        return;
    }
    const quint64 ticket = ++tickets_.at(k - 1);
    reading_ << Reading{k, ticket, file, std::chrono::steady_clock::now()};
    noteAllIn();
    // An empty slot says that its photo is coming, so that nobody clicks it again.
    if (++runningInSlot_.at(k - 1) == 1)
        slotImage(k)->setEmptyCaption(QStringLiteral("Foto wird\ngeladen..."));
    showImportProgress();
    std::thread([inbox = inbox_, k, ticket, file] {
        keepOwnFiles();
        QByteArray bytes;
        QString unreadable, damaged;
        Photo photo;
        if (readRegularFile(file, MaxPhotoFileBytes, &bytes, &unreadable)) {
            decodes().acquire();
            photo = importPhoto(bytes, &damaged);
            decodes().release();
        }
        // The windows are touched on the user-interface thread only.
        std::lock_guard lock(inbox->mutex);
        if (TBilderForm *form = inbox->form)
            QMetaObject::invokeMethod(
                form, [=] { form->importDone(k, ticket, file, photo, unreadable, damaged); }, Qt::QueuedConnection);
        inbox->finished.notify_all();
    }).detach();
}

void TBilderForm::importDone(int k, quint64 ticket, const QString &file, const Photo &photo, const QString &unreadable,
                             const QString &damaged)
{
    reading_.removeIf([k, ticket](const Reading &r) { return r.slot == k && r.ticket == ticket; });
    noteAllIn();
    if (--runningInSlot_.at(k - 1) == 0)
        slotImage(k)->setEmptyCaption(emptyCaption(k));
    showImportProgress();
    if (ticket != tickets_.at(k - 1))
        return;  // removed or replaced meanwhile
    const QString shown = QDir::toNativeSeparators(file);
    if (!unreadable.isEmpty()) {
        ctx.prompt.showMessage(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden (%2).").arg(shown, unreadable));
        return;
    }
    if (photo.isNull()) {
        // A reason beyond the sentence itself (too large, cannot be encoded) is added.
        const bool plain = damaged.isEmpty() || damaged == QLatin1String("kein lesbares Bild");
        ctx.prompt.showMessage(QStringLiteral("Die Datei \"%1\" ist beschädigt oder kein lesbares Bild%2. Das Foto wurde "
                                              "nicht übernommen.")
                                   .arg(shown, plain ? QString() : QStringLiteral(" (%1)").arg(damaged)));
        return;
    }
    setPhoto(k, photo);
}

QList<TBilderForm::Reading> TBilderForm::liveReadings() const
{
    // Only the imports whose photo is still the slot's own count.
    QList<Reading> live;
    for (const Reading &r : reading_)
        if (r.ticket == tickets_.at(r.slot - 1))
            live << r;
    return live;
}

void TBilderForm::noteAllIn()
{
    const bool allIn = liveReadings().isEmpty();
    {
        std::lock_guard lock(inbox_->mutex);
        inbox_->allIn = allIn;
    }
    if (allIn)
        inbox_->finished.notify_all();
}

bool TBilderForm::waitForImports(const QString &caption)
{
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    noteAllIn();
    const QList<Reading> live = liveReadings();
    if (live.isEmpty())
        return true;
    QList<Place> folders;
    for (const Reading &r : live)
        folders << Place::fileIn(places::PhotoFile, r.file);
    // The wait runs apart, so that the window waits in its event loop, where
    // the photos land; a read that takes a while is named with its folder.
    const auto run = HeldRun::start(folders, QString(), {}, [inbox = inbox_](HeldRun &run, const HeldRun::Gate &) {
        std::unique_lock lock(inbox->mutex);
        while (!inbox->allIn && !run.letGoFlag())
            inbox->finished.wait_for(lock, std::chrono::milliseconds(50));
    });
    run->note(QStringLiteral("Foto %1 wird noch gelesen: \"%2\"")
                  .arg(live.first().slot)
                  .arg(QDir::toNativeSeparators(live.first().file)));
    return !runHeld(messageOwner(this), {caption, QStringLiteral("Ein Foto wird noch gelesen ...")}, run, StallWait)
                .letGo;
}

void TBilderForm::dropImports()
{
    for (quint64 &ticket : tickets_)
        ++ticket;
    noteAllIn();
}

void TBilderForm::showImportProgress()
{
    QString text = QStringLiteral("Fotos werden geladen: %1").arg(reading_.size());
    // A read that has waited a while names its photo and folder, and whether that answers.
    const auto now = std::chrono::steady_clock::now();
    for (const Reading &r : std::as_const(reading_))
        if (now - r.started >= StallWait) {
            const Place folder = Place::fileIn(places::PhotoFile, r.file);
            text += QStringLiteral("\nFoto %1 wird noch gelesen: \"%2\"").arg(r.slot).arg(QDir::toNativeSeparators(r.file));
            if (silentFolders_.contains(folder.shown))
                text += '\n' + notAnsweringText(folder);
            break;
        }
    setTextAsTyped(importProgress_, text);
    importProgress_->setVisible(!reading_.isEmpty());
    if (reading_.isEmpty()) {
        silentFolders_.clear();
        slowReads_->stop();
    } else if (!slowReads_->isActive()) {
        slowReads_->start();
    }
}

void TBilderForm::lookAtSlowReads()
{
    const auto now = std::chrono::steady_clock::now();
    QStringList asked;
    for (const Reading &r : std::as_const(reading_)) {
        const QString folder = Place::fileIn(places::PhotoFile, r.file).shown;
        if (now - r.started < StallWait || asked.contains(folder))
            continue;
        asked << folder;
        lookLater(folder, LookFor::Place, this, [this, folder](const FolderListing &found) {
            if (found.look.answered)
                silentFolders_.removeAll(folder);
            else if (!silentFolders_.contains(folder))
                silentFolders_ << folder;
            showImportProgress();
        });
    }
    showImportProgress();
}

void TBilderForm::EnlargeClick(int k)
{
    TGroesserForm *zoom = ctx.forms.GroesserForm;
    zoom->groesser->setPicture(hasPhoto(k) ? fittedPicture(photos.at(k - 1), zoom->groesser->size()) : QImage());
    zoom->showModalForm();
}

void TBilderForm::RemoveClick(int k)
{
    ++tickets_.at(k - 1);  // a decode still running for the slot is dropped
    photos.at(k - 1) = {};
    photoFileNames.at(k - 1).clear();
    slotImage(k)->clear();
    // The main window shows photo 1; a removed photo must not stay there.
    if (k == 1)
        showOnMainWindow(QImage());
}

void TBilderForm::Button2Click()
{
    if (hasPhoto(1))
        setDoneTick(ctx, 8);
    close();
}

void TBilderForm::sButton1Click() { report::FotodokumentationErstellen(ctx); }

void TBilderForm::ResizeImage(int newWidth, int newHeight, PictureBox *Image)
{
    Image->setPicture(resizedPicture(Image->picture(), newWidth, newHeight));
}

} // namespace rendal
