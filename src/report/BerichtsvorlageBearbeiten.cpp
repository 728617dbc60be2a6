/*
 * Builds the dialog in which the user opens the Word report templates for editing and moves or
 * resets the folder they lie in. The constructor lays out twelve buttons, and one index k from 0
 * to 11 ties a button to its status label and, through templateFileOf, to its template file. On
 * opening, FormShow compares the working copies with the masters in the program folder and sets
 * the labels. Both folder buttons go through moveTemplateFolder, which changes the paths in
 * ctx.shared that the other handlers read again on each call.
 */
#include "report/BerichtsvorlageBearbeiten.h"

#include "context/AppContext.h"
#include "context/SettingsFiles.h"
#include "widgets/Checklist.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "platform/Prompt.h"
#include "platform/System.h"
#include "report/ReportTemplates.h"
#include "state/Paths.h"
#include "widgets/Header.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace rendal {
namespace {

// Checks existence first, since QFileInfo gives an invalid time and no error for a missing file.
// The two messages tell a file missing from an existing folder apart from a folder that is itself
// missing.
qint64 lastWriteMsecs(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        throw RendalError(info.dir().exists() ? QStringLiteral("Die angegebene Datei wurde nicht gefunden")
                                              : QStringLiteral("Der angegebene Pfad wurde nicht gefunden"));
    return info.lastModified().toMSecsSinceEpoch();  // since the epoch: UTC
}

// Status labels by button, as the dialog places them.
const char *const StatusLabelNames[12] = {"Label6",  "Label7",  "Label9",  "Label8",  "Label12", "Label13",
                                          "Label11", "Label10", "Label17", "Label16", "Label14", "Label15"};

const QString MissingStatus = QStringLiteral("Status: Vorlage fehlt");

// A key for comparing folders only, not for opening them: with Windows separators "C:\Vorlagen\"
// and "c:/vorlagen" both give "c:/vorlagen". Nothing is looked up on disk, so ".." parts and links
// stay unresolved.
QString sameFolderKey(const QString &folder)
{
    QString key = QDir::fromNativeSeparators(folder);
    while (key.endsWith('/'))
        key.chop(1);
    return key.toLower();
}

} // namespace

