// Sections 3.4 to 3.6 of the report: the wastewater sources connected to the
// plant, the water recirculation of a vehicle wash and the high-pressure
// cleaners.
#include "calc/Abwasseranfallstellen.h"
#include "capture/Abscheideranlage.h"
#include "capture/Wasserkreislauf.h"
#include "report/ReportSections.h"
#include "report/ReportSources.h"

#include <algorithm>

namespace rendal::report {
namespace {

using A = TAbwasseranfallstellenForm;
using W = TWasserkreislaufForm;
using P = TAbscheideranlageForm;
constexpr auto Sources = &Forms::AbwasseranfallstellenForm;
constexpr auto Recirculation = &Forms::WasserkreislaufForm;
constexpr auto Plant = &Forms::AbscheideranlageForm;

constexpr int NotDeterminable = 2; // "nicht feststellbar"

// 1 when any source is "nicht feststellbar", else 0.
int anySourceUndetermined(const AppContext &ctx)
{
    const auto all = ctx.forms.AbwasseranfallstellenForm->sources();
    return std::any_of(all.begin(), all.end(), [](const QComboBox *c) { return c->currentIndex() == NotDeterminable; })
               ? 1
               : 0;
}

bool overLimit(const AppContext &ctx) { return ctx.forms.AbscheideranlageForm->cleanersOverLimit(); }

// Cleaners counted: the count list's item index, -1 when none is chosen.
TestOf countAtLeast(int n)
{
    return [n](const AppContext &ctx) { return ctx.forms.AbscheideranlageForm->ReinigunganzahlCombo->currentIndex() >= n; };
}

} // namespace

Table sourcesTable()
{
    const Defect significant{2, 2};
    return {
        AnswerRow{{"ja13_4", "nein13_4", "np13_4"}, indexOf(Sources, &A::ComboBox1)},
        AnswerRow{{"ja23_4", "nein23_4", "np23_4"}, indexOf(Sources, &A::ComboBox2)},
        AnswerRow{{"ja33_4", "nein33_4", "np33_4"}, indexOf(Sources, &A::ComboBox3)},
        AnswerRow{{"ja43_4", "nein43_4", "np43_4"}, indexOf(Sources, &A::ComboBox4)},
        AnswerRow{{"ja53_4", "nein53_4", "np53_4"}, indexOf(Sources, &A::ComboBox5)},
        AnswerRow{{"ja63_4", "nein63_4", "np63_4"}, indexOf(Sources, &A::ComboBox6)},
        AnswerRow{{"ja73_4", "nein73_4", "np73_4"}, indexOf(Sources, &A::ComboBox7)},
        AnswerRow{{"ja83_4", "nein83_4", "np83_4"}, indexOf(Sources, &A::ComboBox8)},
        AnswerRow{{"ja93_4", "nein93_4", "np93_4"}, indexOf(Sources, &A::ComboBox9)},
        AnswerRow{{"ja103_4", "nein103_4", "np103_4"}, indexOf(Sources, &A::ComboBox10)},
        AnswerRow{{"ja113_4", "nein113_4", "np113_4"}, indexOf(Sources, &A::ComboBox11)},
        AnswerRow{{"ja123_4", "nein123_4", "np123_4"}, indexOf(Sources, &A::ComboBox12)},
        AnswerRow{{"ja133_4", "nein133_4", "np133_4"}, indexOf(Sources, &A::ComboBox13)},
        AnswerRow{{"ja143_4", "nein143_4", "np143_4"}, indexOf(Sources, &A::ComboBox14)},
        AnswerRow{{"ja153_4", "nein153_4", "np153_4"}, indexOf(Sources, &A::ComboBox15)},
        AnswerRow{{"ja163_4", "nein163_4", "np163_4"}, indexOf(Sources, &A::ComboBox16)},
        TextRow{"Sonstiges13_4", textOf(Sources, &A::Edit1)},
        TextRow{"Sonstiges23_4", textOf(Sources, &A::Edit2)},
        TextRow{"Bemerkung3_4", textOf(Sources, &A::LabeledEdit1)},
        DefectRow{"Klasse3_4", "Frist3_4", anySourceUndetermined, {{}, significant}},
    };
}

Table recirculationTable()
{
    return {
        AnswerRow{{"vorhanden3_5", "fehlt3_5", "nichinbetrieb3_5"}, indexOf(Recirculation, &W::RadioGroup1)},
        AnswerRow{{"ja13_5", "nein13_5"}, indexOf(Recirculation, &W::RadioGroup2)},
        AnswerRow{{"ja23_5", "nein23_5"}, indexOf(Recirculation, &W::RadioGroup3)},
        // The dialog's own classification as it shows it: class and deadline
        // in one text, or "Keine Mängel"; the section has no deadline field.
        // A recirculation nobody answered stays unrated, as the dialog shows it.
        TextRow{"Klasse3_5", textOf(Recirculation, &W::Label1),
                [](const AppContext &ctx) { return ctx.forms.WasserkreislaufForm->rated(); }},
        AnswerRow{{"nicherfor3_5", "Membranfiltration3_5", "Ozon3_5", "Wasserstoffperox3_5", "UV3_5", "sonstiges3_5"},
                  indexOf(Recirculation, &W::RadioGroup4)},
        AnswerRow{{"ja33_5", "nein33_5", "problematisch33_5"}, indexOf(Recirculation, &W::RadioGroup5)},
        AnswerRow{{"ja43_5", "nein43_5", "problematisch43_5"}, indexOf(Recirculation, &W::RadioGroup6)},
        TextRow{"Bemerkung3_5", textOf(Recirculation, &W::LabeledEdit1)},
    };
}

Table cleanersTable()
{
    const Defect urgent{2, 1};
    return {
        TextRow{"Anzahl3_6", textOf(Plant, &P::ReinigunganzahlCombo), countAtLeast(0)},
        TextRow{"Celsius13_6", textOf(Plant, &P::Celsius1Combo), countAtLeast(1)},
        TextRow{"bar13_6", textOf(Plant, &P::Bar1Combo), countAtLeast(1)},
        TextRow{"Celsius23_6", textOf(Plant, &P::Celsius2Combo), countAtLeast(2)},
        TextRow{"bar23_6", textOf(Plant, &P::Bar2Combo), countAtLeast(2)},
        // The third pair stands for the third and every further cleaner.
        TextRow{"Celsius33_6", textOf(Plant, &P::Celsius3Combo), countAtLeast(3)},
        TextRow{"bar33_6", textOf(Plant, &P::Bar3Combo), countAtLeast(3)},
        // Rated as the plant-data dialog rates them: only the cleaners in use.
        TickRow{"ja3_6", overLimit},
        DefectRow{"Klasse3_6", "Frist3_6", [](const AppContext &ctx) { return overLimit(ctx) ? 1 : 0; }, {{}, urgent}},
        TickRow{"nein3_6", [](const AppContext &ctx) { return !overLimit(ctx); }},
        TextRow{"Bemerkung3_6", textOf(Plant, &P::ReinigungsgeräteBemerkungEdit)},
    };
}

void fillSourcesAndRecirculation(ReportFill &fill)
{
    write(fill, sourcesTable());
    write(fill, recirculationTable());
}

void fillCleaners(ReportFill &fill) { write(fill, cleanersTable()); }

} // namespace rendal::report
