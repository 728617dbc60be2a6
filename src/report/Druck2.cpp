/*
 * Builds the report dialog and turns a press of its report button into a report run. The press
 * takes the number of sludge traps from another form and the variant from this one, lets the
 * left-out checks refuse or ask, then puts the template file and the photo appendix's start page
 * into the shared paths before it calls makeReport. The dialog's entries live in its widgets alone
 * and outlast closing. The form also owns the progress dialogs that other outputs reach through
 * ctx.forms.Drucken2, so it has to exist before they run, whether or not it is open.
 */
#include "report/Druck2.h"

#include "context/AppContext.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "widgets/ProgressDialog.h"
#include "capture/SchlammfangMenge.h"
#include "report/Pruefbericht.h"
#include "platform/ui/Events.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace rendal {
namespace {

// The count is answered only in its own window, opened from the plant data.
const QString NoTrapCount =
    QStringLiteral("Für den Prüfbericht fehlt die Anzahl der Schlammfänge. Bitte wählen Sie sie im Fenster "
                   "\"Anzahl Schlammfänge\" (Anschluss-, Bestands- und Betriebsdaten, Schaltfläche \"Schlammfang\").");

} // namespace

TDrucken2::TDrucken2(AppContext &ctx)
    : FormBase(ctx, "Drucken2", QStringLiteral("Bericht erzeugen"))
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    const QString proposal = QStringLiteral("Ein vorgeschlagener Wert! Sie können ihn beliebig ändern.");
    // Adds one labelled row whose list only proposes: the user may type over it, so a reader of
    // such a box needs its text, since the index need not match what stands there.
    auto editableList = [&](const char *name, const char *label) {
        auto *combo = named(new QComboBox, name);
        combo->setEditable(true);
        combo->setToolTip(proposal);
        combo->setMinimumWidth(260);
        form->addRow(QString::fromUtf8(label), combo);
        return combo;
    };
    // The position in this list is the variant handed to reportTemplateFileFor. A fourth entry
    // would pass 3, for which that function returns an empty name, so list and function have to
    // grow together.
    ComboBox1 = named(new QComboBox, "ComboBox1");
    ComboBox1->addItems({QStringLiteral("Vorlage 1"), QStringLiteral("Vorlage 2"), QStringLiteral("Vorlage 3")});
    ComboBox1->setCurrentIndex(0);
    form->addRow(QStringLiteral("Prüfberichtsvorlage:"), ComboBox1);
    ComboBox2 = editableList("ComboBox2", "Prüfer / Fachkundiger");
    ComboBox3 = editableList("ComboBox3", "Nächster Prüftermin");
    BefristungComboBox = editableList("BefristungComboBox", "Vorschlag zur Befristung der Mängelbeseitigung");
    // The order has to match the enum Befristung, because proposeDeadline selects by position:
    // SechsMonate is 5 and must meet "6 Monate".
    BefristungComboBox->addItems({QStringLiteral("keine Mängel"), QStringLiteral("sofort"), QStringLiteral("1 Monat"),
                                  QStringLiteral("2 Monate"), QStringLiteral("3 Monate"), QStringLiteral("6 Monate"),
                                  QStringLiteral("max. 5 Jahre")});
    // Qt selects the first entry when items are added to an empty box. Without this reset the
    // dialog would open with "keine Mängel" proposed before anyone had judged the deadline.
    BefristungComboBox->setCurrentIndex(-1);

    // The box gets its parent from the layout it is added to. Both layouts used here are already
    // set on their group box, so the tick boxes become children of that group.
    auto box = [](QLayout *into, const char *caption, const char *name, bool ticked) {
        auto *b = named(new QCheckBox(QString::fromUtf8(caption)), name);
        b->setChecked(ticked);
        into->addWidget(b);
        return b;
    };
    auto *continuation = new QGroupBox(QStringLiteral("Weiterbetrieb"), this);
    auto *cl = new QVBoxLayout(continuation);
    BedenkenCheckBox = box(cl, "Weiterbetrieb möglich", "BedenkenCheckBox", true);
    StillegenCheckBox = box(cl, "sofortige Stillegung erforderlich", "StillegenCheckBox", false);
    layout->addWidget(continuation);

    auto *enclosures = new QGroupBox(QStringLiteral("Der Bericht umfasst folgende Anlagen"), this);
    auto *el = new QVBoxLayout(enclosures);
    PlanCheckBox = box(el, "Entwässerungsplan/-Skizze", "PlanCheckBox", true);
    FotoCheckBox = box(el, "Fotodokumentation der Mängel", "FotoCheckBox", true);
    BemessungCheckBox = box(el, "Bemessung von Abscheider und Schlammfang", "BemessungCheckBox", true);
    FotoAnlageCheckBox = box(el, "Fotodokumentation der Anlage", "FotoAnlageCheckBox", true);
    ProtokolleCheckbox = box(el, "Dichtheitsprüfprotokolle", "ProtokolleCheckbox", true);
    FachkundeCheckBox = box(el, "Fachkundenachweis des Prüfers", "FachkundeCheckBox", true);
    KalibrierCheckBox = box(el, "Kalibrierzertifikat des Messinstruments", "KalibrierCheckBox", true);
    layout->addWidget(enclosures);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = named(new QPushButton(QStringLiteral("Prüfbericht erzeugen")), "Button1");
    Button1->setDefault(true);
    Button2 = named(new QPushButton(QStringLiteral("Abbrechen")), "Button2");
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    onPress(Button1, ctx.prompt, [this] { Button1Click(); });
    onPress(Button2, ctx.prompt, [this] { Button2Click(); });

    // The assessment aids and the photo documentation show their progress in this dialog too, not
    // just the report started here.
    JvProgressDialog1 = new ProgressDialog(this, "JvProgressDialog1", QStringLiteral("MS Word Dokument vorbereiten"),
                                           QStringLiteral("Daten werden an MS Word übertragen..."), ctx.forms.mainWindow());
    JvProgressDialog2 = new ProgressDialog(this, "JvProgressDialog2", QStringLiteral("Projekt Laden"),
                                           QStringLiteral("Daten werden geladen"), ctx.forms.mainWindow());
    JvProgressDialog3 = new ProgressDialog(this, "JvProgressDialog3", QStringLiteral("Projekt speichern"),
                                           QStringLiteral("Daten werden gespeichert"), ctx.forms.mainWindow());
}