TBerichtsVorlageBearbeitenForm::TBerichtsVorlageBearbeitenForm(AppContext &ctx)
    : FormBase(ctx, "BerichtsVorlageBearbeitenForm", QStringLiteral("MS Word Berichtsvorlagen bearbeiten"))
{
    auto *layout = new QVBoxLayout(this);
    Panel2 = named(new QLabel(QStringLiteral("MS Word Berichtsvorlagen bearbeiten")), "Panel2");
    layout->addWidget(headerPanel(Panel2));

    const QString caption = QStringLiteral("MS Word Prüfberichtsvorlage:  bearbeiten");
    Label2 = named(new QLabel(caption), "Label2");
    Label3 = named(new QLabel(caption), "Label3");
    Label4 = named(new QLabel(caption), "Label4");
    QLabel *captions[3] = {Label2, Label3, Label4};
    const char *panelNames[3] = {"sPanel2", "sPanel3", "sPanel4"};
    // Pointers to the members themselves, so that the loop below can create each group box and
    // store it in sPanel2 to sPanel4 in one go.
    QGroupBox **panels[3] = {&sPanel2, &sPanel3, &sPanel4};
    auto *variants = new QHBoxLayout;
    for (int v = 0; v < 3; ++v) {
        auto *panel = *panels[v] = named(new QGroupBox, panelNames[v]);
        auto *grid = new QGridLayout(panel);
        captions[v]->setWordWrap(true);
        // Two lines with the variant's name: a wrapped caption gets the room of both.
        captions[v]->setMinimumHeight(2 * captions[v]->fontMetrics().lineSpacing() + 4);
        grid->addWidget(captions[v], 0, 0);
        for (int n = 0; n < 4; ++n) {
            // Numbers the buttons variant by variant. For v = 1 and n = 2, k is 6: sButton7 with
            // the text for 3 traps and the status label "Label11". templateFileOf divides k by the
            // same 4, so the two must change together.
            const int k = v * 4 + n;
            const QString text = n == 0 ? QStringLiteral("Vorlage mit 1 Schlammfang")
                                        : QStringLiteral("Vorlage mit %1 Schlammfängen").arg(n + 1);
            QPushButton *button = sButtons[k] = new QPushButton(text);
            button->setObjectName(QStringLiteral("sButton%1").arg(k + 1));
            // An auto-default button takes over Return while it has the focus; these twelve leave
            // it to the OK button.
            button->setAutoDefault(false);
            statusLabels[k] = named(new QLabel(QStringLiteral("Status: ")), StatusLabelNames[k]);
            // One template under the other, each with its status below it, so
            // that the three sets fit side by side.
            const int row = 1 + n * 2;
            // Row 0 holds the caption, so the button for n = 0 sits in row 1 with its status in
            // row 2, and the one for n = 3 in rows 7 and 8.
            grid->addWidget(button, row, 0);
            grid->addWidget(statusLabels[k], row + 1, 0);
            // One handler serves all twelve; the button is captured by value because the variable
            // ends with each pass of the loop.
            onPress(button, ctx.prompt, [this, button] { sButton1Click(button); });
        }
        variants->addWidget(panel);
    }
    layout->addLayout(variants);

    auto *folderPanel = named(new QGroupBox, "sPanel1");
    auto *folderLayout = new QGridLayout(folderPanel);
    folderLayout->addWidget(new QLabel(QStringLiteral("Verzeichnis der Berichtsvorlagen:")), 0, 0, 1, 2);
    folderLayout->addWidget(JvDirectoryEdit1 = named(new DirectoryEdit(ctx.prompt, QStringLiteral("Ordner der Berichtsvorlagen wählen")), "JvDirectoryEdit1"), 1, 0, 1, 2);
    folderLayout->addWidget(Button1 = named(new QPushButton(QStringLiteral("Speichern")), "Button1"), 2, 0);
    folderLayout->addWidget(
        Button2 = named(new QPushButton(QStringLiteral("Standardordner wiederherstellen")), "Button2"), 2, 1);
    // The empty row 3 takes the spare height when the neighbouring panel is taller, so the edit
    // and its buttons stay together at the top.
    folderLayout->setRowStretch(3, 1);
    auto *skizzenPanel = named(new QGroupBox, "sPanel5");
    auto *skizzenLayout = new QVBoxLayout(skizzenPanel);
    skizzenLayout->addWidget(new QLabel(QStringLiteral("MS Word Anlagenskizzen- und weitere Vorlagen:")));
    skizzenLayout->addWidget(JvFileListBox1 = named(new FileListBox({QStringLiteral("*.docx")}), "JvFileListBox1"));
    JvFileListBox1->setMinimumHeight(90);
    auto *lower = new QHBoxLayout;
    lower->addWidget(folderPanel, 1);
    lower->addWidget(skizzenPanel, 1);
    layout->addLayout(lower);

    Label5 = named(new QLabel(QStringLiteral("Bitte bearbeiten Sie alle Vorlagen einer Kategorie, da je nach Anzahl der "
                                             "Schlammfänge Halvik die entsprechende Vorlage wählt.")),
                   "Label5");
    Label5->setWordWrap(true);
    layout->addWidget(Label5);

    OKButton = named(new QPushButton(QStringLiteral("OK")), "OKButton");
    OKButton->setToolTip(QStringLiteral("Eingaben verarbeiten und zurück zum Hauptmenü"));
    AbbrechenButton = named(new QPushButton(QStringLiteral("Abbrechen")), "AbbrechenButton");
    AbbrechenButton->setToolTip(
        QStringLiteral("Klicken Sie zum Abbrechen. Die bereits getätigten Eingaben bleiben erhalten."));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(AbbrechenButton);
    layout->addLayout(buttons);
    OKButton->setDefault(true);  // Return in the folder edit closes; "Speichern" only by a press

    // No fixed size: the variant captions wrap, and only the layout's own
    // preferred size, taken when the dialog opens, gives each the lines its
    // variant's name needs (a fixed height squeezed them under their buttons).

    onPress(Button1, ctx.prompt, [this] { Button1Click(); });
    onPress(Button2, ctx.prompt, [this] { Button2Click(); });
    onPress(OKButton, ctx.prompt, [this] { OKButtonClick(); });
    onPress(AbbrechenButton, ctx.prompt, [this] { AbbrechenButtonClick(); });
    // Double-clicking is the one signal connected here, so merely moving the selection in the list
    // opens no file.
    connect(JvFileListBox1, &QListWidget::itemDoubleClicked, this,
            guarded(ctx.prompt, [this] { JvFileListBox1Change(); }));
}

// Expects 0 to 11 and does not check it. The buttons run by variant but the list by trap count, so
// the index is turned round: button 6 is variant 1 (counted from 0) with 3 traps, hence entry (3 -
// 1) * 3 + 1 = 7.
QString TBerichtsVorlageBearbeitenForm::templateFileOf(int button)
{
    // The list holds the variants 1 to 3 of each trap count in order.
    const int variant = button / 4, traps = button % 4 + 1;
    return QString::fromLatin1(reportTemplates()[(traps - 1) * 3 + variant].file);
}

void TBerichtsVorlageBearbeitenForm::opening()
{
    runHandler(ctx.prompt, [this] { FormShow(); });
}

