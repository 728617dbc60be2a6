#pragma once
// What the two transfer stick dialogs share: the volume chooser and the run of
// a transfer off the user-interface thread behind a modal progress window.
#include "platform/System.h"
#include "project/Transfer.h"

#include <QComboBox>
#include <functional>

namespace rendal {

class Prompt;

// The ready removable and network volumes with icon, name and mount point, and
// last "Anderer Ordner ...", a folder that stands for a volume's root.
class VolumeCombo : public QComboBox {
public:
    VolumeCombo(System &system, Prompt &prompt, bool writableOnly, QWidget *parent = nullptr);

    inline static const QString OtherFolder = QStringLiteral("Anderer Ordner ...");
    // Follows the entry of a volume that did not answer when asked.
    inline static const QString NotAnswering = QStringLiteral(" – antwortet nicht");
    // Follows the entry of a volume this user may not use.
    inline static const QString NoAccess = QStringLiteral(" – kein Zugriff");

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

// Runs `work` on a worker thread while a modal progress window shows the project
// in hand and a bar; its "Abbrechen" sets the cancel flag, which the work looks
// at between files. Returns when the work has ended.
void runTransfer(QWidget *owner, const QString &caption, const std::function<void(const TransferProgress &)> &work);

// "Überschrift:" followed by the lines, or nothing when there are none.
QString listedBelow(const QString &heading, const QStringList &lines);

} // namespace rendal
