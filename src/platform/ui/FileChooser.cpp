#include "platform/ui/FileChooser.h"

#include "platform/Shell.h"
#include "platform/ui/QtPrompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace rendal {
namespace {

constexpr int PathRole = Qt::UserRole;       // a place's folder
constexpr int NameRole = Qt::UserRole + 1;   // a place's name without its mark; an entry's name
constexpr int FolderRole = Qt::UserRole + 2; // an entry is a folder
constexpr int VolumeRole = Qt::UserRole + 3; // a place is a drive of the drive list
constexpr int MarkedRole = Qt::UserRole + 4; // a place did not answer, or this user may not use it

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// The folder a path lies in, and its last name: by the text alone, nothing asked of the file system.
QString parentOf(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const int slash = clean.lastIndexOf('/');
    return slash <= 0 ? QStringLiteral("/") : clean.left(slash);
}

QString nameOf(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    return clean.mid(clean.lastIndexOf('/') + 1);
}

QString inFolder(const QString &folder, const QString &name)
{
    return QDir::cleanPath(folder + '/' + name);
}

// Sizes and dates as the rest of the program writes them, whatever the
// desktop's language.
QLocale germanFormats() { return QLocale(QLocale::German, QLocale::Germany); }

// Why a typed or chosen folder is not shown; empty where it is.
QString folderRefusal(const QString &path, const FolderListing &found)
{
    const PlaceLook &look = found.look;
    const QString shown = native(path);
    if (!look.answered)
        return notAnsweringText(QStringLiteral("Der Ordner"), path);
    if (look.error == ENOENT)
        return QStringLiteral("Der Ordner \"%1\" ist nicht vorhanden.").arg(shown);
    if (look.error != 0)
        return QStringLiteral("Der Ordner \"%1\" kann nicht geöffnet werden: %2.").arg(shown, germanReason(look.error));
    if (!look.folder)
        return QStringLiteral("\"%1\" ist kein Ordner.").arg(shown);
    if (!look.mayUse)
        return QStringLiteral("Der Ordner \"%1\" kann nicht geöffnet werden: %2.").arg(shown, germanReason(EACCES));
    if (found.error != 0)
        return QStringLiteral("Der Ordner \"%1\" kann nicht geöffnet werden: %2.").arg(shown, germanReason(found.error));
    return QString();
}

// The same for a file to open.
QString fileRefusal(const QString &path, const PlaceLook &look)
{
    const QString shown = native(path);
    if (!look.answered)
        return notAnsweringText(QStringLiteral("Der Ordner"), parentOf(path));
    if (look.error == ENOENT)
        return QStringLiteral("Die Datei \"%1\" ist nicht vorhanden.").arg(shown);
    if (look.error != 0 || !look.mayUse)
        return QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2.")
            .arg(shown, germanReason(look.error != 0 ? look.error : EACCES));
    if (!look.file)
        return QStringLiteral("\"%1\" ist keine Datei.").arg(shown);
    return QString();
}

const QString AnotherFolder = QStringLiteral(" Bitte geben Sie einen anderen Ordner an.");

// A place's entry too long for the list is shortened in its name, never in
// its mark: " – antwortet nicht" stays whole.
class PlaceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Greyed also where it is the place marked (the folder shown that
        // stopped answering is still the place the dialog stands in): a
        // style paints a marked entry in the colours of a list that is enabled.
        if (index.data(MarkedRole).toBool()) {
            option->state &= ~QStyle::State_Enabled;
            QPalette &p = option->palette;
            for (const QPalette::ColorRole role : {QPalette::Text, QPalette::Highlight, QPalette::HighlightedText})
                p.setBrush(role, p.brush(QPalette::Disabled, role));
        }
        const QString name = index.data(NameRole).toString();
        if (!option->text.startsWith(name))
            return;
        const QString mark = option->text.mid(name.size());
        const QFontMetrics &metrics = option->fontMetrics;
        const int room = option->rect.width() - option->decorationSize.width() - 16;
        if (metrics.horizontalAdvance(option->text) > room)
            option->text = metrics.elidedText(name, Qt::ElideMiddle, room - metrics.horizontalAdvance(mark)) + mark;
    }
};

} // namespace

QString volumeEntryText(const Volume &v)
{
    return (v.displayName.isEmpty() ? native(v.mountPoint)
                                    : QStringLiteral("%1 (%2)").arg(v.displayName, native(v.mountPoint))) +
           placeMark(v.answering, v.usable);
}