// Each label on its own: a missing copy or master does not keep the later
// labels from being set.
void TBerichtsVorlageBearbeitenForm::FormShow()
{
    const SharedValues &s = ctx.shared;
    for (int k = 0; k < 12; ++k) {
        const QString file = templateFileOf(k);
        const QString copy = s.paths.templateFolder + '/' + file;
        const QString master = QDir(s.paths.programFolder).filePath(file);
        // A copy without a master has nothing to be compared with and counts as edited. Otherwise
        // any difference in the write times, older or newer, means edited, so "Originalvorlage"
        // appears only for a copy that carries its master's write time to the millisecond. Testing
        // both files first keeps CompareFileCreationTimeUtc from throwing on a missing one.
        QString status;
        if (!QFileInfo(copy).isFile())
            status = MissingStatus;
        else if (!QFileInfo(master).isFile())
            status = QStringLiteral("Status: bearbeitet");
        else
            status = CompareFileCreationTimeUtc(copy, master) != 0 ? QStringLiteral("Status: bearbeitet")
                                                                   : QStringLiteral("Status: Originalvorlage");
        statusLabels[k]->setText(status);
    }
}

void TBerichtsVorlageBearbeitenForm::sButton1Click(QPushButton *sender)
{
    // A button that is not in the array makes find return the end, which gives k = 12 and is
    // turned away below.
    const int k = int(std::find(sButtons.begin(), sButtons.end(), sender) - sButtons.begin());
    if (k >= 12)
        return;
    const QString path = ctx.shared.paths.templateFolder + '/' + templateFileOf(k);
    // Looked up again at the press: the status label dates from FormShow, and the file may have
    // gone since then.
    if (!QFileInfo(path).isFile()) {
        ctx.prompt.message(QStringLiteral("Die Vorlage %1 ist nicht vorhanden.").arg(QDir::toNativeSeparators(path)),
                           QString(), MsgIcon::Warning, MsgButton::Ok);
        return;
    }
    ctx.system.openWithAssociatedProgram(path);
}

void TBerichtsVorlageBearbeitenForm::JvFileListBox1Change()
{
    // Taken before setDirectory, because loading another folder replaces the entries and with them
    // the selection.
    const int index = JvFileListBox1->itemIndex();
    const QString skizzen = ctx.shared.paths.templateFolder + QStringLiteral("/Skizzen");
    // Compared by key, so that a different spelling of the same folder does not reload the list.
    if (sameFolderKey(JvFileListBox1->directory()) != sameFolderKey(skizzen))
        JvFileListBox1->setDirectory(skizzen);
    JvFileListBox1->setItemIndex(index);
    // An empty list, or no entry at that place in the new folder: nothing to open.
    if (JvFileListBox1->itemIndex() < 0)
        return;
    ctx.system.openWithAssociatedProgram(skizzen + '/' + JvFileListBox1->item(JvFileListBox1->itemIndex())->text());
    JvFileListBox1->setItemIndex(index);
}

bool TBerichtsVorlageBearbeitenForm::moveTemplateFolder(const QString &folder, const QString &source)
{
    // Everything that can refuse the folder comes before the first change to ctx.shared, so a
    // false result leaves the old paths in force. mkpath also succeeds for a folder that already
    // exists. The message shows the entry as given, the target is the trimmed one.
    const QString target = QDir::fromNativeSeparators(folder.trimmed());
    if (target.isEmpty() || !QDir().mkpath(target) || !QFileInfo(target).isDir()) {
        ctx.prompt.message(QStringLiteral("Verzeichnis kann nicht erstellt werden:\n%1").arg(QDir::toNativeSeparators(folder)),
                           QString(), MsgIcon::Error, MsgButton::Ok);
        return false;
    }
    SharedValues &s = ctx.shared;
    // Must come before the next assignment: Button1Click passes paths.templateFolder itself by
    // reference as `source`, so setting templateFolder first would turn the source into the new
    // target. Both paths must be set before InstallReportTemplates, which receives nothing but
    // ctx.
    s.paths.templateSourceFolder = source;
    s.paths.templateFolder = target;
    InstallReportTemplates(ctx);
    return true;
}

// The present template folder is the source, so the user's edited templates move along instead of
// fresh masters. The edit keeps its text whatever the outcome.
void TBerichtsVorlageBearbeitenForm::Button1Click()
{
    moveTemplateFolder(JvDirectoryEdit1->text(), ctx.shared.paths.templateFolder);
}

// Takes the program folder as the source, where FormShow also looks for the masters. The edit
// shows the standard folder only once the move has succeeded; after a refusal it keeps the old
// entry.
void TBerichtsVorlageBearbeitenForm::Button2Click()
{
    const QString folder = companyDataFolder(ctx) + QStringLiteral("/Berichtsvorlagen");
    if (moveTemplateFolder(folder, QDir::cleanPath(ctx.shared.paths.programFolder)))
        JvDirectoryEdit1->setText(folder);
}

// Works on the last write times, whatever the name says. aFile1 is read first, so when both are
// missing the error is about aFile1. Write times of 500 and 700 give -1.
int TBerichtsVorlageBearbeitenForm::CompareFileCreationTimeUtc(const QString &aFile1, const QString &aFile2)
{
    const qint64 t1 = lastWriteMsecs(aFile1);
    const qint64 t2 = lastWriteMsecs(aFile2);
    return t1 > t2 ? 1 : (t1 < t2 ? -1 : 0);
}

} // namespace rendal
