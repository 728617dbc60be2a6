// The measurement appendix: the sizing sheet of the plant with the rules
// applied, the sizing values, the required against the installed nominal size
// and sludge-trap volume with their verdicts, the inputs of the rain-runoff,
// wastewater and density dialogs, and place, date and inspector.
#include "report/Druck2.h"
#include "records/Einstellungen.h"
#include "app/Hauptfenster.h"
#include "calc/BemessungLFANeu.h"
#include "calc/Dichtefaktor.h"
#include "calc/RegenabflussQr.h"
#include "calc/SchmutzwasserQs.h"
#include "calc/Sizing.h"
#include "report/ReportSections.h"
#include "report/ReportSources.h"
#include "state/SizingValues.h"

#include <QLabel>
#include <optional>

namespace rendal::report {
namespace {

constexpr auto Main = &Forms::Form1;
constexpr auto Rain = &Forms::RegenabflussForm;
constexpr auto Waste = &Forms::SchmutzwasserForm;
constexpr auto Density = &Forms::DichtefaktorForm;
using M = TForm1;
using R = TRegenabflussForm;
using W = TSchmutzwasserForm;
using F = TDichtefaktorForm;

using Value = double SizingValues::*;

// Sizing values as the sheet prints them: computed flows and sizes with two
// decimals, factors and the installed and required figures in their shortest form.
TextOf fixedOf(Value v)
{
    return [v](const AppContext &ctx) { return fmt::fixed(ctx.shared.sizing.*v, 5, 2); };
}
TextOf generalOf(Value v)
{
    return [v](const AppContext &ctx) { return fmt::general(ctx.shared.sizing.*v); };
}

// No rule sizes an S-ESP plant: the sheet judges nothing for it.
bool sized(const AppContext &ctx) { return sizingArrangement(ctx) != sizing::EmulsionSplitting; }

// A figure that only a sizing rule gives. Without a rule the sheet says so, as
// the sizing dialog does: a 0 or 1 there would read as "nothing required".
TextOf ruled(TextOf figure)
{
    return [figure](const AppContext &ctx) {
        return sized(ctx) ? figure(ctx) : QStringLiteral("keine Bemessungsregel");
    };
}

// A figure computed from Qs. Taps beyond the table give no flow of theirs:
// the sheet names them in place of a figure that leaves them out.
TextOf withTaps(TextOf figure)
{
    return [figure](const AppContext &ctx) {
        return ctx.shared.sizing.tapsBeyondTable ? sizing::tapsBeyondTable() : figure(ctx);
    };
}

// The FAME share: 0 "kein", 1 to 4 a share, -1 not answered.
int fameShare(const AppContext &ctx) { return ctx.forms.DichtefaktorForm->RadioGroup1->currentIndex(); }

// A verdict of the sheet: sufficient, not sufficient, or none. A required
// figure of 0 has not been computed yet, so it can say nothing about the
// installed plant: a verdict built on it leaves its boxes empty. Neither is
// there a verdict where Qs leaves out taps beyond the table.
using Verdict = std::optional<bool>;
using VerdictOf = std::function<Verdict(const AppContext &)>;

Verdict covered(double required, double installed)
{
    if (!(required > 0))
        return std::nullopt;
    return required <= installed;
}
Verdict both(Verdict a, Verdict b)
{
    if (!a || !b)
        return std::nullopt;
    return *a && *b;
}

// The installed nominal size against the required standard size (FAME
// factor included), against the nominal size without FAME, and the installed
// sludge-trap volume against the required one; equal counts as sufficient.
Verdict size(const AppContext &ctx)
{
    const SizingValues &s = ctx.shared.sizing;
    return sizesRated(ctx) ? covered(s.requiredNominalSize, s.installedNominalSize) : std::nullopt;
}
Verdict sizeWithoutFame(const AppContext &ctx)
{
    const SizingValues &s = ctx.shared.sizing;
    return sizesRated(ctx) ? covered(s.nominalSizeWithoutFame, s.installedNominalSize) : std::nullopt;
}
Verdict volume(const AppContext &ctx)
{
    const SizingValues &s = ctx.shared.sizing;
    return sizesRated(ctx) ? covered(s.requiredSludgeVolume, s.installedSludgeVolume) : std::nullopt;
}

// With a FAME share the sheet judges the nominal size twice: the "Fame" rows
// the required size, the plain rows the size without FAME. Without one the
// plain rows judge the required size. No answer: no nominal-size verdict.
Verdict fameRowSize(const AppContext &ctx) { return fameShare(ctx) >= 1 ? size(ctx) : std::nullopt; }
Verdict plainRowSize(const AppContext &ctx)
{
    const int share = fameShare(ctx);
    return share == 0 ? size(ctx) : share >= 1 ? sizeWithoutFame(ctx) : std::nullopt;
}
// The overall verdict always judges the required size with the volume.
Verdict overall(const AppContext &ctx) { return fameShare(ctx) >= 0 ? both(size(ctx), volume(ctx)) : std::nullopt; }

// A pair of boxes: the first ticked when sufficient, the second when not.
Table verdictPair(const char *yes, const char *no, const VerdictOf &verdict)
{
    return {
        TickRow{yes, [verdict](const AppContext &ctx) { return verdict(ctx) == true; }},
        TickRow{no, [verdict](const AppContext &ctx) { return verdict(ctx) == false; }},
    };
}

// The rain intensity: a local value, or the authority's figure as typed.
enum { RainByAuthority = 3 };
QString rainIntensity(const AppContext &ctx)
{
    static const char *const local[] = {"150 l/s*ha", "200 l/s*ha", "300 l/s*ha"};
    const R &rain = *ctx.forms.RegenabflussForm;
    const int item = rain.RadioGroup1->currentIndex();
    return item == RainByAuthority ? rain.Edit1->text() + QStringLiteral(" l/s*ha") : QString::fromUtf8(local[item]);
}
bool rainIntensityChosen(const AppContext &ctx)
{
    const int item = ctx.forms.RegenabflussForm->RadioGroup1->currentIndex();
    return item >= 0 && item <= RainByAuthority;
}

} // namespace

Table appendixInstalledTable()
{
    Table rows{
        StateRow{"Mess1999_100", checkedOf(Main, &M::Vorschrift100)},
        StateRow{"Mess1999_101", checkedOf(Main, &M::Vorschrift101)},
        TextRow{"MessQr", fixedOf(&SizingValues::Qr)},
        TextRow{"Messfx", fixedOf(&SizingValues::fx)},
        TextRow{"MessQs", withTaps(fixedOf(&SizingValues::Qs))},
        TextRow{"Messfd", ruled(generalOf(&SizingValues::fd))},
        TextRow{"Messff", ruled(generalOf(&SizingValues::ff))},
        TextRow{"MessNsohneFame", ruled(withTaps(fixedOf(&SizingValues::nominalSizeWithoutFame)))},
        TextRow{"MessNsmitFame", ruled(withTaps(fixedOf(&SizingValues::calculatedNominalSize)))},
        TextRow{"MessNSIstvorhanden", generalOf(&SizingValues::installedNominalSize)},
        TextRow{"MessVerforderlich", ruled(withTaps(generalOf(&SizingValues::requiredSludgeVolume)))},
        TextRow{"MessVvorhanden", generalOf(&SizingValues::installedSludgeVolume)},
    };
    append(rows, verdictPair("MessNSFamevorhanden", "MessNSFameVorhandNei", fameRowSize));
    append(rows, verdictPair("MessNSVorhanden", "MessNSvorhandenNein", plainRowSize));
    append(rows, verdictPair("MessVvorhandenJa", "MessVvorhandenNein", volume));
    append(rows, verdictPair("MessNSSFFameJa", "MessNSSFFameNein",
                             [](const AppContext &ctx) { return both(fameRowSize(ctx), volume(ctx)); }));
    append(rows, verdictPair("MessNSSFJa", "MessNSSFnein",
                             [](const AppContext &ctx) { return both(plainRowSize(ctx), volume(ctx)); }));
    append(rows, verdictPair("Messausreichend", "Messnichtausreichend", overall));
    append(rows, {
                     TextRow{"NSVorhandenGross", generalOf(&SizingValues::installedNominalSize)},
                     TextRow{"NSErrechnetGross", ruled(withTaps(generalOf(&SizingValues::requiredNominalSize)))},
                     TextRow{"SFErrechnetGross", ruled(withTaps(generalOf(&SizingValues::requiredSludgeVolume)))},
                     TextRow{"SFVorhandenGross", generalOf(&SizingValues::installedSludgeVolume)},
                 });
    return rows;
}

Table appendixRestTable()
{
    return {
        TextRow{"NiederschlagMess", textOf(Rain, &R::LabeledEdit25)},
        TextRow{"RegenspendeMess", rainIntensity, rainIntensityChosen},
        AnswerRow{{"RegenSchmutzJa", "RegenSchmutzNein"}, indexOf(Rain, &R::RadioGroup2)},
        TextRow{"AuslaufDN15Mess", textOf(Waste, &W::Edit1)},
        TextRow{"AuslaufDN20Mess", textOf(Waste, &W::Edit2)},
        TextRow{"AuslaufDN25Mess", textOf(Waste, &W::Edit3)},
        TextRow{"DruckVersorgungBar", textOf(Waste, &W::Edit7)},
        TextRow{"WaschanlageMess", textOf(Waste, &W::Edit4)},
        TextRow{"SchmutzTatsachlMess", textOf(Waste, &W::Edit5)},
        TextRow{"HochdruckMess", textOf(Waste, &W::Edit6)},
        TextRow{"SchlammanfallMess", textOf(&Forms::BemessungLFAForm, &TBemessungLFAForm::JvgLabel9)},
        StateRow{"DichteOtto", checkedOf(Density, &F::CheckBox1)},
        StateRow{"DichteDiesel", checkedOf(Density, &F::CheckBox2)},
        StateRow{"DichteHeizoel", checkedOf(Density, &F::CheckBox3)},
        StateRow{"DichteHydraulik", checkedOf(Density, &F::CheckBox4)},
        StateRow{"DichteMotoroel", checkedOf(Density, &F::CheckBox5)},
        StateRow{"DichteGetriebe", checkedOf(Density, &F::CheckBox6)},
        StateRow{"DichteSchmierstoffe", checkedOf(Density, &F::CheckBox7)},
        AnswerRow{{"FameKeinMess", "Fame0_5Mess", "Fame5_10Mess", "Dichte10_40Mess", "Dichte40Mess"},
                  indexOf(Density, &F::RadioGroup1)},
        TextRow{"Ort250", textOf(&Forms::EinstellungenForm, &TEinstellungenForm::PruferPLZOrtEdit)},
        TextRow{"Datum250", dateOf(Main, &M::DatumEdit)},
        TextRow{"Prüfer250", textOf(&Forms::Drucken2, &TDrucken2::ComboBox2)},
    };
}

void fillAppendixInstalled(ReportFill &fill) { write(fill, appendixInstalledTable()); }
void fillAppendixRest(ReportFill &fill) { write(fill, appendixRestTable()); }

} // namespace rendal::report
