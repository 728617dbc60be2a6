// Sections 3.1 to 3.3 of the report: pipe routing, arrangement, construction
// and the sewer below the plant.
#include "calc/LFAKonfig.h"
#include "capture/Abscheideranlage.h"
#include "report/ReportSections.h"
#include "report/ReportSources.h"

namespace rendal::report {
namespace {

using P = TAbscheideranlageForm;
constexpr auto Plant = &Forms::AbscheideranlageForm;

// The arrangement box: the plant arrangement, or for "andere Konfiguration ..."
// the arrangement chosen in the other-configuration dialog.
int arrangementBox(const AppContext &ctx)
{
    const int arrangement = ctx.forms.AbscheideranlageForm->AnordnungCombo->currentIndex();
    if (arrangement == 4) {
        // Its list ends in "Bitte wählen ...", which ticks no box.
        const int other = ctx.forms.LFAKonfigForm->sComboBox1->currentIndex();
        return other >= 0 && other <= 2 ? other : -1;
    }
    return arrangement;
}

// 1 when the sewer below the plant is "nicht feststellbar" or the discharge
// does not meet the permit, as the plant-data dialog rates it; a typed sewer
// kind that is no list item counts as determined.
int dischargeDefect(const AppContext &ctx)
{
    const auto *plant = ctx.forms.AbscheideranlageForm;
    return chosenItem(plant->EntwässerungssystemCombo) == 0 || plant->EntwässerungsystemRadio->currentIndex() == 1 ? 1 : 0;
}

} // namespace

Table arrangementTable()
{
    return {
        AnswerRow{{"SIP", "SIIP", "SIIIP", "SESP"}, arrangementBox},
        AnswerRow{{"Einzelbehälter3_2", "Kompaktanlage3_2", "Stapelbehälter3_2"}, indexOf(Plant, &P::AnordnungBehälter)},
        TextRow{"Bemerkung3_2", textOf(Plant, &P::AnordnungLabel)},
        AnswerRow{{"nichtfeststellbar3_3", "KM3_3", "GM3_3", "DM3_3", "KS3_3", "GS3_3", "DS3_3", "KR3_3", "GR3_3", "DR3_3",
                   "KW3_3", "GW3_3"},
                  chosenOf(Plant, &P::EntwässerungssystemCombo)},
        AnswerRow{{"KanalAnbindungOK", "KanalanbindungnotOK"}, indexOf(Plant, &P::EntwässerungsystemRadio)},
        TextRow{"Bemerkung3_3", textOf(Plant, &P::EntwässerungsystemEdit)},
        DefectRow{"Klasse3_3", "Frist3_3", dischargeDefect, {{}, {2, 2}}},
    };
}

void fillArrangement(ReportFill &fill) { write(fill, arrangementTable()); }

Table pipeRoutingTable()
{
    const Defect significant{2, 2};
    return {
        AnswerRow{{"Ja3_1", "Nein3_1", "np3_1"}, indexOf(Plant, &P::LeitungsverlaufRadioGroup)},
        TextRow{"Bemerkung3_1", textOf(Plant, &P::LeitungsverlaufEdit1)},
        DefectRow{"Klasse3_1", "Frist3_1", indexOf(Plant, &P::LeitungsverlaufRadioGroup), {{}, significant, significant}},
    };
}

void fillPipeRouting(ReportFill &fill) { write(fill, pipeRoutingTable()); }

} // namespace rendal::report
