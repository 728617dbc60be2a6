/*
 * Fills the Word template of the operating logbook from the open project's dialogs and shows the
 * result. betriebstagebuch calls fill, which opens the template, writes the general fields and the
 * cover photo, then the tank blocks that match the chosen arrangement, then the sampling point.
 * The tank blocks are tables of steps that one function, write, carries out against the dialogs
 * gathered in a TankSources. A failing field ends the filling but not the display: the document is
 * shown as far as it got and the error is raised afterwards. A failing photo is only reported at
 * the end.
 */
#include "report/Betriebstagebuch.h"

#include "context/AppContext.h"
#include "report/Druck2.h"
#include "app/Hauptfenster.h"
#include "widgets/ProgressDialog.h"
#include "context/WordOutput.h"
#include "widgets/WaitCursor.h"
#include "calc/Abwasseranfallstellen.h"
#include "calc/UeberhoehungKompaktanlage.h"
#include "calc/UeberhoehungLFAKlasseI.h"
#include "calc/UeberhoehungLFAKlasseII.h"
#include "capture/Abscheideranlage.h"
#include "capture/Bilder.h"
#include "capture/Fettabscheider.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "capture/Probenahme.h"
#include "capture/Schlammfang.h"
#include "capture/Wartung.h"
#include "platform/FolderProbe.h"
#include "platform/Formats.h"
#include "platform/Prompt.h"
#include "structure/BautechnFA.h"
#include "structure/BautechnLFAI.h"
#include "structure/BautechnLFAII.h"
#include "structure/BautechnSF.h"
#include "word/DocxWord.h"
#include "state/Paths.h"
#include "state/ProjectState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <algorithm>

