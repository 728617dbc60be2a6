#pragma once
// "Fotos Hinzufügen / Ansehen": up to twenty photos of the plant, each with a
// one-line caption. A slot keeps the photo's file bytes, a preview and its
// print copy (made at import); the project save writes the print copy's and
// the full-size copy's bytes as they are.
#include "widgets/FormBase.h"
#include "capture/PhotoImage.h"
#include "platform/Places.h"

#include <QStringList>

#include <array>
#include <chrono>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace rendal {

class PictureBox;

class TBilderForm : public FormBase {
public:
    static constexpr int SlotCount = 20;

    explicit TBilderForm(AppContext &ctx);
    ~TBilderForm() override;

    // Slot pictures: slots 1 to 9 are Image1 .. Image9, slots 10 to 20 Image12 .. Image22.
    PictureBox *Image1, *Image2, *Image3, *Image4, *Image5, *Image6, *Image7, *Image8, *Image9;
    PictureBox *Image12, *Image13, *Image14, *Image15, *Image16, *Image17, *Image18, *Image19, *Image20,
        *Image21, *Image22;
    PictureBox *Image11;  // hidden work image for the print copies
    // Captions: slots 1 to 9 Edit1 .. Edit9, slots 10 to 20 sEdit1 .. sEdit11.
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9;
    QLineEdit *sEdit1, *sEdit2, *sEdit3, *sEdit4, *sEdit5, *sEdit6, *sEdit7, *sEdit8, *sEdit9, *sEdit10, *sEdit11;
    QPushButton *Button2;  // "Fertig"
    QPushButton *sButton1; // "Fotodokumentation erzeugen", enabled by the project file

    // Slot k (1 to 20) by number.
    PictureBox *slotImage(int k) const { return slots_.at(k - 1).image; }
    QLineEdit *slotEdit(int k) const { return slots_.at(k - 1).edit; }
    QToolButton *enlargeButton(int k) const { return slots_.at(k - 1).enlarge; }
    QToolButton *removeButton(int k) const { return slots_.at(k - 1).remove; }

    // The photos of the slots, index k - 1: the file name ("0001.jpg" ..
    // "0020.jpg", empty for an empty slot) and the photo itself.
    std::array<QString, SlotCount> photoFileNames;
    std::array<Photo, SlotCount> photos;
    bool hasPhoto(int k) const { return !photoFileNames.at(k - 1).isEmpty(); }
    // The slot's picture at full resolution (null for an empty slot).
    QImage fullPicture(int k) const;
    // Whether any slot holds a photo.
    bool anyPhoto() const;
    // Puts a photo into slot k as an import does (also the project reader's
    // way in): makes its print copy from the full picture and enables the
    // photo documentation (sButton1, Form1.BilderBlatterstellen1).
    void setPhoto(int k, const Photo &photo);
    // Enables sButton1 and Form1.BilderBlatterstellen1 when any slot holds a
    // photo; never disables them (the save calls it too).
    void enablePhotoDocuments();
    // While an open reads another project's photos, the slots' photos keep
    // their bytes but not their previews, so that two projects' pictures are
    // never held at once (nobody sees this window meanwhile: the open is
    // started from the main window).
    void dropPreviews();
    // Each slot whose photo has no preview gets it again, decoded from the
    // photo's bytes as the open decodes them: an open that failed or was let
    // go leaves the window as it was.
    void restorePreviews();

    // The picture handlers Image1Click .. Image22Click: import into slot k.
    // The file's folder is looked at first: where it does not answer, the
    // user is told and nothing is read. The file is read and decoded in the
    // background, several photos on several cores; the slot fills when its
    // decode ends (on this thread), so the next click need not wait. A slot
    // removed or imported into again meanwhile keeps what the inspector did
    // last. Nobody waits for a read the file system holds, the window's end
    // neither.
    void ImageClick(int k);
    // Puts every photo still decoding into its slot (the save and the
    // documents take the photos as the inspector chose them). It waits in
    // the event loop; after a moment a window (captioned `caption`) names the
    // photo and its folder and offers "Abbrechen": false where the user took
    // it, and the photo comes in later. An import whose slot was removed or
    // imported into again meanwhile, or that an open dropped, is no longer
    // waited for.
    bool waitForImports(const QString &caption = QStringLiteral("Fotos werden geladen"));
    // Lets every import still running end without landing in its slot (the
    // open, which replaces the inspection, never waits for one).
    void dropImports();
    int importsRunning() const { return int(reading_.size()); }
    QLabel *importProgress() const { return importProgress_; }
    // The enlarge handlers (Label1Click .. Label9Click, Button20Click ..).
    void EnlargeClick(int k);
    // The remove handlers (Button11Click .. Button19Click, Button21Click ..).
    void RemoveClick(int k);
    void Button2Click();
    void sButton1Click();
    // Makes Image's picture exactly newWidth x newHeight (see resizedPicture).
    void ResizeImage(int newWidth, int newHeight, PictureBox *Image);

private:
    struct Slot {
        PictureBox *image;
        QLineEdit *edit;
        QToolButton *enlarge, *remove;
    };
    std::array<Slot, SlotCount> slots_{};
    void showOnMainWindow(const QImage &picture);
    void importDone(int k, quint64 ticket, const QString &file, const Photo &photo, const QString &unreadable,
                    const QString &damaged);
    void showImportProgress();

    // One ticket a slot, drawn anew by every import and removal: a decode
    // whose ticket is no longer the slot's is dropped when it ends.
    std::array<quint64, SlotCount> tickets_{};
    std::array<int, SlotCount> runningInSlot_{};
    // The imports running: their slot, ticket and file.
    struct Reading {
        int slot;
        quint64 ticket;
        QString file;
        std::chrono::steady_clock::time_point started;
    };
    QList<Reading> reading_;
    QList<Reading> liveReadings() const;
    // Tells a waiting save or document whether every photo is in.
    void noteAllIn();
    // Looks at the folders of reads that have waited a while; one that does
    // not answer is named under the progress line.
    void lookAtSlowReads();
    QTimer *slowReads_ = nullptr;
    QStringList silentFolders_;
    struct Inbox;
    std::shared_ptr<Inbox> inbox_;
    QLabel *importProgress_ = nullptr;
};

} // namespace rendal
