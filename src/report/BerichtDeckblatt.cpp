// The report's cover page: report number, client, operator, site, inspector,
// kind and scope of the inspection, rules, dates, continuation, enclosures,
// deadline proposal, the verdict boxes, place and date.
#include "report/Druck2.h"
#include "records/Einstellungen.h"
#include "app/Hauptfenster.h"
#include "capture/AnlagenGepr.h"
#include "capture/TankPartFields.h"
#include "state/Classification.h"
#include "platform/Formats.h"
#include "report/Pruefbericht.h"
#include "report/ReportSections.h"
#include "report/ReportSources.h"
#include "state/ProjectState.h"

#include <algorithm>

namespace rendal::report {
namespace {

constexpr auto Main = &Forms::Form1;
constexpr auto Scope = &Forms::AnlagenGepr;
constexpr auto Options = &Forms::Drucken2;
using M = TForm1;
using S = TAnlagenGepr;
using O = TDrucken2;

QString inspectionDate(const AppContext &ctx) { return fmt::dateText(ctx.forms.Form1->DatumEdit->date()); }

// The deadline proposal goes onto the cover when it names a deadline: an item
// from "sofort" on, or a text the inspector typed. "keine Mängel" and an
// empty box leave the template's own text there.
bool deadlineProposed(const AppContext &ctx)
{
    const QComboBox *proposal = ctx.forms.Drucken2->BefristungComboBox;
    return !proposal->currentText().trimmed().isEmpty() && chosenItem(proposal) != TDrucken2::KeineMaengel;
}

bool sizingDefect(const AppContext &ctx) { return sizingAsReported(ctx).cls > 0; }

// The ratings as the report's pages print them: a tank condition or a
// tightness result that no page prints is not counted. A printed tank
// condition with a defect stands for its one step ("3 Monate"), whatever
// deadlines its findings print: the proposal is the preset of a deadline
// the inspector sets.
Ratings printedRatings(const AppContext &ctx)
{
    Ratings r = ctx.shared.ratings;
    const LeftOut out = leftOutOfReport(ctx);
    for (size_t t = 0; t < out.tanks.size(); ++t)
        if (out.tanks[t])
            r.tankConditionFlags[t] = r.tankConditionSteps[t] = 0;
    for (size_t slot = 0; slot < out.tightness.size(); ++slot)
        if (out.tightness[slot])
            r.tightness[slot] = {};
    return r;
}

// What the sections print that their slots may not say: the sizing rates
// its entries as they stand, the sampling facility's condition has no slot
// at all (its window keeps no flag, unlike the tanks'), and a tightness
// result printed is counted also where its slot was not rated.
Defect ratedBeyondTheSlots(const AppContext &ctx)
{
    Table sections = sizingTable();
    append(sections, conditionSamplingTable());
    append(sections, tightnessTable());
    return highestDefect(ctx, sections);
}

} // namespace

bool reportedWithDefects(const AppContext &ctx)
{
    return defectTotal(printedRatings(ctx)) > 0 || ratedBeyondTheSlots(ctx).cls > 0;
}

int reportedDeadlineStep(const AppContext &ctx)
{
    return std::max(deadlineMaximum(printedRatings(ctx)), ratedBeyondTheSlots(ctx).step);
}

bool reportedReinspection(const AppContext &ctx)
{
    // Every defect of the sizing carries the re-inspection flag.
    return reportFlagTotal(printedRatings(ctx)) > 0 || sizingDefect(ctx);
}

Table coverTable()
{
    return {
        TextRow{"Berichtnr1",
                [](const AppContext &ctx) { return ctx.shared.project.reportNumberPrefix + ctx.forms.Form1->Berichtnummeredit->text(); }},
        TextRow{"AuftraggeberFirma", textOf(Main, &M::AuftraggeberFirmaEdit)},
        TextRow{"AuftraggeberAnsprech", textOf(Main, &M::AuftraggeberAnsprechpartnerEdit)},
        TextRow{"AuftraggeberStrasse", textOf(Main, &M::AuftraggeberStrasseEdit)},
        TextRow{"AuftraggeberPLZ", textOf(Main, &M::AuftraggeberPLZEdit)},
        TextRow{"AuftraggeberOrt", textOf(Main, &M::AuftraggeberOrtEdit)},
        TextRow{"BetreiberFirma", textOf(Main, &M::BetreiberFirmaEdit)},
        TextRow{"BetreiberAnsprech", textOf(Main, &M::BetreiberAnsprechpartnerEdit)},
        TextRow{"BetreiberStrasse", textOf(Main, &M::BetreiberStrasseEdit)},
        TextRow{"BetreiberPLZ", textOf(Main, &M::BetreiberPLZEdit)},
        TextRow{"BetreiberOrt", textOf(Main, &M::BetreiberOrtEdit)},
        TextRow{"Anlagenstandort", textOf(Main, &M::Standortedit)},
        TextRow{"Prüfer", textOf(Options, &O::ComboBox2)},
        StateRow{"Sachverständiger", checkedOf(&Forms::EinstellungenForm, &TEinstellungenForm::SachvertändigeStelleCheckBox)},
        TextRow{"BeiPrüfungAnwesend", textOf(Main, &M::PrüfunganwesendEdit)},
        AnswerRow{{"Erstprüfung", "wiederkehrend", "Nachprüfung", "bestehend"}, indexOf(Main, &M::PruefungskriterienRadioGroup)},
        StateRow{"GeprAbscheider", checkedOf(Scope, &S::CheckBox1)},
        StateRow{"GeprZulauf", checkedOf(Scope, &S::CheckBox2)},
        StateRow{"GeprAblauf", checkedOf(Scope, &S::CheckBox3)},
        StateRow{"GeprPunkte", checkedOf(Scope, &S::CheckBox4)},
        StateRow{"GeprSonstige", checkedOf(Scope, &S::CheckBox5)},
        TextRow{"GeprSonstigeText", textOf(Scope, &S::Edit1)},
        StateRow{"GeprBauwerk", checkedOf(Scope, &S::CheckBox6)},
        TextRow{"GeprBauwerkText", textOf(Scope, &S::Edit2)},
        TextRow{"GeprAbscheiderBez", textOf(Scope, &S::LabeledEdit1)},
        TextRow{"GeprZulaufBez", textOf(Scope, &S::LabeledEdit2)},
        TextRow{"GeprAblaufBez", textOf(Scope, &S::LabeledEdit3)},
        StateRow{"Vorschrift100", checkedOf(Main, &M::Vorschrift100)},
        StateRow{"VorschriftM143", checkedOf(Main, &M::VorschriftM143)},
        StateRow{"Vorschrift1610", checkedOf(Main, &M::Vorschrift1610)},
        StateRow{"Vorschrift101", checkedOf(Main, &M::Vorschrift101)},
        StateRow{"VorschriftSonstiges", checkedOf(Main, &M::VorschriftSonstige)},
        TextRow{"VorschriftText", textOf(Main, &M::VorschriftSonstige)},
        TextRow{"Datum", inspectionDate},
        TextRow{"naechstertermin", textOf(Options, &O::ComboBox3)},
        StateRow{"Ordnungsprüfung", checkedOf(Main, &M::OrdnungspruefungCheckBox)},
        StateRow{"TechnischePrüfung", checkedOf(Main, &M::TechnischePruefungCheckBox)},
        StateRow{"Teilprüfung", checkedOf(Main, &M::TeilpruefungCheckBox)},
        TextRow{"Bemerkungen", textOf(Main, &M::HinweiseMemo)},
        // One check box of the options asks for both: closing down and telling the authority.
        TickRow{"BehördenKontakt", checkedOf(Options, &O::StillegenCheckBox)},
        StateRow{"FotoDokuAnlage", checkedOf(Options, &O::FotoAnlageCheckBox)},
        TickRow{"Bedenken", checkedOf(Options, &O::BedenkenCheckBox)},
        TickRow{"Stilllegen", checkedOf(Options, &O::StillegenCheckBox)},
        TickRow{"Plan", checkedOf(Options, &O::PlanCheckBox)},
        TickRow{"BemessungBericht", checkedOf(Options, &O::BemessungCheckBox)},
        TickRow{"Protokolle", checkedOf(Options, &O::ProtokolleCheckbox)},
        TickRow{"Fotos", checkedOf(Options, &O::FotoCheckBox)},
        TickRow{"Fachkunde", checkedOf(Options, &O::FachkundeCheckBox)},
        TickRow{"Kallibrierung", checkedOf(Options, &O::KalibrierCheckBox)},
        TextRow{"BefristungVorschlag", textOf(Options, &O::BefristungComboBox), deadlineProposed},
        TickRow{"NachprüfungJa", reportedReinspection},
        TickRow{"MitMangel", reportedWithDefects},
        TickRow{"OhneMangel", [](const AppContext &ctx) { return !reportedWithDefects(ctx); }},
        TextRow{"Ort150", textOf(&Forms::EinstellungenForm, &TEinstellungenForm::PruferPLZOrtEdit)},
        TextRow{"Datum2", inspectionDate},
    };
}

void fillCover(ReportFill &fill) { write(fill, coverTable()); }

} // namespace rendal::report
