#include "project/TransferWidgets.h"

#include "platform/FolderProbe.h"
#include "platform/Prompt.h"
#include "platform/ui/QtPrompt.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

#include <thread>

namespace rendal {
namespace {

bool selectable(const Volume &v)
{
    return v.answering && v.usable;
}

} // namespace

VolumeCombo::VolumeCombo(System &system, Prompt &prompt, bool writableOnly, QWidget *parent)
    : QComboBox(parent), system_(system), prompt_(prompt), writableOnly_(writableOnly)
{
    setIconSize(QSize(32, 32));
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
    QSignalBlocker block(this);
    clear();
    const QIcon removable = QIcon::fromTheme(QStringLiteral("drive-removable-media"),
                                             style()->standardIcon(QStyle::SP_DriveHDIcon));
    const QIcon network = QIcon::fromTheme(QStringLiteral("network-server"), style()->standardIcon(QStyle::SP_DriveNetIcon));
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    int current = -1, first = -1;
    for (const Volume &v : volumes_) {
        const bool isFolder = !folder_.isEmpty() && v.mountPoint == folder_ && v.displayName.isEmpty();
        QString text = v.displayName.isEmpty()
                           ? QDir::toNativeSeparators(v.mountPoint)
                           : QStringLiteral("%1 (%2)").arg(v.displayName, QDir::toNativeSeparators(v.mountPoint));
        if (!v.answering)
            text += NotAnswering;
        else if (!v.usable)
            text += NoAccess;
        addItem(isFolder ? folder : v.network ? network : removable, text);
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
    setCurrentIndex(current >= 0 ? current : first);
}

bool VolumeCombo::chosen(Volume &volume) const
{
    const int i = currentIndex();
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
        folder_ = QDir::cleanPath(picked);
        last_ = folder_;
    }
    refresh();  // a cancelled choice goes back to the last one
    if (!picked.isEmpty() && !volumes_.isEmpty() && volumes_.last().mountPoint == folder_ && !volumes_.last().answering)
        prompt_.message(notAnsweringText(QStringLiteral("Der Ordner"), folder_), QString(), MsgIcon::Warning,
                        MsgButton::Ok);
}

namespace {

// The modal progress window of a running transfer.
class TransferProgressWindow : public QDialog {
public:
    TransferProgressWindow(QWidget *owner, const QString &caption, std::atomic<bool> &cancel)
        : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), cancel_(cancel)
    {
        setObjectName(QStringLiteral("TransferProgress"));
        setWindowTitle(caption);
        setWindowModality(Qt::ApplicationModal);
        auto *layout = new QVBoxLayout(this);
        project = new QLabel(QStringLiteral("Die Daten werden vorbereitet ..."), this);
        project->setMinimumWidth(360);
        bar = new QProgressBar(this);
        bar->setRange(0, 1000);
        bar->setValue(0);
        auto *cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
        cancelButton->setObjectName(QStringLiteral("AbbrechenButton"));
        layout->addWidget(project);
        layout->addWidget(bar);
        layout->addWidget(cancelButton, 0, Qt::AlignRight);
        connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
    }
    void reject() override  // Escape and the button: stop after the current file
    {
        cancel_ = true;
        project->setText(QStringLiteral("Wird nach der laufenden Datei abgebrochen ..."));
    }
    QLabel *project;
    QProgressBar *bar;

private:
    std::atomic<bool> &cancel_;
};

} // namespace

void runTransfer(QWidget *owner, const QString &caption, const std::function<void(const TransferProgress &)> &work)
{
    std::atomic<bool> cancel{false};
    TransferProgressWindow window(owner, caption, cancel);
    QEventLoop loop;
    TransferProgress progress;
    progress.cancel = &cancel;
    progress.project = [&window](const QString &name) {
        QMetaObject::invokeMethod(&window, [&window, name] {
            if (!window.project->text().startsWith(QLatin1String("Wird")))
                setTextAsTyped(window.project, QStringLiteral("Projekt: %1").arg(name));
        }, Qt::QueuedConnection);
    };
    progress.bytes = [&window](qint64 done, qint64 total) {
        const int value = total > 0 ? int(qMin<qint64>(1000, done * 1000 / total)) : 1000;
        QMetaObject::invokeMethod(&window, [&window, value] { window.bar->setValue(value); }, Qt::QueuedConnection);
    };
    window.show();
    std::thread worker([&] {
        work(progress);
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    window.hide();
}

QString listedBelow(const QString &heading, const QStringList &lines)
{
    return lines.isEmpty() ? QString() : QStringLiteral("\n\n%1\n%2").arg(heading, lines.join('\n'));
}

} // namespace rendal
