/*
 * Builds the settings dialog, fills part of it on opening and spreads what was entered on saving.
 * FormShow reads the further inspectors and the photo folder from the machine settings file and
 * the variant names from the shared paths; the fields of the main inspector are left as they
 * stand. Saving checks the folder first, then writes the user file, for an administrator the
 * machine file too, and after that updates the shared paths and the selection lists of the report
 * dialog, so the running program follows without a restart. Making the photo folder comes last,
 * because it may have to wait.
 */
#include "records/Einstellungen.h"

#include "context/AppContext.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "report/Druck2.h"
#include "platform/ui/Skins.h"
#include "context/SettingsFiles.h"
#include "platform/ui/Events.h"
#include "platform/HeldRun.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "widgets/HeldWindow.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

namespace rendal {

namespace {

// Section names in the machine settings file, written without umlauts. Reading and saving share
// them, so a changed spelling would leave stored values unread.
const QString Prufer = QStringLiteral("Prufer");
const QString WordVorlage = QStringLiteral("WordVorlage");
const QString FotoPfad = QStringLiteral("FotoPfad");

} // namespace

TEinstellungenForm::TEinstellungenForm(AppContext &ctx)
    : FormBase(ctx, "EinstellungenForm", QStringLiteral("Einstellungen"))
{
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    auto *group = named(new QGroupBox(QStringLiteral("Prüfer / Firma"), this), "GroupBox1");
    auto *form = new QFormLayout(group);
    // The edit is created without a parent; addRow hands it to the group box that owns the form
    // layout, which then deletes it.
    auto edit = [](QFormLayout *into, const char *label, const char *name) {
        auto *e = named(new QLineEdit, name);
        into->addRow(QString::fromUtf8(label), e);
        return e;
    };
    PruferEdit = edit(form, "Prüfer / Fachkundiger", "PruferEdit");
    PruferEdit->setToolTip(QStringLiteral("Geben Sie hier den Namen des Fachkundigen ein."));
    PruferFirmaEdit = edit(form, "Firma", "PruferFirmaEdit");
    PruferStrasseEdit = edit(form, "Straße", "PruferStrasseEdit");
    Edit7 = edit(form, "PLZ", "Edit7");
    PruferPLZOrtEdit = edit(form, "Ort", "PruferPLZOrtEdit");
    PruferTelefonEdit = edit(form, "Telefon", "PruferTelefonEdit");
    PruferFAxEdit = edit(form, "Fax", "PruferFAxEdit");
    PruferemailEdit = edit(form, "e-Mail", "PruferemailEdit");
    SachvertändigeStelleCheckBox =
        named(new QCheckBox(QStringLiteral("Sachverständige Stelle")), "SachvertändigeStelleCheckBox");
    form->addRow(QString(), SachvertändigeStelleCheckBox);
    left->addWidget(group);

    left->addWidget(new QLabel(QStringLiteral("Rendal Design ändern:"), this));
    FileListBox1 = named(new FileListBox({QStringLiteral("*.qss")}, this), "FileListBox1");
    FileListBox1->setMaximumHeight(120);
    left->addWidget(FileListBox1);
    left->addStretch();

    right->addWidget(new QLabel(QStringLiteral("Speicherort für die Fotos / Prüfprotokolle / Entw.plan"), this));
    JvDirectoryEdit1 = named(new DirectoryEdit(ctx.prompt, QStringLiteral("Fotoordner wählen"), this), "JvDirectoryEdit1");
    // Stands only until FormShow puts a folder here.
    JvDirectoryEdit1->setText(QStringLiteral("JvDirectoryEdit1"));
    JvDirectoryEdit1->setMinimumWidth(320);
    right->addWidget(JvDirectoryEdit1);

    // A group of numbered edits: "<label> k" named "<name>k".
    auto numbered = [&](const char *title, const char *label, const char *name, int first, int count) {
        auto *group = new QGroupBox(QString::fromUtf8(title), this);
        auto *rows = new QFormLayout(group);
        std::vector<QLineEdit *> edits;
        // The object name counts from 1, the label from `first`: with first = 2 and count = 6 the
        // edits are Edit1 to Edit6, labelled 2 to 7.
        for (int k = 0; k < count; ++k) {
            auto *e = new QLineEdit;
            e->setObjectName(QString::fromUtf8(name) + QString::number(k + 1));
            rows->addRow(QString::fromUtf8(label) + QString::number(first + k), e);
            edits.push_back(e);
        }
        right->addWidget(group);
        return edits;
    };
    const auto variants = numbered("Individuelle Bezeichnung der Prüfberichtsvorlagen", "Vorlage ", "LabeledEdit", 1, 3);
    LabeledEdit1 = variants[0];
    LabeledEdit2 = variants[1];
    LabeledEdit3 = variants[2];
    // Initial names "Firma 1" to "Firma 3"; FormShow replaces them with the shared ones.
    for (int v = 0; v < 3; ++v)
        variants[v]->setText(QStringLiteral("Firma %1").arg(v + 1));
    const auto inspectors = numbered("Mehrere Prüfer / Fachkundige anlegen", "Prüfer / Fachkundiger ", "Edit", 2, 6);
    Edit1 = inspectors[0];
    Edit2 = inspectors[1];
    Edit3 = inspectors[2];
    Edit4 = inspectors[3];
    Edit5 = inspectors[4];
    Edit6 = inspectors[5];
    right->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    SpeichernButton = named(new QPushButton(QStringLiteral("Speichern")), "SpeichernButton");
    SpeichernButton->setToolTip(
        QStringLiteral("Speichern Sie die Daten. Somit müssen Sie diese nicht wieder erneut eingeben."));
    SpeichernButton->setDefault(true);
    Button1 = named(new QPushButton(QStringLiteral("Abbruch")), "Button1");
    Button1->setToolTip(QStringLiteral(
        "klicken Sie hier um abzubrechen. Die getätigten Eingabem bleiben in dieser Sitzung erhalten"));
    buttons->addWidget(SpeichernButton);
    buttons->addWidget(Button1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    onPress(SpeichernButton, ctx.prompt, [this] { SpeichernButtonClick(); });
    onPress(Button1, ctx.prompt, [this] { Button1Click(); });
    // The lambda captures only the dialog, so this->ctx means the member and not the constructor's
    // parameter of the same name. Mouse and keyboard choices both go through it.
    const auto chooseSkin = [this] { runHandler(this->ctx.prompt, [this] { FileListBox1Click(); }); };
    connect(FileListBox1, &QListWidget::itemClicked, this, chooseSkin);
    // A skin chosen with the keyboard (arrow keys, Space, a first letter) is a
    // choice as a click is. Keys reach only the list that has the focus, so a
    // selection the program makes while the dialog is closed applies nothing;
    // a click's own selection waits for the click itself.
    connect(FileListBox1, &QListWidget::itemSelectionChanged, this, [this, chooseSkin] {
        if (FileListBox1->hasFocus() && QGuiApplication::mouseButtons() == Qt::NoButton)
            chooseSkin();
    });
}

std::array<std::pair<const char *, QLineEdit *>, 8> TEinstellungenForm::userFields() const
{
    // Saving turns these keys into text with fromLatin1, so they must stay plain ASCII. The key
    // with an umlaut, for the check box, is written separately there.
    return {{{"Fachkundiger", PruferEdit},
             {"Firma", PruferFirmaEdit},
             {"Strasse", PruferStrasseEdit},
             {"PLZ", Edit7},
             {"Ort", PruferPLZOrtEdit},
             {"Tel", PruferTelefonEdit},
             {"Fax", PruferFAxEdit},
             {"Email", PruferemailEdit}}};
}

void TEinstellungenForm::opening()
{
    runHandler(ctx.prompt, [this] { FormShow(); });
}

// Leaves the fields of userFields() and the check box alone, so what was typed there survives a
// cancelled dialog. Inspectors 2 to 7, the folder and the variant names are overwritten at each
// call.
void TEinstellungenForm::FormShow()
{
    {
        const IniFile ini(machineSettingsFile(ctx));
        const auto edits = inspectorEdits();
        // Edit index 0 belongs to key Prufer2, index 5 to Prufer7. Prufer1 is the main inspector,
        // whose field is not filled here.
        for (int i = 0; i < 6; ++i)
            edits[i]->setText(ini.readString(Prufer, QStringLiteral("Prufer%1").arg(i + 2)));
        // A folder the start would not take (none, for one) is not the folder
        // the photos go to: the field shows the one they do go to.
        const QString stored = pathFromSettings(ini.readString(FotoPfad, QStringLiteral("Pfad")));
        // The shared photo root ends in a separator, which the field does not show: "D:/Fotos/"
        // appears as "D:/Fotos". Saving puts it back through withClosingSeparator.
        QString inUse = ctx.shared.paths.photoRoot;
        if (inUse.endsWith(QLatin1Char('/')))
            inUse.chop(1);
        JvDirectoryEdit1->setText(isLocalFolder(stored) ? stored : inUse);
    }
    // Saving relies on this state: it rejects a folder only while the field is enabled.
    JvDirectoryEdit1->setEnabled(ctx.system.isAdministrator());
    const auto variants = variantEdits();
    for (int v = 0; v < 3; ++v)
        variants[v]->setText(ctx.shared.paths.reportVariantNames[v]);
}

// Applies the skin at once, before any saving, so cancelling does not take it back. Without a
// selected file or without a skin manager nothing happens, and the reason is filled in for the
// message when the change fails.
void TEinstellungenForm::FileListBox1Click()
{
    const QString file = FileListBox1->fileName();
    QString reason;
    // Named, and the look kept; start-up, which chooses the stored one, goes on.
    if (!file.isEmpty() && ctx.forms.skins && !ctx.forms.skins->setSkinName(file, &reason))
        ctx.prompt.message(QStringLiteral("Das Design \"%1\" kann nicht gelesen werden (%2).")
                               .arg(QDir::toNativeSeparators(file), reason),
                           QString(), MsgIcon::Warning, MsgButton::Ok);
}

// Both folder checks come before the first write, so a rejected folder leaves the files and the
// shared state untouched and the dialog open for correction.
void TEinstellungenForm::SpeichernButtonClick()
{
    const QString folder = JvDirectoryEdit1->text().trimmed();
    // Worked out for a disabled field too, since the end of the save uses it to decide whether the
    // photo root changes.
    const bool takenByStart = isLocalFolder(pathFromSettings(folder));
    // A disabled field cannot be corrected by the user, so its content does not hold up the save
    // of the other values.
    if (JvDirectoryEdit1->isEnabled()) {
        // An empty folder would make the filesystem root the photo root.
        if (folder.isEmpty()) {
            ctx.prompt.message(QStringLiteral("Bitte geben Sie einen Speicherort für die Fotos an."), QString(),
                               MsgIcon::Warning, MsgButton::Ok);
            return;
        }
        // A folder the next start would refuse: its photos would not be found there.
        if (!takenByStart) {
            ctx.prompt.message(QStringLiteral("Der Speicherort für die Fotos „%1“ kann nicht verwendet werden. Bitte "
                                              "geben Sie den vollständigen Pfad eines Ordners dieses Rechners an "
                                              "(nicht das Wurzelverzeichnis), z. B. „%2“.")
                                   .arg(folder, defaultPhotoRoot(ctx)),
                               QString(), MsgIcon::Warning, MsgButton::Ok);
            return;
        }
    }
    const bool admin = ctx.system.isAdministrator();
    {
        IniFile ini(userSettingsFile(ctx));
        // Declared after the file object, so it is destroyed first, while the file object still
        // exists. The same holds for the machine file below.
        IniFile::Batch batch(ini);
        const QString user = QStringLiteral("User");
        for (const auto &[key, field] : userFields())
            ini.writeString(user, QString::fromLatin1(key), field->text());
        ini.writeBool(user, QStringLiteral("SachverständigeStelle"), SachvertändigeStelleCheckBox->isChecked());
        // The skin is kept as its index in the list, not as a file name.
        ini.writeInteger(QStringLiteral("Einstellungen"), QStringLiteral("Hintergrundbild"), FileListBox1->itemIndex());
    }
    // Without administrator rights the names still reach the report dialog below. The next
    // FormShow then reads inspectors 2 to 7 from the file again, while the variant names last in
    // the shared paths.
    if (admin) {
        IniFile ini(machineSettingsFile(ctx));
        IniFile::Batch batch(ini);
        // Stored as typed, only trimmed; pathFromSettings is applied when it is read back.
        ini.writeString(FotoPfad, QStringLiteral("Pfad"), folder);
        const auto variants = variantEdits();
        for (int v = 0; v < 3; ++v)
            ini.writeString(WordVorlage, QStringLiteral("Vorlage%1").arg(v + 1), variants[v]->text());
        // The main inspector takes number 1, so the edits below start at 2, the same offset
        // FormShow reads with.
        ini.writeString(Prufer, QStringLiteral("Prufer1"), PruferEdit->text());
        const auto edits = inspectorEdits();
        for (int i = 0; i < 6; ++i)
            ini.writeString(Prufer, QStringLiteral("Prufer%1").arg(i + 2), edits[i]->text());
    }

    const auto variants = variantEdits();
    for (int v = 0; v < 3; ++v)
        ctx.shared.paths.reportVariantNames[v] = variants[v]->text();
    // The report dialog must already exist here, as it is used without a check.
    TDrucken2 *report = ctx.forms.Drucken2;
    // Emptied and refilled in the order of the variants, so item 0 is variant 1. A variant chosen
    // there before gives way to the first.
    report->ComboBox1->clear();
    for (QLineEdit *e : variants)
        report->ComboBox1->addItem(e->text());
    report->ComboBox1->setCurrentIndex(0);
    report->ComboBox2->clear();
    report->ComboBox2->addItem(PruferEdit->text());
    // Empty names are added as well, which keeps the positions fixed: item 0 is the main inspector
    // and item 6 is inspector 7.
    for (QLineEdit *e : inspectorEdits())
        report->ComboBox2->addItem(e->text());
    report->ComboBox2->setCurrentIndex(0);

    // An unusable folder can get this far only from a disabled field; the photo root in use then
    // stays.
    if (takenByStart) {
        const QString root = pathFromSettings(folder);
        // Set before the folder is made, so the new root holds even where making it does not
        // succeed.
        ctx.shared.paths.photoRoot = withClosingSeparator(root);
        makePhotoRoot(root);
    }
    close();
}

// The photo root may lie on a share whose server does not answer: it is
// looked at apart from the window and, where missing, made on a thread of
// its own. The settings are saved whatever it does; where it does not
// answer, the next save of a project makes it.
void TEinstellungenForm::makePhotoRoot(const QString &root)
{
    const Place place = Place::folder(places::PhotoRoot, root);
    // Starts with a space because it is appended to the sentence naming the place that does not
    // answer.
    const QString later = QStringLiteral(" Die Einstellungen sind gespeichert; den Ordner legt das nächste Speichern "
                                         "eines Projekts an, sobald er wieder antwortet.");
    const PlaceLook look = lookAt(root);
    if (!look.answered) {
        ctx.prompt.message(notAnsweringText(place) + later, QString(), MsgIcon::Warning, MsgButton::Ok);
        return;
    }
    // Whatever stands there already is the save's to judge.
    if (look.error != ENOENT)
        return;
    // The path is captured by value and the dialog not at all, since the run can be let go and
    // outlast this function. The folder is made only when the gate returns an empty result for it.
    const auto run = HeldRun::start({place}, QString(), {}, [root](HeldRun &, const HeldRun::Gate &gate) {
        if (gate(root).isEmpty())
            makeFolder(root);
    });
    const HeldEnd end = runHeld(this, {windowTitle(), QStringLiteral("Der Fotoordner wird angelegt ...")}, run,
                                std::chrono::milliseconds(300));
    // The message names the place the run was waiting on, or the photo root itself when none was
    // recorded.
    if (end.letGo)
        ctx.prompt.message(notAnsweringText(end.waitedOn.path.isEmpty() ? place : end.waitedOn) + later, QString(),
                           MsgIcon::Warning, MsgButton::Ok);
}

void TEinstellungenForm::Button1Click()
{
    // Resets nothing: FormShow reloads its own fields at the next opening, and the rest keep their
    // input.
    close();
}

} // namespace rendal