QString placeMark(bool answering, bool usable)
{
    return !answering ? NotAnsweringMark : !usable ? NoAccessMark : QString();
}

QIcon volumeIcon(const Volume &v, const QStyle *style)
{
    return v.network ? QIcon::fromTheme(QStringLiteral("network-server"), style->standardIcon(QStyle::SP_DriveNetIcon))
                     : QIcon::fromTheme(QStringLiteral("drive-removable-media"),
                                        style->standardIcon(QStyle::SP_DriveHDIcon));
}

QString FileFilter::shown() const
{
    return QStringLiteral("%1 (%2)").arg(name, patterns.join(' '));
}

FileFilter::FileFilter(const QString &name, const QStringList &patterns) : name(name), patterns(patterns)
{
    for (const QString &p : patterns)
        expressions_ << QRegularExpression(QRegularExpression::wildcardToRegularExpression(p),
                                           QRegularExpression::CaseInsensitiveOption);
}

bool FileFilter::matches(const QString &fileName) const
{
    return std::any_of(expressions_.begin(), expressions_.end(),
                       [&fileName](const QRegularExpression &e) { return e.match(fileName).hasMatch(); });
}

QStringList FileFilter::endings() const
{
    QStringList out;
    for (const QString &p : patterns)
        if (p.startsWith(QLatin1String("*.")) && p.size() > 2 && !p.mid(2).contains(QRegularExpression(QStringLiteral("[*?\\[]"))))
            out << p.mid(1);
    return out;
}

QList<FileFilter> fileFilters(const QString &windowsForm)
{
    QList<FileFilter> out;
    if (windowsForm.isEmpty())
        return out;
    const QStringList parts = windowsForm.split('|');
    if (parts.size() < 2)
        return {FileFilter(windowsForm, {windowsForm})};
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i];
        QStringList patterns;
        for (const QString &p : parts[i + 1].split(';', Qt::SkipEmptyParts))
            if (!p.trimmed().isEmpty() && !patterns.contains(p.trimmed()))
                patterns << p.trimmed();
        // "Bilder (*.jpg)|*.jpg" already names its patterns in the text
        out << FileFilter(name.contains('(') ? name.left(name.indexOf('(')).trimmed() : name.trimmed(), patterns);
    }
    return out;
}