namespace rendal::report {
namespace {

using word::Word;

// Latin-1 is enough, since the field names passed in here are plain ASCII.
QString name(const char *n) { return QString::fromLatin1(n); }

void tick(Word &word, const char *box) { word.SetFieldCheck(name(box), true); }

// A pair of boxes for a two-item choice: the first for item 0, the second for
// item 1, neither while unanswered.
void choicePair(Word &word, const QComboBox *combo, const char *first, const char *second)
{
    if (combo->currentIndex() == 0)
        tick(word, first);
    else if (combo->currentIndex() == 1)
        tick(word, second);
}

// ---- general fields ----------------------------------------------------------

struct Operator {
    QString firm, address, contact;
};

// All from the client when no operator firm is given, else all from the
// operator, empty ones included.
Operator operatorOf(const TForm1 &f)
{
    // The operator's firm alone decides for every field, so the two parties are never mixed: with
    // a firm but no contact given, the contact stays empty even if the client has one.
    const bool client = f.BetreiberFirmaEdit->text().isEmpty();
    const auto pick = [client](const QLineEdit *betreiber, const QLineEdit *auftraggeber) {
        return (client ? auftraggeber : betreiber)->text();
    };
    Operator o;
    o.firm = pick(f.BetreiberFirmaEdit, f.AuftraggeberFirmaEdit);
    // Postcode, space, town, comma, street. The separators are written even when the parts around
    // them are empty.
    o.address = pick(f.BetreiberPLZEdit, f.AuftraggeberPLZEdit) + QChar(' ') + pick(f.BetreiberOrtEdit, f.AuftraggeberOrtEdit) +
                QStringLiteral(", ") + pick(f.BetreiberStrasseEdit, f.AuftraggeberStrasseEdit);
    o.contact = pick(f.BetreiberAnsprechpartnerEdit, f.AuftraggeberAnsprechpartnerEdit);
    return o;
}

// Ticks the box at the place of the chosen item. An unanswered choice (-1), an index past the list
// and a nullptr entry tick nothing: in the drainage list item 0 has no box and item 1 ticks
// "KM3_3". The order of the names must therefore follow the order of the combo's items.
void tickByIndex(Word &word, int index, std::initializer_list<const char *> boxes)
{
    if (index >= 0 && index < int(boxes.size()) && boxes.begin()[index])
        tick(word, boxes.begin()[index]);
}

// Exactly one of the two boxes is always ticked. "Check8" needs both answers; every other state,
// unanswered included, falls to "Check9".
void selfCheck(Word &word, const TWartungform &w)
{
    const bool monthlyInstead = w.WartungRadioGroup->currentIndex() == 1 && w.sComboBox1->currentIndex() == 0;
    tick(word, monthlyInstead ? "Check8" : "Check9");
}

// Groups the questions of the wastewater dialog under five boxes. One combo at item 0 is enough to
// tick its box, and further ones in the group change nothing; a box whose combos are all at other
// items or unanswered stays as the template has it.
void sources(Word &word, const TAbwasseranfallstellenForm &a)
{
    struct Source {
        const char *box;
        std::initializer_list<QComboBox *> combos;
    };
    const Source boxes[] = {
        {"Check11", {a.ComboBox3, a.ComboBox4}},
        {"Check14", {a.ComboBox5, a.ComboBox6}},
        {"Check13", {a.ComboBox12, a.ComboBox13, a.ComboBox14}},
        {"Check10", {a.ComboBox7, a.ComboBox8, a.ComboBox9, a.ComboBox10, a.ComboBox11}},
        {"Check12", {a.ComboBox1, a.ComboBox2}},
    };
    for (const Source &s : boxes)
        if (std::any_of(s.combos.begin(), s.combos.end(), [](const QComboBox *c) { return c->currentIndex() == 0; }))
            tick(word, s.box);
}

// The project folder's full-size copy of photo slot 1; empty when the slot is
// empty or the project was never saved (never the photo root itself).
QString firstPhoto(const AppContext &ctx)
{
    // Index 0 is photo slot 1.
    const QString file = ctx.forms.BilderForm->photoFileNames.at(0);
    if (file.isEmpty() || ctx.shared.project.projectFileName.isEmpty())
        return {};
    // photoRoot and the project name are joined without a separator, so the root has to end with
    // its own. With an empty project name the path would point into the root, hence the test
    // above.
    const QString path = ctx.shared.paths.photoRoot + ctx.shared.project.projectFileName + QStringLiteral("/Full_") + file;
    // Looked at apart from the window: the photo root may lie on a share. One
    // that does not answer keeps the photo, whose insertion then names it.
    const PlaceLook look = lookAt(path);
    return !look.answered || (look.error == 0 && look.file) ? path : QString();
}

// Returns the photo that could not be inserted, empty when none failed. The
// picture only decorates the cover: an unreadable one does not end the fill.
QString insertPhoto(const QString &photo, Word &word)
{
    if (photo.isEmpty())
        return {};
    // Covers the bookmark as well as the picture, so a template without the bookmark is also
    // reported as a failed photo. Only RendalError is held back; other exceptions pass through.
    try {
        word.GoToBookmark(LogbookPhotoBookmark);
        word.InsertPicture(photo, LogbookCoverPhotoRoom);
    } catch (const RendalError &) {
        return photo;
    }
    return {};
}

// ---- tank blocks ---------------------------------------------------------------

// What a tank block reads: the part dialog, the structural dialog and, but for
// the sludge trap, the elevation dialog.
struct TankSources {
    // The pointers that may be null limit which values a block may list: write follows them
    // unchecked. Nenngroesse, Verschluss, Zulauf and Warnanlage need `separator`, MaxOel and Oel80
    // need `elevation`, and Liter needs `liter`.
    const TankPartFields *part;
    const TAbscheiderTeilForm *separator;  // nullptr for the sludge trap
    const QComboBox *liter;                // nullptr for the separators
    const TBautechnikForm *bau;
    const UeberhoehungForm *elevation;     // nullptr for the sludge trap
};

// One entry for each thing a tank block can show. A new one needs a case in write, whose switch
// has no default, so that a compiler can warn of a forgotten entry.
enum class Value {
    Hersteller, Typ, Pruefzeichen, Nenngroesse, Koerper, Gesamttiefe, Auslauf, Betriebsvolumen, Liter, HalbeAuslaufhoehe,
    Material, Beschichtung, MaxOel, Oel80, Deckel, Verschluss, Zulauf, Warnanlage
};

// One value and the field it goes to. `second` is needed for Verschluss, Zulauf and Warnanlage,
// where `field` is the box for item 0 and `second` the box for item 1; text values leave it null.
struct Step {
    Value value;
    const char *field;
    const char *second = nullptr;  // choice pairs
};

// The dialogs hold metres, the logbook gets millimetres: 0.6 becomes 600.
QString millimetres(const QLineEdit *metres) { return fmt::general(fmt::toFloat(metres->text()) * 1000); }

// Carries out one step. The values come from three places: text as typed in the dialogs, results
// already calculated in bau.Werte, and figures derived here. The result is written at once, so an
// error leaves the earlier steps in the document.
void write(Word &word, const TankSources &s, const Step &step)
{
    const TBautechnikForm &bau = *s.bau;
    const auto set = [&](const QString &text) { word.SetFieldText(name(step.field), text); };
    switch (step.value) {
    case Value::Hersteller: return set(s.part->HerstellerComboBox->currentText());
    case Value::Typ: return set(s.part->TypenbezeichnungEdit->text());
    case Value::Pruefzeichen: return set(s.part->PruefzeichenEdit->text());
    case Value::Nenngroesse: return set(s.separator->NenngroesseComboBox->currentText());
    case Value::Koerper:
        // With CheckBox11 ticked the body has two dimensions, as in "2 X 3", otherwise one. They
        // go out as typed, unlike the cover sizes below, which are converted.
        return set(bau.CheckBox11->isChecked()
                       ? bau.Monolith->Edit1->text() + QStringLiteral(" X ") + bau.Monolith->Edit2->text()
                       : bau.Monolith->Edit1->text());
    case Value::Gesamttiefe: return set(fmt::fixed(bau.Werte.Gesamttiefe, 5, 2));
    case Value::Auslauf: return set(bau.AuslaufH->text());
    case Value::Betriebsvolumen: return set(fmt::fixed(bau.Werte.Betriebsvolumen, 6, 0));
    case Value::Liter: return set(s.liter->currentText());
    // Half the outlet height, turned from metres into centimetres: 1.50 gives 1.50 / 2 * 100 = 75.
    case Value::HalbeAuslaufhoehe: return set(fmt::fixed(fmt::toFloat(bau.AuslaufH->text()) / 2 * 100, 5, 0));
    case Value::Material: return set(s.part->MaterialCombo->currentText());
    case Value::Beschichtung:
        return set(s.part->BeschichtungCheckBox->isChecked() ? QStringLiteral("vorhanden") : QStringLiteral("nicht vorhanden"));
    case Value::MaxOel: return set(s.elevation->LabeledEdit2->text());
    // 80 percent of the figure that MaxOel writes, without decimals: 250 gives 200. It is worked
    // out from the same edit, so the two fields agree.
    case Value::Oel80: return set(fmt::fixed(fmt::toFloat(s.elevation->LabeledEdit2->text()) * 80 / 100, 6, 0));
    case Value::Deckel: {
        // CheckBox3 adds the second dimension, so 0.6 and 0.8 give "600 X 800"; without it the
        // text is just "600".
        QString text = millimetres(bau.Deckel->Edit1);
        if (bau.CheckBox3->isChecked())
            text += QStringLiteral(" X ") + millimetres(bau.Deckel->Edit2);
        return set(text);
    }
    case Value::Verschluss: return choicePair(word, s.separator->VerschlusseinrichtungRadioGroup, step.field, step.second);
    case Value::Zulauf: return choicePair(word, s.separator->ÜberhöhungZulaufRadiGroup, step.field, step.second);
    case Value::Warnanlage: return choicePair(word, s.separator->WarnanlageRadiogroup, step.field, step.second);
    }
}

void block(Word &word, const TankSources &s, std::initializer_list<Step> steps)
{
    for (const Step &step : steps)
        write(word, s, step);
}

using V = Value;

// The one block that uses every value, as a compact plant is sludge trap and separator in one.
// KombianlageForm is therefore passed twice, once for the common part fields and once for the
// separator's own, and `liter` is set as well.
void compactBlock(Word &word, const Forms &f)
{
    const TankSources s{f.KombianlageForm, f.KombianlageForm, f.KombianlageForm->LiterEdit, f.BautechnikFA,
                        f.UeberhoehungKompaktanlageForm};
    block(word, s,
          {{V::Hersteller, "Text10"}, {V::Typ, "Text11"}, {V::Pruefzeichen, "Text12"}, {V::Nenngroesse, "Text13"},
           {V::Koerper, "Text14"}, {V::Gesamttiefe, "Text15"}, {V::Auslauf, "Text16"}, {V::Betriebsvolumen, "Text17"},
           {V::Liter, "Text18"}, {V::HalbeAuslaufhoehe, "Text19"}, {V::Material, "Text20"}, {V::Beschichtung, "Text21"},
           {V::MaxOel, "Text22"}, {V::Oel80, "Text23"}, {V::Verschluss, "Check15", "Check16"}, {V::Deckel, "Text25"},
           {V::Zulauf, "Check17", "Check18"}, {V::Warnanlage, "Check19", "Check20"}});
}

// Has neither separator nor elevation dialog, so the steps must leave out the nominal size, the
// oil figures and the three choice pairs.
void sludgeTrapBlock(Word &word, const Forms &f)
{
    const TankSources s{f.SFForm, nullptr, f.SFForm->LiterEdit, f.BautechnikSF, nullptr};
    block(word, s,
          {{V::Hersteller, "Text26"}, {V::Typ, "Text27"}, {V::Pruefzeichen, "Text28"}, {V::Koerper, "Text29"},
           {V::Gesamttiefe, "Text30"}, {V::Auslauf, "Text31"}, {V::Liter, "Text32"}, {V::HalbeAuslaufhoehe, "Text33"},
           {V::Deckel, "Text34"}, {V::Material, "Text36"}, {V::Beschichtung, "Text37"}});
}

// Lists the same sixteen values in the same order as classIBlock; only the dialogs and the field
// names differ. `liter` is null here, so V::Liter must not be added.
void classIIBlock(Word &word, const Forms &f)
{
    const TankSources s{f.FAForm, f.FAForm, nullptr, f.BautechnischLFAII, f.UeberhoehungLFAKlasseIIForm};
    block(word, s,
          {{V::Hersteller, "Text38"}, {V::Typ, "Text39"}, {V::Pruefzeichen, "Text40"}, {V::Nenngroesse, "Text41"},
           {V::Koerper, "Text42"}, {V::Gesamttiefe, "Text43"}, {V::Auslauf, "Text44"}, {V::Betriebsvolumen, "Text45"},
           {V::MaxOel, "Text46"}, {V::Oel80, "Text47"}, {V::Deckel, "Text49"}, {V::Material, "Text50"},
           {V::Beschichtung, "Text51"}, {V::Warnanlage, "Check21", "Check22"}, {V::Verschluss, "Check23", "Check24"},
           {V::Zulauf, "Check25", "Check26"}});
}

void classIBlock(Word &word, const Forms &f)
{
    const TankSources s{f.KlasseIForm, f.KlasseIForm, nullptr, f.BautechnischLFAI, f.UeberhoehungLFAKlasseIForm};
    block(word, s,
          {{V::Hersteller, "Text52"}, {V::Typ, "Text53"}, {V::Pruefzeichen, "Text54"}, {V::Nenngroesse, "Text55"},
           {V::Koerper, "Text56"}, {V::Gesamttiefe, "Text57"}, {V::Auslauf, "Text58"}, {V::Betriebsvolumen, "Text59"},
           {V::MaxOel, "Text60"}, {V::Oel80, "Text61"}, {V::Deckel, "Text62"}, {V::Material, "Text63"},
           {V::Beschichtung, "Text64"}, {V::Warnanlage, "Check27", "Check28"}, {V::Verschluss, "Check29", "Check30"},
           {V::Zulauf, "Check31", "Check32"}});
}

// Runs only for item 0 of the tank arrangement, while fill writes the compact block for item 1, so
// at most one of the two kinds is filled. For any other item both stay empty.
void singleTankBlocks(Word &word, const Forms &f)
{
    if (f.AbscheideranlageForm->AnordnungBehälter->currentIndex() != 0)
        return;
    sludgeTrapBlock(word, f);
    switch (f.AbscheideranlageForm->AnordnungCombo->currentIndex()) {
    case 0: classIBlock(word, f); break;
    case 1: classIIBlock(word, f); break;
    case 2: classIIBlock(word, f); classIBlock(word, f); break;
    default: break;
    }
}

// Writes nothing unless item 0 of RadioGroup1 is chosen; an unanswered choice leaves the three
// fields as the template has them.
void samplingBlock(Word &word, const TPForm &p)
{
    if (p.RadioGroup1->currentIndex() != 0)
        return;
    word.SetFieldText(name("Text65"), p.HerstellerComboBox->currentText());
    word.SetFieldText(name("Text66"), p.ProbenahmeBauartRadioGroup->currentText());
    word.SetFieldText(name("Text68"), p.MaterialCombo->currentText());
}

// General fields and the photo in their order; returns the photo that could not be inserted.
QString generalFields(AppContext &ctx, Word &word, const QString &photo)
{
    // The firm and the site go in twice or more because the logbook repeats them; each field has
    // its own name and needs its own call. A photo that fails in between does not stop the fields
    // after it.
    const Forms &f = ctx.forms;
    const TForm1 &main = *f.Form1;
    const TAbscheideranlageForm &anlage = *f.AbscheideranlageForm;
    word.SetFieldText(name("Text1"), operatorOf(main).firm);
    word.SetFieldText(name("Text2"), main.Standortedit->text());
    const QString failedPhoto = insertPhoto(photo, word);
    word.SetFieldText(name("Text4"), operatorOf(main).firm);
    word.SetFieldText(name("Text5"), operatorOf(main).address);
    word.SetFieldText(name("Text6"), main.Standortedit->text());
    tickByIndex(word, anlage.AnordnungCombo->currentIndex(), {"Check1", "Check2", "Check3", "Check4"});
    tickByIndex(word, anlage.AnordnungBehälter->currentIndex(), {"Check5", "Check6", "Check7"});
    selfCheck(word, *f.Wartungform);
    sources(word, *f.AbwasseranfallstellenForm);
    tickByIndex(word, anlage.EntwässerungssystemCombo->currentIndex(),
                {nullptr, "KM3_3", "GM3_3", "DM3_3", "KS3_3", "GS3_3", "DS3_3", "KR3_3", "GR3_3", "DR3_3", "KW3_3", "GW3_3"});
    word.SetFieldText(name("Text7"), fmt::dateText(main.DatumEdit->date()));
    word.SetFieldText(name("Text8"), operatorOf(main).firm);
    word.SetFieldText(name("Text9"), operatorOf(main).contact);
    return failedPhoto;
}

// The run up to the shown document; returns the photo that could not be inserted.
QString fill(AppContext &ctx)
{
    // Both come back on every way out, before an error is shown.
    ProgressScope progress(ctx.forms.Drucken2->JvProgressDialog1);
    // The scope is created before the WaitCursor, and locals are destroyed in reverse order, so
    // the cursor comes back first and the progress dialog closes after it.
    progress.advance(30);
    WaitCursor hourglass;
    word::Word *word = ctx.word.get();
    progress.advance(30);
    const QString path = ctx.shared.paths.templateFolder + QChar('/') + LogbookTemplate;
    // The cover's photo is read with the template: one piece of file work less.
    const QString photo = firstPhoto(ctx);
    word::Word::ToInsert ahead;
    if (!photo.isEmpty())
        ahead.pictures << photo;
    // Stands outside the try below: when the template cannot be opened there is nothing to show,
    // and the error goes straight to the caller.
    addTemplateDocument(*word, path, QStringLiteral("des Betriebstagebuchs"), ahead);

    QString failedPhoto;
    std::exception_ptr failure;
    // One try around all blocks: the first failing field skips everything after it, so that no
    // later block is filled. Which blocks run is decided by the dialogs alone, not by what the
    // template contains.
    try {
        failedPhoto = generalFields(ctx, *word, photo);
        progress.advance(60);
        if (ctx.forms.AbscheideranlageForm->AnordnungBehälter->currentIndex() == 1)
            compactBlock(*word, ctx.forms);
        progress.advance(80);
        singleTankBlocks(*word, ctx.forms);
        progress.advance(100);
        samplingBlock(*word, *ctx.forms.PForm);
    } catch (const RendalError &) {
        failure = std::current_exception();  // the inspector sees what was filled; the error naming the field follows
    }
    progress.advance(130);
    // Reached after a failed fill too. showDocument is given the stored failure and hands back the
    // error to raise, if there is one; raising it only here puts the message after the document
    // has appeared. In that case failedPhoto is not returned and the photo message is left out.
    const QString title = outputTitle(ctx, QStringLiteral("Betriebstagebuch"), ctx.forms.Form1->Standortedit->text());
    if (const auto error = showDocument(*word, title, failure))
        std::rethrow_exception(error);
    return failedPhoto;
}

} // namespace

void betriebstagebuch(AppContext &ctx)
{
    // Shown once the document is, the cursor back and the progress dialog gone.
    const QString failedPhoto = fill(ctx);
    // The name is empty both when the photo went in and when the project has none, so the message
    // appears only for a photo that was tried and failed.
    if (!failedPhoto.isEmpty())
        ctx.prompt.showMessage(QStringLiteral("Das erste Foto \"%1\" konnte nicht eingefügt werden; das Betriebstagebuch "
                                              "wurde ohne Foto erstellt.")
                                   .arg(QDir::toNativeSeparators(failedPhoto)));
}

} // namespace rendal::report
