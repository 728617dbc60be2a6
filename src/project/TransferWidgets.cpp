/*
 * Fills the chooser of transfer places and carries a transfer's work into a held run. refresh()
 * gathers the volumes and a folder picked earlier, and fill() rebuilds the rows from them and
 * restores the choice from last_. Row i of the combo stands for volumes_[i], with the folder entry
 * one row behind them; choose() and chosen() rely on that match. runTransfer() ties the run's
 * callbacks to TransferProgress and returns once the run has ended or been let go.
 */
#include "project/TransferWidgets.h"

#include "platform/FolderProbe.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/QtPrompt.h"
#include "widgets/HeldWindow.h"

#include <QDir>
#include <QStandardItemModel>
#include <QStyle>

namespace rendal {
namespace {

// The one test of whether a row may be taken: fill() greys out what fails it, and chosen() and
// choose() pass over it.
bool selectable(const Volume &v)
{
    return v.answering && v.usable;
}

} // namespace

VolumeCombo::VolumeCombo(System &system, Prompt &prompt, bool writableOnly, QWidget *parent)
    : QComboBox(parent), system_(system), prompt_(prompt), writableOnly_(writableOnly)
{
    setIconSize(QSize(32, 32));
    // The width comes from the 30 characters below plus the icon, not from the longest entry, so a
    // long mount point does not stretch the dialog.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(30);
    connect(this, &QComboBox::activated, this, [this](int index) { choose(index); });
    // The volumes are asked for when the window opens, not while the program
    // starts: a share that does not answer must not hold the start.
    fill();
}

void VolumeCombo::refresh()
{
    volumes_.clear();
    for (const Volume &v : system_.transferVolumes())
        if (v.writable || !writableOnly_)
            volumes_ << v;
    if (!folder_.isEmpty()) {
        // The chosen folder is looked at as the volumes are: it may lie on a
        // share whose server no longer answers. One that is gone leaves the list.
        const PlaceLook look = lookAt(folder_);
        if (!look.answered || look.folder || look.refused())
            volumes_.append({QString(), folder_, look.mayWrite && !look.readOnly, false, look.answered, !look.refused()});
    }
    fill();
}

void VolumeCombo::fill()
{
    // Clearing and refilling moves the current index about; listeners must not see those passing
    // rows.
    QSignalBlocker block(this);
    clear();
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    int current = -1, first = -1;
    for (const Volume &v : volumes_) {
        const bool isFolder = !folder_.isEmpty() && v.mountPoint == folder_ && v.displayName.isEmpty();
        addItem(isFolder ? folder : volumeIcon(v, style()), volumeEntryText(v));
        // A volume that does not answer, or that this user may not use, is
        // shown, so that the user knows where it went, but cannot be chosen.
        if (!selectable(v)) {
            if (auto *items = qobject_cast<QStandardItemModel *>(model()))
                items->item(count() - 1)->setEnabled(false);
            continue;
        }
        if (first < 0)
            first = count() - 1;
        if (v.mountPoint == last_)
            current = count() - 1;
    }
    addItem(folder, OtherFolder);
    // With a silent share in row 0 and sticks in rows 1 and 2, first is 1; if last_ is the stick
    // in row 2, that one is chosen, and once it is unplugged row 1 is. With no selectable row the
    // index is -1 and chosen() returns false.
    setCurrentIndex(current >= 0 ? current : first);
}

bool VolumeCombo::chosen(Volume &volume) const
{
    const int i = currentIndex();
    // With three volumes the folder entry is row 3, which equals volumes_.size() and so counts as
    // no choice.
    if (i < 0 || i >= volumes_.size() || !selectable(volumes_[i]))
        return false;
    volume = volumes_[i];
    return true;
}

void VolumeCombo::choose(int index)
{
    if (index == count() - 1)
        chooseOtherFolder();
    else if (index >= 0 && index < volumes_.size() && selectable(volumes_[index]))
        last_ = volumes_[index].mountPoint;
}

void VolumeCombo::chooseOtherFolder()
{
    const QString picked = prompt_.folderName(QStringLiteral("Ordner für die Transferdaten wählen"),
                                              folder_.isEmpty() ? QDir::homePath() : folder_);
    if (!picked.isEmpty()) {
        // Paths are compared as plain strings in fill(), so a trailing slash is removed before the
        // folder is stored in both members.
        folder_ = QDir::cleanPath(picked);
        last_ = folder_;
    }
    refresh();  // a cancelled choice goes back to the last one
    if (!picked.isEmpty() && !volumes_.isEmpty() && volumes_.last().mountPoint == folder_ && !volumes_.last().answering)
        prompt_.message(notAnsweringText(QStringLiteral("Der Ordner"), folder_), QString(), MsgIcon::Warning,
                        MsgButton::Ok);
}

TransferEnd runTransfer(QWidget *owner, const QString &caption, const QList<Place> &places, const QString &held,
                        const project::FileSeam &seam,
                        std::function<void(const TransferProgress &, const project::FileSeam &)> work)
{
    // The work is moved into the run, since a run that is let go outlives this call and its
    // parameters.
    const auto run =
        HeldRun::start(places, held, seam, [work = std::move(work)](HeldRun &run, const HeldRun::Gate &gate) {
            TransferProgress progress;
            progress.cancel = &run.cancelFlag();
            progress.project = [&run](const QString &name) { run.note(name); };
            progress.bytes = [&run](qint64 done, qint64 total) { run.progressed(done, total); };
            work(progress, gate);
        });
    const HeldEnd end = runHeld(owner, {caption, QStringLiteral("Die Daten werden vorbereitet ..."),
                                        QStringLiteral("Projekt: %1")},
                                run);
    return {end.letGo, end.waitedOn, end.note};
}

bool transferStillHeld(const QString &held)
{
    return HeldRun::stillHeld(held);
}

QString stillRunningText(const QString &into)
{
    // The sentence goes on with "er", so `into` has to name something masculine, such as
    // "Datenträger" or "Zielordner".
    return QStringLiteral("Ein abgebrochenes Übertragen %1 läuft noch: es wartet darauf, dass er wieder antwortet, "
                          "und schreibt danach nichts mehr. Es wurde nichts geändert. Bitte versuchen Sie es erneut, "
                          "wenn er wieder antwortet.")
        .arg(into);
}

QString letGoText(const Place &waitedOn, const QString &when, const QString &outcome)
{
    // arg() binds to the last literal alone, so a "%1" inside `outcome`, say from a project's
    // name, stays as it is.
    return QStringLiteral("Das Übertragen wurde abgebrochen. ") + notAnsweringText(waitedOn) + ' ' + outcome +
           QStringLiteral(" Was bis dahin geschrieben war, bleibt unter Zwischennamen liegen; wie jedes abgebrochene "
                          "Übertragen wird es %1 bereinigt, %2. Bis dahin kann nicht erneut "
                          "dorthin übertragen werden.")
               .arg(when, onceItAnswers(waitedOn));
}

QString listedBelow(const QString &heading, const QStringList &lines)
{
    // An empty result lets callers append several lists without testing each; otherwise a blank
    // line sets the heading apart from the text before it.
    return lines.isEmpty() ? QString() : QStringLiteral("\n\n%1\n%2").arg(heading, lines.join('\n'));
}

} // namespace rendal