FileChooser::FileChooser(QWidget *owner, ChooserMode mode, const QString &caption, const QString &start,
                         const QString &filter, const ChooserPlaces &places, const QString &suggested)
    : QDialog(owner), mode_(mode), filters_(fileFilters(filter)), places_(places), loading_(new FolderLoading(this))
{
    setObjectName(QStringLiteral("FileChooser"));
    const QString fallbackCaption = mode == ChooserMode::Open   ? QStringLiteral("Öffnen")
                                    : mode == ChooserMode::Save ? QStringLiteral("Speichern unter")
                                                                : QStringLiteral("Ordner wählen");
    setWindowTitle(shownAsTyped(caption.isEmpty() ? fallbackCaption : caption));
    setSizeGripEnabled(true);

    auto *lookIn = new QLabel(QStringLiteral("Suchen &in:"), this);
    pathLine = new QLineEdit(this);
    pathLine->setObjectName(QStringLiteral("pathLine"));
    pathLine->setToolTip(QStringLiteral("Ein Ordner, eingegeben oder eingefügt; mit der Eingabetaste öffnen"));
    lookIn->setBuddy(pathLine);
    upButton = new QToolButton(this);
    upButton->setObjectName(QStringLiteral("upButton"));
    upButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    upButton->setToolTip(QStringLiteral("Übergeordneter Ordner (Alt+Pfeil nach oben, Rücktaste)"));
    upButton->setAccessibleName(QStringLiteral("Übergeordneter Ordner"));
    refreshButton = new QToolButton(this);
    refreshButton->setObjectName(QStringLiteral("refreshButton"));
    refreshButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    refreshButton->setToolTip(QStringLiteral("Neu einlesen (F5)"));
    refreshButton->setAccessibleName(QStringLiteral("Neu einlesen"));
    // Where something is saved or a folder chosen, the folder it goes into may be new.
    newFolderButton = new QToolButton(this);
    newFolderButton->setObjectName(QStringLiteral("newFolderButton"));
    newFolderButton->setText(QStringLiteral("&Neuer Ordner"));
    newFolderButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    newFolderButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    newFolderButton->setToolTip(QStringLiteral("Einen neuen Ordner im angezeigten Ordner anlegen (Alt+N)"));
    newFolderButton->setEnabled(false);
    newFolderButton->setVisible(mode != ChooserMode::Open);

    placeList = new QListWidget(this);
    placeList->setObjectName(QStringLiteral("placeList"));
    placeList->setAccessibleName(QStringLiteral("Orte"));
    placeList->setMinimumWidth(120);
    // One size for the theme's and the style's icons; a long mount point is
    // shortened in its middle, its whole path shown as the entry's tip.
    placeList->setIconSize(QSize(16, 16));
    placeList->setTextElideMode(Qt::ElideMiddle);
    placeList->setItemDelegate(new PlaceDelegate(placeList));
    placeList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    files = new QStandardItemModel(0, 3, this);
    files->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Größe"), QStringLiteral("Geändert")});
    // Each column sorts upwards first, whatever the style would choose.
    for (int column : {NameColumn, SizeColumn, DateColumn})
        files->setHeaderData(column, Qt::Horizontal, int(Qt::AscendingOrder), Qt::InitialSortOrderRole);
    fileList = new QTreeView(this);
    fileList->setObjectName(QStringLiteral("fileList"));
    fileList->setAccessibleName(QStringLiteral("Ordner und Dateien"));
    fileList->setModel(files);
    fileList->setRootIsDecorated(false);
    fileList->setItemsExpandable(false);
    fileList->setUniformRowHeights(true);
    fileList->setAllColumnsShowFocus(true);
    fileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    fileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    QHeaderView *header = fileList->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(SizeColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(DateColumn, QHeaderView::ResizeToContents);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A click on a column's header sorts by it, a second one the other way round.
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(NameColumn, Qt::AscendingOrder);
    auto *sides = new QSplitter(this);
    sides->setChildrenCollapsible(false);
    sides->addWidget(placeList);
    sides->addWidget(fileList);
    sides->setStretchFactor(1, 1);
    sides->setSizes({FileDialogPlacesWidth, FileDialogSize.width() - FileDialogPlacesWidth});

    noteIcon = new QLabel(this);
    noteIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20, 20));
    noteIcon->setAlignment(Qt::AlignTop);
    note = new QLabel(this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextAsTyped(note, QString());
    noteIcon->hide();
    note->hide();

    nameLabel = new QLabel(mode == ChooserMode::Folder ? QStringLiteral("&Ordner:") : QStringLiteral("&Dateiname:"), this);
    nameLine = new QLineEdit(suggested, this);
    nameLine->setObjectName(QStringLiteral("nameLine"));
    if (mode == ChooserMode::Folder)
        nameLine->setPlaceholderText(QStringLiteral("leer lassen, um den angezeigten Ordner zu wählen"));
    nameLabel->setBuddy(nameLine);
    typeLabel = new QLabel(QStringLiteral("Datei&typ:"), this);
    typeCombo = new QComboBox(this);
    typeCombo->setObjectName(QStringLiteral("typeCombo"));
    typeLabel->setBuddy(typeCombo);
    for (const FileFilter &f : filters_)
        typeCombo->addItem(f.shown());
    if (mode == ChooserMode::Folder || filters_.isEmpty()) {
        typeLabel->hide();
        typeCombo->hide();
    }
    acceptButton = new QPushButton(mode == ChooserMode::Open   ? QStringLiteral("Öffnen")
                                   : mode == ChooserMode::Save ? QStringLiteral("Speichern")
                                                               : QStringLiteral("Ordner wählen"),
                                   this);
    acceptButton->setObjectName(QStringLiteral("acceptButton"));
    cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Return acts where the focus is (keyPressEvent): a path typed into a
    // line is opened, not chosen behind the user's back.
    for (QPushButton *b : {acceptButton, cancelButton})
        b->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(lookIn);
    top->addWidget(pathLine, 1);
    top->addWidget(upButton);
    top->addWidget(refreshButton);
    top->addWidget(newFolderButton);
    auto *noteRow = new QHBoxLayout;
    noteRow->addWidget(noteIcon, 0, Qt::AlignTop);
    noteRow->addWidget(note, 1);
    auto *bottom = new QGridLayout;
    bottom->addWidget(nameLabel, 0, 0);
    bottom->addWidget(nameLine, 0, 1);
    bottom->addWidget(acceptButton, 0, 2);
    bottom->addWidget(typeLabel, 1, 0);
    bottom->addWidget(typeCombo, 1, 1);
    bottom->addWidget(cancelButton, 1, 2);
    bottom->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sides, 1);
    layout->addLayout(noteRow);
    layout->addLayout(bottom);

    setTabOrder(pathLine, upButton);
    setTabOrder(upButton, refreshButton);
    setTabOrder(refreshButton, newFolderButton);
    setTabOrder(newFolderButton, placeList);
    setTabOrder(placeList, fileList);
    setTabOrder(fileList, nameLine);
    setTabOrder(nameLine, typeCombo);
    setTabOrder(typeCombo, acceptButton);
    setTabOrder(acceptButton, cancelButton);

    connect(pathLine, &QLineEdit::returnPressed, this, [this] { typedPath(); });
    connect(upButton, &QToolButton::clicked, this, [this] { goUp(); });
    connect(refreshButton, &QToolButton::clicked, this, [this] { refresh(); });
    connect(newFolderButton, &QToolButton::clicked, this, [this] { newFolder(); });
    connect(header, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) { sortBy(column, order); });
    connect(placeList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choosePlace(item); });
    connect(fileList, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) { activate(index); });
    connect(fileList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { marked(); });
    connect(nameLine, &QLineEdit::returnPressed, this, [this] { tryAccept(); });
    connect(typeCombo, &QComboBox::currentIndexChanged, this, [this] { fillList(QString()); });
    connect(acceptButton, &QPushButton::clicked, this, [this] { tryAccept(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
    for (QWidget *w : {static_cast<QWidget *>(fileList), static_cast<QWidget *>(placeList)})
        w->installEventFilter(this);
    auto *up = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this);
    connect(up, &QShortcut::activated, this, [this] { goUp(); });
    auto *again = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(again, &QShortcut::activated, this, [this] { refresh(); });
    auto *toPath = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(toPath, &QShortcut::activated, this, [this] {
        pathLine->setFocus(Qt::ShortcutFocusReason);
        pathLine->selectAll();
    });

    busy_.setSingleShot(true);
    busy_.setInterval(150);
    connect(&busy_, &QTimer::timeout, this, [this] {
        setNote(QStringLiteral("Der Ordner \"%1\" wird gelesen ...").arg(native(busyPath_)), false);
        busyShown_ = true;
    });

    addPlace(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Persönlicher Ordner"), places_.home);
    addPlace(style()->standardIcon(QStyle::SP_DirIcon), QStringLiteral("Dokumente"), places_.documents);
    if (places_.desktop != places_.home)
        addPlace(style()->standardIcon(QStyle::SP_DesktopIcon), QStringLiteral("Desktop"), places_.desktop);
    addPlace(style()->standardIcon(QStyle::SP_DirOpenIcon), QStringLiteral("Letztes Projekt"), places_.lastProjectFolder);
    lookAtPlaces();

    // The start folder, else the documents folder, else the home folder.
    for (const QString &f : {places_.documents, places_.home})
        if (!f.isEmpty() && !fallbacks_.contains(f))
            fallbacks_ << f;
    const QString first = start.isEmpty() ? fallbacks_.value(0) : QDir::cleanPath(start);
    // A start at a file of the filter's kind (the project opened last) shows
    // its folder with the file marked; a folder that does not answer is then
    // named as the place that does not.
    const bool atFile = mode != ChooserMode::Folder && !filters_.isEmpty() && filters_.first().matches(nameOf(first));
    pathLine->setText(native(atFile ? parentOf(first) : first));
    if (atFile)
        goTo(parentOf(first), Why::Start, nameOf(first));
    else
        goTo(first, Why::Start);
    // A proposed name is replaced by what the user types.
    nameLine->setFocus();
    nameLine->selectAll();
    resize(FileDialogSize);
}

void FileChooser::fitInto(const QRect &workArea)
{
    // Wide enough for a long file name beside size and date, and for the
    // photo filter's patterns; never beyond the work area.
    const QSize wanted(std::min(FileDialogSize.width(), workArea.width() - FileDialogRoom.width()),
                       std::min(FileDialogSize.height(), workArea.height() - FileDialogRoom.height()));
    resize(wanted.expandedTo(minimumSizeHint()).boundedTo(workArea.size()));
}

void FileChooser::addPlace(const QIcon &icon, const QString &name, const QString &path)
{
    if (path.isEmpty())
        return;
    auto *item = new QListWidgetItem(icon, name, placeList);
    item->setData(PathRole, QDir::cleanPath(path));
    item->setData(NameRole, name);
    item->setToolTip(native(path));
}

void FileChooser::lookAtPlaces()
{
    for (int i = 0; i < placeList->count(); ++i) {
        QListWidgetItem *item = placeList->item(i);
        if (item->data(VolumeRole).toBool())
            continue;  // the drive list looks at its drives itself
        const QString path = item->data(PathRole).toString();
        lookLater(path, LookFor::Place, this, [this, path](const FolderListing &found) {
            markPlace(path, found.look);
        });
    }
    // One drive list at a time: a refresh while one is pending waits for it.
    if (places_.volumes && !volumesPending_) {
        volumesPending_ = true;
        auto found = std::make_shared<QList<Volume>>();
        runLater(this, [found, volumes = places_.volumes] { *found = volumes(); },
                 [this, found] {
                     volumesPending_ = false;
                     volumesArrived(*found);
                 });
    }
}

void FileChooser::volumesArrived(const QList<Volume> &volumes)
{
    for (int i = placeList->count() - 1; i >= 0; --i)
        if (placeList->item(i)->data(VolumeRole).toBool())
            delete placeList->takeItem(i);
    for (const Volume &v : volumes) {
        // Named by its label, else by its mount point's last name, as the
        // desktop names a stick; the whole mount point is the entry's tip.
        const QString clean = QDir::cleanPath(v.mountPoint);
        const QString name = !v.displayName.isEmpty() ? v.displayName
                             : clean == QLatin1String("/") ? clean
                                                           : nameOf(clean);
        auto *item = new QListWidgetItem(volumeIcon(v, style()), name, placeList);
        item->setData(PathRole, clean);
        item->setData(NameRole, name);
        item->setData(VolumeRole, true);
        item->setToolTip(native(v.mountPoint));
        PlaceLook look;
        look.answered = v.answering;
        look.folder = true;
        look.mayUse = v.usable;
        markPlace(v.mountPoint, look);
    }
    markShownPlace();
}

void FileChooser::markShownPlace()
{
    // The place the folder shown is, marked; none where it lies elsewhere.
    placeList->setCurrentItem(nullptr);
    placeList->clearSelection();
    for (int i = 0; i < placeList->count(); ++i)
        if (placeList->item(i)->data(PathRole).toString() == shownFolder() && !placeList->item(i)->isHidden()) {
            placeList->setCurrentItem(placeList->item(i));
            return;
        }
}

void FileChooser::markPlace(const QString &path, const PlaceLook &look)
{
    const QString clean = QDir::cleanPath(path);
    for (int i = 0; i < placeList->count(); ++i) {
        QListWidgetItem *item = placeList->item(i);
        if (item->data(PathRole).toString() != clean)
            continue;
        // A place that does not answer, or that this user may not use, stays
        // listed so that the user knows where it went, and can be asked again.
        const QString mark = placeMark(look.answered, !look.refused());
        const bool missing = look.answered && look.error == ENOENT;
        item->setText(item->data(NameRole).toString() + mark);
        item->setData(MarkedRole, !mark.isEmpty());
        item->setForeground(mark.isEmpty() ? placeList->palette().brush(QPalette::Active, QPalette::Text)
                                           : placeList->palette().brush(QPalette::Disabled, QPalette::Text));
        // A place that is not there (no desktop folder) is not offered.
        item->setHidden(missing && !item->data(VolumeRole).toBool());
    }
}

void FileChooser::choosePlace(QListWidgetItem *item)
{
    if (item)
        goTo(item->data(PathRole).toString(), Why::Place);
}

void FileChooser::goTo(const QString &path, Why why, const QString &mark)
{
    busyPath_ = path;
    busy_.start();
    // Only the answer to the latest question comes: the folder shown stays until then.
    const bool moved = QDir::cleanPath(path) != shownFolder();
    loading_->load(path, [this, path, why, mark, moved](const FolderListing &found) {
        arrived(path, why, mark, moved, found);
    });
}

void FileChooser::arrived(const QString &path, Why why, const QString &mark, bool moved, const FolderListing &found)
{
    stopBusy();
    markPlace(path, found.look);
    const QString shown = shownFolder();
    if (found.listed && found.error == 0) {
        showFolder(moved, mark);
        if (why == Why::Fallback && !startProblem_.isEmpty())
            setNote(startProblem_ + QStringLiteral("\nAngezeigt wird stattdessen der Ordner \"%1\".").arg(native(path)));
        else
            setNote(QString());
        // The file to start at, marked, is a proposal as a suggested name is.
        if (why == Why::Start && !mark.isEmpty())
            nameLine->selectAll();
        if (why == Why::TypedFile) {
            nameLine->setText(mark);
            tryAccept();
        }
        return;
    }
    // A file to start at is shown marked in its folder; a file typed into the
    // path line is chosen in its folder as if its name were typed there.
    if (found.look.answered && found.look.error == 0 && !found.look.folder) {
        if (why == Why::Start) {
            goTo(parentOf(path), Why::Start, nameOf(path));
            return;
        }
        if (why == Why::Typed && mode_ != ChooserMode::Folder) {
            goTo(parentOf(path), Why::TypedFile, nameOf(path));
            return;
        }
    }
    const QString problem = folderRefusal(path, found);
    if (why == Why::Start || why == Why::Fallback) {
        if (why == Why::Start)
            startProblem_ = problem;
        fallbacks_.removeAll(path);
        if (!fallbacks_.isEmpty()) {
            goTo(fallbacks_.takeFirst(), Why::Fallback);
            return;
        }
        pathLine->setText(native(path));
        upButton->setEnabled(false);
    }
    setNote(why == Why::Typed || why == Why::TypedFile ? problem + AnotherFolder
            : why == Why::Fallback && startProblem_ != problem ? startProblem_ + '\n' + problem
                                                               : problem);
    // The folder shown that gave nothing now lists nothing.
    if (QDir::cleanPath(path) == shown || shown.isEmpty())
        fillList(QString());
    // The path line shows the folder the list shows, so that a name typed
    // next is never taken for one in the folder that was refused.
    if (!shown.isEmpty())
        pathLine->setText(native(shown));
    if (why == Why::Typed || why == Why::TypedFile) {
        pathLine->setFocus();
        pathLine->selectAll();
    }
    // The places mark where the dialog still is, not the place that gave
    // nothing: a folder choice chooses the folder its mark shows.
    if (!shown.isEmpty())
        markShownPlace();
}

void FileChooser::showFolder(bool moved, const QString &mark)
{
    const QString shown = shownFolder();
    pathLine->setText(native(shown));
    upButton->setEnabled(shown != QLatin1String("/"));
    markShownPlace();
    // A folder chosen stands for the folder shown until another is marked.
    if (moved && mode_ == ChooserMode::Folder)
        nameLine->clear();
    fillList(mark);
}

void FileChooser::fillList(const QString &mark)
{
    newFolderButton->setEnabled(!shownFolder().isEmpty());
    files->removeRows(0, files->rowCount());
    const FileFilter *filter = filters_.isEmpty() ? nullptr : &filters_[std::max(0, typeCombo->currentIndex())];
    QList<FolderEntry> shown;
    for (const FolderEntry &e : loading_->entries())
        if (e.folder || (mode_ != ChooserMode::Folder && (!filter || filter->matches(e.name))))
            shown << e;
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const FolderEntry &e : sortedEntries(shown, order_, direction_)) {
        auto *name = new QStandardItem(e.folder ? folderIcon : fileIcon, e.name);
        name->setData(e.name, NameRole);
        name->setData(e.folder, FolderRole);
        auto *size = new QStandardItem(e.folder ? QString() : germanFormats().formattedDataSize(e.size));
        size->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
        auto *date = new QStandardItem(germanFormats().toString(e.modified, QStringLiteral("dd.MM.yyyy HH:mm")));
        for (QStandardItem *i : {name, size, date})
            i->setEditable(false);
        files->appendRow({name, size, date});
    }
    // The entry to mark (the folder the user came up from, the file to start
    // at); else nothing is marked, and the first arrow key marks the first entry.
    for (int r = 0; r < files->rowCount() && !mark.isEmpty(); ++r)
        if (files->item(r)->data(NameRole).toString() == mark) {
            const QModelIndex current = files->index(r, 0);
            fileList->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
            fileList->scrollTo(current);
        }
}

void FileChooser::sortBy(int column, Qt::SortOrder order)
{
    order_ = column == SizeColumn ? EntryOrder::Size : column == DateColumn ? EntryOrder::Date : EntryOrder::Name;
    direction_ = order;
    relist();
}

void FileChooser::relist()
{
    // The entry marked stays marked, wherever it now stands.
    const QModelIndex current = fileList->currentIndex();
    const QString marked = current.isValid() ? files->item(current.row(), NameColumn)->data(NameRole).toString()
                                             : QString();
    const QString typed = nameLine->text();
    fillList(marked);
    nameLine->setText(typed);
}

void FileChooser::goUp()
{
    const QString shown = shownFolder();
    if (!shown.isEmpty() && shown != QLatin1String("/"))
        goTo(parentOf(shown), Why::Browse, nameOf(shown));
}

void FileChooser::refresh()
{
    // Asked afresh: places that did not answer, the drives, the folder shown.
    lookAtPlaces();
    if (!shownFolder().isEmpty())
        goTo(shownFolder(), Why::Refresh);
}

void FileChooser::newFolder()
{
    if (shownFolder().isEmpty())
        return;
    QInputDialog ask(this);
    ask.setWindowTitle(QStringLiteral("Neuer Ordner"));
    ask.setInputMode(QInputDialog::TextInput);
    ask.setLabelText(QStringLiteral("Name des neuen Ordners in \"%1\":").arg(native(shownFolder())));
    if (auto *label = ask.findChild<QLabel *>())
        setTextAsTyped(label, ask.labelText());
    ask.setTextValue(QStringLiteral("Neuer Ordner"));
    ask.setOkButtonText(QStringLiteral("Anlegen"));
    ask.setCancelButtonText(QStringLiteral("Abbrechen"));
    if (ask.exec() != QDialog::Accepted)
        return;
    const QString name = ask.textValue().trimmed();
    if (name.isEmpty())
        return;
    // One name in the folder shown: a path would make the folder elsewhere.
    if (name.contains('/') || name == QLatin1String(".") || name == QLatin1String("..")) {
        setNote(QStringLiteral("\"%1\" kann kein Ordnername sein: Ein Ordnername enthält keinen Schrägstrich \"/\" "
                               "und besteht nicht nur aus Punkten.")
                    .arg(name));
        return;
    }
    stopBusy();
    loading_->make(
        name, [this, name](const PlaceLook &made) { folderMade(name, made); },
        [this](const QString &path, const PlaceLook &made) { folderMadeLate(path, made); });
}

void FileChooser::folderMade(const QString &name, const PlaceLook &made)
{
    const QString path = inFolder(shownFolder(), name);
    if (made.answered && made.error == 0) {
        // The new folder is entered: a save goes into it with the name
        // proposed, a folder choice chooses it, each by Return.
        setNote(QString());
        goTo(path, Why::Browse);
        nameLine->setFocus();
        nameLine->selectAll();
    } else if (!made.answered) {
        // The file system holds the making: it may still carry it out.
        setNote(notAnsweringText(QStringLiteral("Der Ordner"), shownFolder()) +
                QStringLiteral("\nDer Ordner \"%1\" wurde noch nicht angelegt. Er kann noch entstehen, sobald das "
                               "Laufwerk oder der Server wieder antwortet.")
                    .arg(native(path)));
        heldMaking_ = {path, noteText_};
    } else {
        setNote(makingRefusal(path, made.error));
    }
}

void FileChooser::folderMadeLate(const QString &path, const PlaceLook &made)
{
    // The user stays where he is; the folder he is in lists what came. The
    // entry marked and the name typed stay as they were.
    if (shownFolder() == parentOf(path))
        relist();
    // The note that said this folder may still come says what came of it,
    // as long as it is still the note shown.
    if (heldMaking_.path != path || noteText_ != heldMaking_.note)
        return;
    heldMaking_ = {};
    if (made.answered && made.error == 0)
        setNote(QStringLiteral("Der Ordner \"%1\" wurde angelegt.").arg(native(path)), false);
    else
        setNote(makingRefusal(path, made.error));
}

QString FileChooser::makingRefusal(const QString &path, int error)
{
    if (error == EEXIST)
        return QStringLiteral("\"%1\" ist bereits vorhanden. Bitte geben Sie einen anderen Namen an.").arg(native(path));
    return QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden: %2.").arg(native(path), germanReason(error));
}

QString FileChooser::resolved(const QString &typed) const
{
    QString path = QDir::fromNativeSeparators(typed.trimmed());
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = places_.home + path.mid(1);
    if (!path.startsWith('/'))
        path = (shownFolder().isEmpty() ? places_.home : shownFolder()) + '/' + path;
    return QDir::cleanPath(path);
}

void FileChooser::typedPath()
{
    if (pathLine->text().trimmed().isEmpty())
        return;
    goTo(resolved(pathLine->text()), Why::Typed);
}

void FileChooser::activate(const QModelIndex &index)
{
    if (!index.isValid() || shownFolder().isEmpty())
        return;
    const QStandardItem *item = files->item(index.row(), NameColumn);
    const QString path = inFolder(shownFolder(), item->data(NameRole).toString());
    if (item->data(FolderRole).toBool()) {
        goTo(path, Why::Browse);
    } else if (mode_ == ChooserMode::Open) {
        choose(path);
    } else {
        nameLine->setText(item->data(NameRole).toString());
        tryAccept();
    }
}

void FileChooser::marked()
{
    const QModelIndexList rows = fileList->selectionModel()->selectedRows(NameColumn);
    if (rows.isEmpty())
        return;
    const QStandardItem *item = files->itemFromIndex(rows.first());
    const bool folder = item->data(FolderRole).toBool();
    if (folder == (mode_ == ChooserMode::Folder))
        nameLine->setText(item->data(NameRole).toString());
}

void FileChooser::tryAccept()
{
    const QString typed = nameLine->text().trimmed();
    if (typed.isEmpty()) {
        // A folder choice without a name chooses the folder shown.
        if (mode_ == ChooserMode::Folder && !shownFolder().isEmpty())
            choose(shownFolder());
        return;
    }
    const QString path = resolved(typed);
    stopBusy();
    loading_->look(path, [this, path](const FolderListing &found) { acceptName(path, found, false); });
}

void FileChooser::acceptName(const QString &path, const FolderListing &found, bool endingAdded)
{
    const PlaceLook &look = found.look;
    // A name that leads to a folder opens it, in every kind of choice but
    // the folder's own.
    if (look.answered && look.error == 0 && look.folder && mode_ != ChooserMode::Folder) {
        nameLine->clear();
        goTo(path, Why::Browse);
        return;
    }
    if (mode_ == ChooserMode::Folder) {
        const QString problem = folderRefusal(path, found);
        if (problem.isEmpty())
            choose(path);
        else
            setNote(problem + AnotherFolder);
        return;
    }
    if (mode_ == ChooserMode::Open) {
        const QString problem = fileRefusal(path, look);
        if (problem.isEmpty())
            choose(path);
        else
            setNote(problem);
        return;
    }
    // Saving: the name with the filter's ending, then the file that name finds.
    const QString target = withEnding(path);
    if (!endingAdded && target != path) {
        loading_->lookFurther(target, [this, target](const FolderListing &again) { acceptName(target, again, true); });
        return;
    }
    if (!look.answered) {
        setNote(notAnsweringText(QStringLiteral("Der Ordner"), parentOf(path)));
        return;
    }
    if (look.error == 0) {
        if (!look.file) {
            setNote(QStringLiteral("\"%1\" ist keine Datei.").arg(native(path)));
            return;
        }
        QMessageBox box(this);
        prepareMessageBox(box, QStringLiteral("Die Datei \"%1\" existiert bereits.\nSoll sie ersetzt werden?").arg(native(path)),
                          windowTitle(), MsgIcon::Question, MsgButton::Yes | MsgButton::No);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() == QMessageBox::Yes)
            choose(path);
        return;
    }
    if (look.error != ENOENT) {
        setNote(QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: %2.").arg(native(path), germanReason(look.error)));
        return;
    }
    // A new file: its folder must be there.
    const QString folder = parentOf(path);
    loading_->lookFurther(folder, [this, folder, path](const FolderListing &where) {
        const QString problem = folderRefusal(folder, where);
        if (problem.isEmpty())
            choose(path);
        else
            setNote(problem);
    });
}

QString FileChooser::withEnding(const QString &path) const
{
    // The ending as the caller writes it: a name in another case of it gets
    // it added, as the save itself would.
    if (filters_.isEmpty())
        return path;
    const QStringList endings = filters_[std::max(0, typeCombo->currentIndex())].endings();
    if (endings.isEmpty())
        return path;
    for (const QString &e : endings)
        if (path.endsWith(e))
            return path;
    return path + endings.first();
}

void FileChooser::choose(const QString &path)
{
    chosen_ = QDir::cleanPath(path);
    accept();
}

void FileChooser::stopBusy()
{
    // A question asked in place of the folder's drops its answer: its note goes too.
    busy_.stop();
    if (busyShown_)
        setNote(QString());
}

void FileChooser::setNote(const QString &text, bool warning)
{
    busyShown_ = false;
    noteText_ = text;
    setTextAsTyped(note, text);
    note->setVisible(!text.isEmpty());
    noteIcon->setVisible(!text.isEmpty() && warning);
}

void FileChooser::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The lines and lists act on Return themselves; a button takes it as a click.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FileChooser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == fileList && enter && key->modifiers() == Qt::NoModifier) {
            activate(fileList->currentIndex());
            return true;
        }
        if (watched == fileList && key->key() == Qt::Key_Backspace) {
            goUp();
            return true;
        }
        if (watched == placeList && enter) {
            choosePlace(placeList->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace rendal
