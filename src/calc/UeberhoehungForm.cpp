/*
 * Runs the elevation check for one of seven tanks, chosen at construction, and hands its verdict
 * on. The tank index picks the texts, the structure dialog, the menu entry and the part dialog
 * from parallel tables. The geometry comes from the structure dialog, the liquid density from the
 * shared sizing values, and BerechnungUeberhoehung() brings both together with the two typed
 * values. Its originator decides whether it may ask for missing data and whether the verdict
 * leaves this dialog. The data sheet then reuses the shown volumes and the total of the last
 * check.
 */
#include "calc/UeberhoehungForm.h"

#include "context/AppContext.h"
#include "context/WordOutput.h"
#include "report/Druck2.h"
#include "app/Hauptfenster.h"
#include "widgets/ProgressDialog.h"
#include "widgets/WaitCursor.h"
#include "calc/SizingControls.h"
#include "calc/VerdictBanner.h"
#include "calc/Warnanlagevorhanden.h"
#include "capture/Fettabscheider.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "capture/SchlammfangMenge.h"
#include "capture/SchlammfangTeil.h"
#include "capture/TankPartFields.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "structure/BautechnFA.h"
#include "structure/BautechnLFAI.h"
#include "structure/BautechnLFAII.h"
#include "structure/BautechnSF.h"
#include "structure/BautechnSF2.h"
#include "structure/BautechnSF3.h"
#include "structure/BautechnSF4.h"
#include "word/DocxWord.h"
#include "state/SizingValues.h"
#include "state/Paths.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rendal {
namespace {

// What differs in wording between the tanks; one row for each.
struct Art {
    const char *formName, *caption, *header;
    const char *tankText;       // sheet's tank; nullptr: the trap's name
    const char *defectMessage;  // separators: the defect handed to the condition dialog
};
// Indexed by the tank, so the rows must keep its order: class II, class I, compact system, then
// the four sludge traps. The tables in structure() and sheetMenuEntry() follow the same order, and
// a change to one needs the others changed too.
const Art Arten[] = {
    {"UeberhoehungLFAKlasseIIForm", "Überhöhungsberechnung LFA Klasse II", "LFA Klasse II - Überhöhung",
     "LFA Klasse II", "Der Mangel wird an die Zustandbeschreibung LFA Klassee II übergeben!"},
    {"UeberhoehungLFAKlasseIForm", "Überhöhungsberechnung LFA Klasse I", "LFA Klasse I - Überhöhung", "LFA Klasse I",
     "Der Mangel wird an die Zustandbeschreibung LFA Klassee I übergeben!"},
    {"UeberhoehungKompaktanlageForm", "Überhöhungsberechnung Kompaktanlage", "Kompaktanlage - Überhöhung",
     "Kompaktanlage", "Der Mangel wird an die Zustandbeschreibung Kompaktanlage übergeben!"},
    {"UeberhoehungSFForm", "Schlammfang Überhöhung berechnen", "Schlammfang - Überhöhung", nullptr, nullptr},
    {"UeberhoehungSF2Form", "Schlammfang II Überhöhung berechnen", "Schlammfang II - Überhöhung", nullptr, nullptr},
    {"UeberhoehungSF3Form", "Schlammfang III Überhöhung berechnen", "Schlammfang III - Überhöhung", nullptr, nullptr},
    {"UeberhoehungSF4Form", "Schlammfang IV Überhöhung berechnen", "Schlammfang IV - Überhöhung", nullptr, nullptr},
};

const QString Prompt0 = QStringLiteral("Bitte übernehmen Sie die Daten der Baulichen Ausführung");
const QString SheetTemplate = QStringLiteral("Skizzen/Überhöhungsberechnung.doc");
// These constants are positions in lists of other dialogs; reordering those lists would silently
// change what transfer() enters.
constexpr int Nein = 1;
constexpr int NichtVorhanden = 1;
constexpr int WarnanlageFehlt = 11;  // "Warnanlage fehlt, zulaufseitige Überhöhung nicht ausreichend"

// Whole litres for display only. The total is summed before rounding, so 100,4 and 200,4 show as
// 100 and 200 while their total of 300,8 shows as 301.
QString volumeText(double litres)
{
    return fmt::fixed(litres, 6, 0);
}

QLineEdit *resultEdit(const char *name)
{
    auto *edit = named(new QLineEdit, name);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

// The base class is built before `tank` is set, so its texts are picked with the parameter.
UeberhoehungForm::UeberhoehungForm(AppContext &c, Tank t)
    : ChecklistForm(c, Arten[t].formName, QString::fromUtf8(Arten[t].caption)), tank(t)
{
    // The customised hints leave a title bar without a close button, so the window is left through
    // the dialog's own buttons.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    LabeledEdit1 = numberEdit("LabeledEdit1", QStringLiteral("0"));
    LabeledEdit2 = numberEdit("LabeledEdit2", QStringLiteral("0"));
    LabeledEdit3 = resultEdit("LabeledEdit3");
    LabeledEdit4 = resultEdit("LabeledEdit4");
    LabeledEdit5 = resultEdit("LabeledEdit5");
    LabeledEdit6 = resultEdit("LabeledEdit6");
    Panel3 = verdictBanner("Panel3", Prompt0);
    Button1 = named(new QPushButton(QStringLiteral("Bauliche Daten eingeben")), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("Daten übernehmen")), "Button2");
    Button3 = named(new QPushButton(QStringLiteral("Datenblatt")), "Button3");
    for (QPushButton *b : {Button1, Button2, Button3})
        b->setAutoDefault(false);
    // The data sheet stays locked until Button2Click() has taken over the geometry.
    Button3->setEnabled(false);
    OKButton->setText(QStringLiteral("Übernehmen"));

    auto *page = new QWidget;
    auto *pl = new QVBoxLayout(page);
    pl->setContentsMargins(0, 0, 0, 0);
    auto *rows = new QWidget;
    ChecklistGrid grid(rows);
    grid.addQuestion(QStringLiteral("Vorhandene Überhöhung (mm)"), LabeledEdit1);
    grid.addQuestion(QStringLiteral("Max. Ölspeichervolumen (l)"), LabeledEdit2);
    grid.addQuestion(QString(), rowPanel({Button1, Button2}));
    grid.addQuestion(QStringLiteral("Volumen Schachthals (l)"), LabeledEdit3);
    grid.addQuestion(QStringLiteral("Volumen Konus (l)"), LabeledEdit4);
    grid.addQuestion(QStringLiteral("Volumen Deckenplatte (l)"), LabeledEdit5);
    grid.addQuestion(QStringLiteral("Volumen Behälter (l)"), LabeledEdit6);
    grid.addQuestion(QString(), rowPanel({Button3}));
    pl->addWidget(rows);
    pl->addWidget(Panel3);
    layOut(QString::fromUtf8(Arten[t].header), page, grid);
    Panel2 = headerLabel();
    setMinimumWidth(620);

    Prompt &p = ctx.prompt;
    onChange(LabeledEdit1, p, [this] { LabeledEdit1Change(); });
    onChange(LabeledEdit2, p, [this] { LabeledEdit2Change(); });
    for (QLineEdit *e : {LabeledEdit1, LabeledEdit2})
        onExit(e, p, [this, e] { LabeledEditExit(e); });
    onPress(Button1, p, [this] { Button1Click(); });
    onPress(Button2, p, [this] { Button2Click(); });
    onPress(Button3, p, [this] { Button3Click(); });
}

// Gives the dialog whose `Werte` and `Kombination` describe this tank; the values are read there
// each time and not copied, so later edits count at once.
TBautechnikForm *UeberhoehungForm::structure() const
{
    Forms &f = ctx.forms;
    TBautechnikForm *const forms[] = {f.BautechnischLFAII, f.BautechnischLFAI, f.BautechnikFA, f.BautechnikSF,
                                      f.BautechnikSF2,     f.BautechnikSF3,    f.BautechnikSF4};
    return forms[tank];
}

QAction *UeberhoehungForm::sheetMenuEntry() const
{
    TForm1 *m = ctx.forms.Form1;
    QAction *const entries[] = {m->DatenblattLFAKlII1, m->DatenblattLFAKlI1, m->DatenblattKompaktanlage1, m->SF11,
                                m->Schlammfang21,      m->Schlammfang31,     m->Schlammfang41};
    return entries[tank];
}

// Null for a sludge trap, so callers test separator() first. The test here also keeps a trap's
// index from reading past the three entries.
TAbscheiderTeilForm *UeberhoehungForm::separatorPart() const
{
    TAbscheiderTeilForm *const parts[] = {ctx.forms.FAForm, ctx.forms.KlasseIForm, ctx.forms.KombianlageForm};
    return separator() ? parts[tank] : nullptr;
}

QString UeberhoehungForm::tankText() const
{
    if (Arten[tank].tankText)
        return QString::fromUtf8(Arten[tank].tankText);
    // Traps are numbered from 1 here: the first gives 1, the fourth gives 4.
    return ctx.forms.WievielSFForm->nameEdit(tank - Trap1 + 1)->text();
}

void UeberhoehungForm::LabeledEdit1Change()
{
    // An empty text is no number and would make the next calculation fail.
    if (LabeledEdit1->text().isEmpty())
        LabeledEdit1->setText(QStringLiteral("0"));
}

void UeberhoehungForm::LabeledEdit2Change()
{
    if (LabeledEdit2->text().isEmpty()) {
        LabeledEdit2->setText(QStringLiteral("0"));
        // The "0" just written runs this handler again, and that run updates the mirror.
        return;
    }
    if (!separator())
        return;
    // The part dialog's edit copies back on its own change; equal texts end the echo.
    QLineEdit *mirror = separatorPart()->LabeledEdit2;
    if (mirror->text() != LabeledEdit2->text())
        mirror->setText(LabeledEdit2->text());
}

void UeberhoehungForm::LabeledEditExit(QLineEdit *edit)
{
    // Rounded to whole millimetres or litres first, so the check reads the same value that the
    // field shows.
    edit->setText(fmt::fixed(fmt::toFloat(edit->text()), 6, 0));
    BerechnungUeberhoehung(Originator::Edit);
}

void UeberhoehungForm::followStructure()
{
    // Without the body there is nothing to check against.
    Button2->setEnabled(structure()->Werte.MonolithV != 0);
}

void UeberhoehungForm::FormShow()
{
    followStructure();
}

void UeberhoehungForm::Button1Click()
{
    // The dialog is modal, so its values are settled when the button's state is taken from them.
    structure()->showModalForm();
    followStructure();
}

// Shows the shaft volumes and unlocks the data sheet before the check runs, so they are there even
// when the check stops for want of a liquid density. `from` is passed on and settles whether that
// stop may raise a message.
void UeberhoehungForm::Button2Click(Originator from)
{
    const BautechnikWerte &w = structure()->Werte;
    LabeledEdit3->setText(volumeText(w.HalsV));
    LabeledEdit4->setText(volumeText(w.KonusV));
    LabeledEdit5->setText(volumeText(w.PlatteV));
    Button3->setEnabled(true);
    sheetMenuEntry()->setEnabled(true);
    BerechnungUeberhoehung(from);
}

void UeberhoehungForm::OKButtonClick()
{
    // The dialog closes on an unfavourable verdict too; it stays open only when no verdict was
    // possible.
    if (BerechnungUeberhoehung(Originator::OKButton))
        close();
}

// Returns whether a verdict was reached, not whether it was good. Both numbers are read first, so
// a text that is no number ends the run before any field changes. Missing geometry is tested next,
// then the liquid density, and only then are results shown.
bool UeberhoehungForm::BerechnungUeberhoehung(Originator from)
{
    const double oilVolume = fmt::toFloat(LabeledEdit2->text());
    const double elevation = fmt::toFloat(LabeledEdit1->text());
    const TBautechnikForm *s = structure();
    // Only a press of one of these two buttons may bring up a message about the liquid; leaving a
    // field ends quietly.
    const bool asks = from == Originator::DataButton || from == Originator::OKButton;
    if (s->Werte.MonolithV == 0) {
        // All-zero geometry would write a defect that nobody measured.
        showBannerPrompt(Panel3, Prompt0);
        if (from == Originator::OKButton)
            ctx.prompt.showMessage(QStringLiteral("Ohne die baulichen Daten des Behälters ist keine "
                                                  "Überhöhungsberechnung möglich. Bitte geben Sie zuerst über "
                                                  "\"Bauliche Daten eingeben\" die Maße des Behälters ein."));
        return false;
    }
    if (ctx.shared.sizing.liquidDensity == 0) {
        // Without the liquid the oil layer is unknown: no verdict.
        if (!asks || !liquidDensityKnown(ctx, QStringLiteral("Bitte machen Sie erst Angaben über die maßgebende "
                                                            "Leichtflüssigkeit!")))
            return false;
    }
    // Example: 30 mm at density 0,85 balance a layer of 30 / 0,15 = 200 mm. With a shaft of 100
    // mm, 100 mm lie in the body, and a round body of 2 m diameter adds 3,14 × 100 = 314 l to the
    // shaft volumes. With 12 mm the layer is 80 mm, ends 20 mm above the body and takes 62,8 l
    // off.
    const ueberhoehung::Result r = ueberhoehung::check(s->Werte, ueberhoehung::rectangularBody(s->Kombination),
                                                       elevation, oilVolume, ctx.shared.sizing.liquidDensity);
    // The volumes shown are those the total adds, the body's share with its sign.
    LabeledEdit3->setText(volumeText(r.neck));
    LabeledEdit4->setText(volumeText(r.cone));
    LabeledEdit5->setText(volumeText(r.slab));
    LabeledEdit6->setText(volumeText(r.body));
    // Kept unrounded for the data sheet, which prints it without a new check.
    elevationTotal = r.total;
    showBannerVerdict(Panel3,
                      r.sufficient ? QStringLiteral("Vorhandene Überhöhung ist ausreichend")
                                   : QStringLiteral("Vorhandene Überhöhung ist nicht ausreichend"),
                      r.sufficient);
    // Other originators only update this dialog; the part and condition dialogs change on
    // "Übernehmen" alone.
    if (from == Originator::OKButton)
        transfer(r.sufficient);
    return true;
}

// Enters the verdict in the tank's inlet question. An insufficient elevation of a separator
// without a warning device is also entered as a defect in its condition dialog.
void UeberhoehungForm::transfer(bool sufficient)
{
    QComboBox *inlet = separator() ? separatorPart()->ÜberhöhungZulaufRadiGroup
                                   : sludgeTrap(ctx, tank - Trap1 + 1)->ÜberhöhungZulaufRadiGroup;
    if (sufficient) {
        inlet->setCurrentIndex(0);  // "Ja"
        return;
    }
    const bool warningDevice = ctx.forms.WarnanlageVorhandenForm->ask();
    // "Nein" is entered whatever the answer about the warning device; the answer decides only
    // about the entries below.
    inlet->setCurrentIndex(Nein);
    // Sludge traps must end here: they have neither a separator part dialog nor a defect message.
    if (!separator() || warningDevice)
        return;
    TAbscheiderTeilForm *part = separatorPart();
    part->WarnanlageRadiogroup->setCurrentIndex(NichtVorhanden);
    part->ElektrischRadioGroup->setCurrentIndex(NichtVorhanden);
    part->SchichtdickenRadioGroup->setCurrentIndex(NichtVorhanden);
    QComboBox *fittings = tank == ClassII ? ctx.forms.BaulicherZustandLFAII->sfeinbauedit1
                                          : ctx.forms.BaulicherZustandLFAI->sfeinbauedit1;
    fittings->setCurrentIndex(WarnanlageFehlt);
    ctx.prompt.showMessage(QString::fromUtf8(Arten[tank].defectMessage));
}

// Finds the template, works out the values, fills the form fields and shows the document. Values
// come from three places: the geometry as it is now, the two typed entries, and the volumes, total
// and banner text left by the last check.
void UeberhoehungForm::Button3Click()
{
    WaitCursor hourglass;
    ProgressScope progress(ctx.forms.Drucken2->JvProgressDialog1);
    progress.advance(30);
    word::Word *word = ctx.word.get();
    progress.advance(30);
    // A template folder filled before this template shipped lacks it; the
    // program folder's copy serves then. One that does not answer keeps it:
    // the document's start names the folder.
    QString path = ctx.shared.paths.templateFolder + QChar('/') + SheetTemplate;
    if (word::lookForDocument(path) == word::DocumentLook::Missing) {
        // No slash is added here, so the program folder's path must end with one, unlike the
        // template folder's.
        const QString shipped = ctx.shared.paths.programFolder + SheetTemplate;
        // Only a template known to be missing stops the output here; with any other answer the
        // path goes on to AddDocument().
        if (word::lookForDocument(shipped) == word::DocumentLook::Missing)
            throw RendalError(QStringLiteral("Die Vorlage des Datenblatts fehlt: %1")
                                  .arg(QDir::toNativeSeparators(QString(path).replace('\\', '/'))));
        path = shipped;
    }
    progress.advance(30);
    // Worked out before the document starts: a value that is no number ends
    // the output before any file is read.
    const BautechnikWerte &w = structure()->Werte;
    const double rho = ctx.shared.sizing.liquidDensity;
    // The same formula as in the check, repeated because the check's layer is not kept: 30 mm at
    // 0,85 gives 200 mm.
    const double oilLayer = fmt::toFloat(LabeledEdit1->text()) / (1 - rho);
    // The geometry is in metres, the sheet in whole millimetres: 0,625 becomes 625.
    const auto mm = [](double metres) { return fmt::fixed(metres * 1000, 4, 0); };
    // A rectangular body of 1,5 m by 2 m reads "1500 x 2000"; a round one gives its diameter
    // alone.
    const QString body = ueberhoehung::rectangularBody(structure()->Kombination)
                             ? mm(w.MonolithL) + QStringLiteral(" x ") + mm(w.MonolithB)
                             : mm(w.MonolithD);
    word->AddDocument(path);

    const auto set = [word](const char *name, const QString &text) { word->SetFieldText(QString::fromLatin1(name), text); };
    // The first field that fails ends the filling, and its error is held until the document has
    // been handed to showDocument(). Errors of other types are not caught and leave at once.
    std::exception_ptr failure;
    try {
        set("Text22", ctx.forms.Form1->Standortedit->text());
        set("Text23", tankText());
        set("Text1", LabeledEdit2->text());
        set("Text2", LabeledEdit1->text());
        progress.advance(30);
        set("Text3", fmt::general(rho));
        set("Text4", fmt::fixed(oilLayer, 6, 0));
        set("Text5", mm(w.HalsH));
        set("Text6", mm(w.KonusH));
        set("Text7", mm(w.PlatteH));
        set("Text9", fmt::fixed(oilLayer - (w.HalsH * 1000 + w.KonusH * 1000 + w.PlatteH * 1000), 5, 0));
        set("Text10", mm(w.HalsD));
        set("Text11", mm(w.KonusD1));
        set("Text12", mm(w.KonusD2));
        progress.advance(50);
        set("Text13", mm(w.PlatteD1));
        set("Text14", body);
        set("Text15", LabeledEdit3->text());
        set("Text17", LabeledEdit4->text());
        set("Text18", LabeledEdit5->text());
        set("Text19", LabeledEdit6->text());
        set("Text20", fmt::fixed(elevationTotal, 6, 0));
        set("Text21", Panel3->text());
        progress.advance(30);
    } catch (const RendalError &) {
        failure = std::current_exception();  // the inspector sees what was filled; the error naming the field follows
    }
    // The last step is added only when every field was filled.
    if (!failure)
        progress.advance(70);
    const QString title =
        outputTitle(ctx, QStringLiteral("Datenblatt Überhöhung"), ctx.forms.Form1->Standortedit->text(), tankText());
    // Whatever error comes back is thrown only now, after the call that shows the document.
    if (const auto error = showDocument(*word, title, failure))
        std::rethrow_exception(error);
}

} // namespace rendal
