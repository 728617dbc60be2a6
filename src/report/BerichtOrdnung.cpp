// Section 2 of the report: the order check of the operator's documents.
#include "capture/Ordnungspruefung.h"
#include "report/ReportSections.h"
#include "report/ReportSources.h"

namespace rendal::report {
namespace {

using F = TOrdnungspruefungForm;
// A pointer to member, not a form: it names which window to read, and the object itself comes from
// the context once a row is evaluated.
constexpr auto Form = &Forms::OrdnungspruefungForm;

// Gives a function that looks up the selected item later, not the present selection, so the table
// can be built without a context.
IndexOf answer(QComboBox *F::*list) { return indexOf(Form, list); }
TextOf comment(QLineEdit *F::*edit) { return textOf(Form, edit); }

// Cleaning agents: one point over two lists; a defect in the first list
// decides, else one in the second.
int cleaningAgentsDefect(const AppContext &ctx)
{
    // Items 1 and 2 count as defects. Item 0, item 3 and the -1 of a list with no selection do
    // not.
    const auto defect = [](int i) { return i == 1 || i == 2; };
    // The result is an index into the two-entry defect list of point 2_6, so it must stay 0 or 1.
    // With the first list at 0 and the second at 2 it is 1, which picks the minor defect; with
    // nothing selected in both it is 0.
    return defect(ctx.forms.OrdnungspruefungForm->WaschmittelRadioGroup->currentIndex())
               || defect(ctx.forms.OrdnungspruefungForm->Waschmittel2RAdioGroup->currentIndex())
           ? 1
           : 0;
}

} // namespace

// Within a point, box names and defects are both ordered by the list's item index, so a reordered
// dialog list needs both changed. For DibtRadioGroup, items 1 and 2 share the box "Ordnung5fehlt"
// but rate differently: item 1 is minor, item 2 is class 2 with a text of its own. The numbers in
// the "Ordnung" names do not follow the points: 2_1 uses Ordnung7, 2_8 uses Ordnung4.
Table orderCheckTable()
{
    // Stands first in every defect list below, since item 0 is the answer without a defect.
    const Defect none;
    // Class 1, deadline step 2. Points rated otherwise spell out their own pair, such as {2, 1}
    // for 2_3.
    const Defect minor{1, 2};
    return {
        AnswerRow{{"Ordnung7OK", "Ordnung7fehlt", "Ordnung7unrel"}, answer(&F::BetriebstagebuchRadioGroup)},
        TextRow{"BTBMangel2_1", comment(&F::LabeledEdit1)},
        DefectRow{"Klasse2_1", "Frist2_1", answer(&F::BetriebstagebuchRadioGroup), {none, minor, minor}},
        AnswerRow{{"Ordnung2OK", "Ordnung2fehlt", "Ordnung2unrel"}, answer(&F::WasserrechtlicheGenehmigungRadioGroup)},
        TextRow{"Bemerkung2_2", comment(&F::LabeledEdit2)},
        DefectRow{"Klasse2_2", "Frist2_2", answer(&F::WasserrechtlicheGenehmigungRadioGroup), {none, minor}},
        AnswerRow{{"Ordnung3OK", "Ordnung3fehlt", "Ordnung3unrel"}, answer(&F::ZustimmungdesBetreibersRadioGroup)},
        TextRow{"Bemerkung2_3", comment(&F::LabeledEdit3)},
        DefectRow{"Klasse2_3", "Frist2_3", answer(&F::ZustimmungdesBetreibersRadioGroup), {none, {2, 1}}},
        AnswerRow{{"Ordnung5OK", "Ordnung5fehlt", "Ordnung5fehlt", "Ordnung5unrel"}, answer(&F::DibtRadioGroup)},
        TextRow{"Bemerkung2_4", comment(&F::LabeledEdit4)},
        DefectRow{"Klasse2_4", "Frist2_4", answer(&F::DibtRadioGroup),
                  {none, minor, {2, 0, "Weitere Vorhergehensweise mit Behörde klären"}}},
        AnswerRow{{"Ordnung6OK", "Ordnung6fehlt", "Ordnung6unrel"}, answer(&F::BedienungsanleitungRadioGroup)},
        TextRow{"Bemerkung2_5", comment(&F::LabeledEdit5)},
        DefectRow{"Klasse2_5", "Frist2_5", answer(&F::BedienungsanleitungRadioGroup), {none, minor, minor}},
        AnswerRow{{"WaschOK", "Waschfehlt", "Waschunvol", nullptr}, answer(&F::WaschmittelRadioGroup)},
        AnswerRow{{"Wasch2OK", "Wasch2fehlt", "Wasch2unvol", nullptr}, answer(&F::Waschmittel2RAdioGroup)},
        DefectRow{"Klasse2_6", "Frist2_6", cleaningAgentsDefect, {none, minor}, true},
        AnswerRow{{"SachkundeJa", "SachkundeNein", "Sachkundeunrel"}, answer(&F::SachkundeRadioGroup)},
        TextRow{"Bemerkung2_7", comment(&F::LabeledEdit7)},
        DefectRow{"Klasse2_7", "Frist2_7", answer(&F::SachkundeRadioGroup), {none, minor}},
        AnswerRow{{"Ordnung4OK", "Ordnung4fehlt", "Ordnung4unrel"}, answer(&F::EntwaesserungsplanRadioGroup)},
        TextRow{"Bemerkung2_8", comment(&F::LabeledEdit8)},
        DefectRow{"Klasse2_8", "Frist2_8", answer(&F::EntwaesserungsplanRadioGroup), {none, {2, 2}, {2, 2}}},
    };
}

void fillOrderCheck(ReportFill &fill) { write(fill, orderCheckTable()); }

} // namespace rendal::report