// Maps the five deadline steps onto the seven list entries; "sofort" and "2 Monate" are never
// proposed and remain for the user to pick. Step 2, for example, gives DreiMonate, position 4, "3
// Monate". A proposal replaces whatever was selected or typed before.
void TDrucken2::proposeDeadline(int step)
{
    static constexpr Befristung byStep[] = {KeineMaengel, EinMonat, DreiMonate, SechsMonate, FuenfJahre};
    // The bounds are those of byStep; a longer table needs a new upper limit here.
    if (step >= 0 && step <= 4)
        BefristungComboBox->setCurrentIndex(byStep[step]);
}

// Either argument may come from a list without a selection: a variant of -1, or a count of 0 made
// from index -1, ends in the empty name.
QString reportTemplateFileFor(int sludgeTraps, int variant)
{
    if (sludgeTraps < 1 || sludgeTraps > 4 || variant < 0 || variant > 2)
        return QString();
    // With one trap the first variant carries no number: variant 0 gives "/BerichtSoloHV.docx",
    // variant 1 gives "/BerichtSoloHV2.docx".
    if (sludgeTraps == 1)
        return variant == 0 ? QStringLiteral("/BerichtSoloHV.docx") : QStringLiteral("/BerichtSoloHV%1.docx").arg(variant + 1);
    // With several traps each variant is numbered from 1: two traps and variant 0 give
    // "/BerichtSoloHV-2SF-1.docx".
    return QStringLiteral("/BerichtSoloHV-%1SF-%2.docx").arg(sludgeTraps).arg(variant + 1);
}

// The checks run before anything shared is written, so a refusal, or any answer but Yes to the
// question, leaves the paths as they were and the dialog open for changes.
void TDrucken2::Button1Click()
{
    // The first entry of that list stands for one trap. No selection is index -1, which becomes 0
    // and is caught by the range check below.
    const int traps = ctx.forms.WievielSFForm->ComboBox1->currentIndex() + 1;
    // The count chooses the template: without it there is none for this
    // project, and the one of a report made before may be for another count.
    if (traps < 1 || traps > 4) {
        ctx.prompt.message(NoTrapCount, QString(), MsgIcon::Warning, MsgButton::Ok);
        return;
    }
    // Without an arrangement no tank block is certain: the user answers it
    // (every remedy the message names is at hand), and the entries stay.
    if (const QString refusal = report::leftOutRefusal(ctx); !refusal.isEmpty()) {
        ctx.prompt.message(refusal, QString(), MsgIcon::Warning, MsgButton::Ok);
        return;
    }
    // An answer no page prints (left from another arrangement, construction
    // or configuration) is named; the report leaves it out unless the user
    // goes back to change it.
    if (const QString question = report::leftOutQuestion(ctx); !question.isEmpty() &&
        ctx.prompt.message(question, QString(), MsgIcon::Question, MsgButton::Yes | MsgButton::No, MsgButton::Yes) !=
            MsgButton::Yes)
        return;
    const QString file = reportTemplateFileFor(traps, ComboBox1->currentIndex());
    if (!file.isEmpty())
        ctx.shared.paths.reportTemplateFile = file;
    // Set before makeReport runs and chosen by the trap count alone: "16" for one trap, "17" for
    // two to four, whatever the variant.
    ctx.shared.paths.photoAppendixStartPage = traps == 1 ? QStringLiteral("16") : QStringLiteral("17");
    JvProgressDialog1->showProgress();
    // An error of the report leaves this handler here: the dialog stays open.
    if (ctx.forms.makeReport)
        ctx.forms.makeReport();
    // Reached only when makeReport returned without an error, or when none is set.
    close();
}

// Leaves the entries as they stand: nothing is reset, so changes made before cancelling are there
// again at the next opening.
void TDrucken2::Button2Click()
{
    close();
}

} // namespace rendal
