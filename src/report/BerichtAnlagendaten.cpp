// Sections 3.1 to 3.6 of the report: connection, inventory and operating data.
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

} // namespace

Table arrangementTable()
{
    return {
        AnswerRow{{"SIP", "SIIP", "SIIIP", "SESP"}, arrangementBox},
        AnswerRow{{"Einzelbehälter3_2", "Kompaktanlage3_2", "Stapelbehälter3_2"}, indexOf(Plant, &P::AnordnungBehälter)},
        TextRow{"Bemerkung3_2", textOf(Plant, &P::AnordnungLabel)},
        AnswerRow{{"nichtfeststellbar3_3", "KM3_3", "GM3_3", "DM3_3", "KS3_3", "GS3_3", "DS3_3", "KR3_3", "GR3_3", "DR3_3",
                   "KW3_3", "GW3_3"},
                  indexOf(Plant, &P::EntwässerungssystemCombo)},
        AnswerRow{{"KanalAnbindungOK", "KanalanbindungnotOK"}, indexOf(Plant, &P::EntwässerungsystemRadio)},
        TextRow{"Bemerkung3_3", textOf(Plant, &P::EntwässerungsystemEdit)},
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
