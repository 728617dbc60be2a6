// Section 4 of the report, the sizing verdict, and sections 5 and 6, the
// self-monitoring, maintenance and disposal answers of the maintenance dialog.
#include "calc/BaulicheMassnahmen.h"
#include "calc/BemessungLFANeu.h"
#include "calc/Dichtefaktor.h"
#include "calc/SchlammVolumen.h"
#include "capture/Wartung.h"
#include "report/ReportSections.h"
#include "report/ReportSources.h"
#include "state/SizingValues.h"

namespace rendal::report {
namespace {

constexpr int kNoVerdict = -1, kSufficient = 0, kInsufficient = 1;

// A size held against the installed one. A required value of 0 was never
// computed: nothing is known yet, so neither box is ticked.
int verdict(double required, double installed)
{
    if (!(required > 0))
        return kNoVerdict;
    return required > installed ? kInsufficient : kSufficient;
}

int fameShare(const AppContext &ctx) { return ctx.forms.DichtefaktorForm->RadioGroup1->currentIndex(); }

// The nominal size without the FAME factor, or the only one when the
// wastewater carries no FAME: with a FAME share the calculated size before
// the standard ladder, without it the standard size.
int nominalSizeVerdict(const AppContext &ctx)
{
    const SizingValues &s = ctx.shared.sizing;
    const int fame = fameShare(ctx);
    if (fame < 0 || !sizesRated(ctx))
        return kNoVerdict;
    return verdict(fame == 0 ? s.requiredNominalSize : s.nominalSizeWithoutFame, s.installedNominalSize);
}

// The standard nominal size with the FAME factor, only with a FAME share.
int fameNominalSizeVerdict(const AppContext &ctx)
{
    const SizingValues &s = ctx.shared.sizing;
    return fameShare(ctx) >= 1 && sizesRated(ctx) ? verdict(s.requiredNominalSize, s.installedNominalSize) : kNoVerdict;
}

int sludgeVolumeVerdict(const AppContext &ctx)
{
    return sizesRated(ctx) ? verdict(ctx.shared.sizing.requiredSludgeVolume, ctx.shared.sizing.installedSludgeVolume)
                      : kNoVerdict;
}

bool noSludgeTrap(const AppContext &ctx) { return ctx.forms.SchlammVolumenForm->ComboBox1->currentIndex() == 3; }

// 1 when either nominal-size test failed: both share one class and deadline.
int nominalSizeDefect(const AppContext &ctx)
{
    return nominalSizeVerdict(ctx) == kInsufficient || fameNominalSizeVerdict(ctx) == kInsufficient ? 1 : 0;
}
// 1 when the sludge-trap volume is short or there is no sludge trap.
int sludgeTrapDefect(const AppContext &ctx)
{
    return sludgeVolumeVerdict(ctx) == kInsufficient || noSludgeTrap(ctx) ? 1 : 0;
}

// The four structural-measure boxes of a group, mirrored while `failed`.
void addMeasures(Table &table, std::initializer_list<std::pair<const char *, QCheckBox *TBaulicheMaßnahmenForm::*>> boxes,
                 IndexOf failedTest)
{
    for (const auto &[field, box] : boxes)
        table.push_back(StateRow{field, checkedOf(&Forms::BaulicheMaßnahmenForm, box),
                                 [failedTest](const AppContext &ctx) { return failedTest(ctx) == kInsufficient; }});
}

using W = TWartungform;
constexpr auto Maintenance = &Forms::Wartungform;
IndexOf answer(QComboBox *W::*list) { return indexOf(Maintenance, list); }

// "monatl. Entleerung" "Ja" under self-monitoring "Nein" exempts the
// self-monitoring and its documentation from a defect, as the maintenance
// dialog rates them.
bool monthlyEmptying(const AppContext &ctx)
{
    const TWartungform *w = ctx.forms.Wartungform;
    return w->WartungRadioGroup->currentIndex() == 1 && w->sComboBox1->currentIndex() == 0;
}
IndexOf unlessMonthlyEmptying(QComboBox *W::*list)
{
    return [list](const AppContext &ctx) { return monthlyEmptying(ctx) ? -1 : (ctx.forms.Wartungform->*list)->currentIndex(); };
}
// A competence proof not at hand is a defect (index 1).
IndexOf proofMissing(QCheckBox *W::*box)
{
    return [box](const AppContext &ctx) { return (ctx.forms.Wartungform->*box)->isChecked() ? 0 : 1; };
}

} // namespace

Table sizingTable()
{
    using B = TBemessungLFAForm;
    constexpr auto Sizing = &Forms::BemessungLFAForm;
    using M = TBaulicheMaßnahmenForm;
    const Defect none;
    const Defect significantLong{2, 3};
    Table t{AnswerRow{{"NS4OK", "NS4NichtOK"}, nominalSizeVerdict}};
    addMeasures(t, {{"BaulichMassnahme4", &M::CheckBox1}, {"Zulauf4", &M::CheckBox2}, {"Abkopplung4", &M::CheckBox3},
                    {"Überdachung4", &M::CheckBox4}},
                nominalSizeVerdict);
    t.push_back(AnswerRow{{"NSFame4OK", "NSFame4NichtOK"}, fameNominalSizeVerdict});
    addMeasures(t, {{"BaulichMaßnahmeFame4", &M::CheckBox5}, {"ZulaufFame4", &M::CheckBox6},
                    {"AbkopplungFame4", &M::CheckBox7}, {"ÜberdachungFame4", &M::CheckBox8}},
                fameNominalSizeVerdict);
    // The class fields stand in the template's column "Mängelklasse, Frist",
    // each above its deadline: they hold a defect class or nothing. A size
    // left unrated (nothing sized, no rule, taps beyond the table) leaves
    // both unwritten; the measurement appendix names why.
    t.insert(t.end(), {
        DefectRow{"Klasse4", "Frist4", nominalSizeDefect, {none, significantLong}},
        AnswerRow{{"SFInhaltOK", "SFInhaltnichtOK"}, sludgeVolumeVerdict},
        TickRow{"KeinSchlammfang4", noSludgeTrap},
        DefectRow{"Klasse4SF", "Frist4SF", sludgeTrapDefect, {none, significantLong}},
        // Unanswered questions tick neither box and carry no class.
        AnswerRow{{"Geeignet4", "nichtgeeignet4"}, indexOf(Sizing, &B::RadioGroup1)},
        DefectRow{"Klasse4Geeignet", "Frist4Geeignet", indexOf(Sizing, &B::RadioGroup1), {none, {3, 2}}},
        AnswerRow{{"Fehleinleitung4Ja", "Fehleinleitung4nein"}, indexOf(Sizing, &B::RadioGroup2)},
        DefectRow{"Klasse4Fehl", "Frist4Fehl", indexOf(Sizing, &B::RadioGroup2), {{2, 2}, none}},
        TextRow{"Bemerkung4", textOf(Sizing, &B::BemerkungenEdit1)},
    });
    return t;
}

void fillSizing(ReportFill &fill) { write(fill, sizingTable()); }

Defect sizingAsReported(const AppContext &ctx) { return highestDefect(ctx, sizingTable()); }

Table maintenanceTable()
{
    const Defect none;
    const Defect minor{1, 2};
    const Defect minorSoon{1, 1};
    // Every question: its answer's box (an unanswered question ticks none),
    // then the class and deadline its defect answers carry.
    return {
        AnswerRow{{"EigenkontrolleJa", "EigenkontrolleNein"}, answer(&W::WartungRadioGroup)},
        DefectRow{"Klasse5_1", "Frist5_1", unlessMonthlyEmptying(&W::WartungRadioGroup), {none, minor}},
        AnswerRow{{"Ja5_2", "Nein5_2", "Fehler5_2"}, answer(&W::RadioGroup1)},
        DefectRow{"Klasse5_2", "Frist5_2", unlessMonthlyEmptying(&W::RadioGroup1), {none, minor, minor}},
        TickRow{"Sachkunde5_2", checkedOf(Maintenance, &W::CheckBox1)},
        DefectRow{"Klasse5_2", "Frist5_2", proofMissing(&W::CheckBox1), {none, minor}},
        TextRow{"Intervall5_3", textOf(Maintenance, &W::ComboBox1)},
        AnswerRow{{"Ja5_3", "Nein5_3"}, answer(&W::RadioGroup2)},
        DefectRow{"Klasse5_3", "Frist5_3", answer(&W::RadioGroup2), {none, minor}},
        AnswerRow{{"Ja5_4", "Nein5_4", "Fehler5_4"}, answer(&W::RadioGroup3)},
        DefectRow{"Klasse5_4", "Frist5_4", answer(&W::RadioGroup3), {none, minor, minor}},
        TickRow{"Sachkunde5_4", checkedOf(Maintenance, &W::CheckBox2)},
        DefectRow{"Klasse5_4", "Frist5_4", proofMissing(&W::CheckBox2), {none, minor}},
        TextRow{"Bemerkung5", textOf(Maintenance, &W::BemerkungLabel)},
        AnswerRow{{"EinzelEntsorgung", "SammelEntsorgung"}, answer(&W::EntsorgungRadioGroup)},
        AnswerRow{{"Ja6_1", "Nein6_1", "Fehler6_1"}, answer(&W::EntsorgungsnachweisRadioGroup)},
        DefectRow{"Klasse6_1", "Frist6_1", answer(&W::EntsorgungsnachweisRadioGroup), {none, {2, 1}, minorSoon}},
        AnswerRow{{"Ja6_2", "Nein6_2", "np6_2"}, answer(&W::EntsorgungsTurnusRadioGroup)},
        DefectRow{"Klasse6_2", "Frist6_2", answer(&W::EntsorgungsTurnusRadioGroup), {none, minorSoon, minorSoon}},
        TextRow{"Bemerkung6", textOf(Maintenance, &W::LabeledEdit1)},
    };
}

void fillMaintenance(ReportFill &fill) { write(fill, maintenanceTable()); }

} // namespace rendal::report
