#pragma once
// What the two transfer stick dialogs share: the volume chooser and the run of
// a transfer off the user-interface thread behind a modal progress window.
#include "platform/Places.h"
#include "platform/System.h"
#include "project/Transfer.h"
#include "widgets/HeldWindow.h"

#include <QComboBox>

#include <chrono>
#include <functional>

namespace rendal {

class Prompt;

// The ready removable and network volumes with icon, name and mount point, and
// last "Anderer Ordner ...", a folder that stands for a volume's root. A volume
// is named and marked as in the file dialog's places.
class VolumeCombo : public QComboBox {
public:
    VolumeCombo(System &system, Prompt &prompt, bool writableOnly, QWidget *parent = nullptr);

    inline static const QString OtherFolder = QStringLiteral("Anderer Ordner ...");

    // Asks the system afresh; the last choice stays while it is mounted. The
    // windows ask when they open: until then the list holds only "Anderer Ordner ...".
    void refresh();
    // The chosen volume; false when none is chosen.
    bool chosen(Volume &volume) const;
    // The "Anderer Ordner ..." entry: a folder chosen through the prompt.
    void chooseOtherFolder();

private:
    // The entries of volumes_ and the choice, without asking the system.
    void fill();
    void choose(int index);
    System &system_;
    Prompt &prompt_;
    bool writableOnly_;
    QList<Volume> volumes_;  // in list order; a chosen folder last
    QString last_;           // mount point of the last choice
    QString folder_;         // the chosen other folder, if any
};

// How a transfer of runTransfer ended.
struct TransferEnd {
    // The window let the run go while it waited on `waitedOn`; the run's
    // thread ends in its own time and takes no further step.
    bool letGo = false;
    Place waitedOn;
    QString project;  // the project then in hand, if any
};

// Runs `work` as a held run (widgets/HeldWindow.h) while an application-modal
// progress window shows the project in hand and a bar. "Abbrechen", Escape
// and the window's close box set the cancel flag, which the work looks at
// between files. Where the work has taken no step for StallWait, the window
// says which of `places` it waits on; once cancelled, it waits for the work
// only while it keeps taking steps, and otherwise closes and lets it go.
// From then on the work takes no further step once its call returns
// (`letGo` is set, and the seam it is handed, the caller's `seam` behind
// a gate, refuses every step), and it ends in its own time, holding what it
// holds (the transfer's turn) until then. `held` is the folder whose turn
// the work takes (transferStillHeld). The work uses no descriptor opened
// elsewhere.
TransferEnd runTransfer(QWidget *owner, const QString &caption, const QList<Place> &places, const QString &held,
                        const project::FileSeam &seam,
                        std::function<void(const TransferProgress &, const project::FileSeam &)> work);

// Whether a transfer this program let go still runs in the folder `held`
// (it holds the turn there until its thread ends).
bool transferStillHeld(const QString &held);

// Where a transfer this program let go still runs into the place `into`
// ("auf den Datenträger X", "in den Zielordner "…""): nothing starts.
QString stillRunningText(const QString &into);
// What a window says once it let its transfer go while `waitedOn` did not
// answer: what came of it (`outcome`), and that the cut transfer is settled
// as any cut transfer is, `when` ("beim nächsten Übertragen auf diesen
// Datenträger"), once the place answers again.
QString letGoText(const Place &waitedOn, const QString &when, const QString &outcome);

// "Überschrift:" followed by the lines, or nothing when there are none.
QString listedBelow(const QString &heading, const QStringList &lines);

} // namespace rendal
