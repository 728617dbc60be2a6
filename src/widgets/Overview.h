#pragma once
// The numbers of the main window's tool buttons (sButton<n>) and overview
// lines (Label<n>) that the section dialogs write, in one place, and what
// the dialogs write them through.

class QLabel;

namespace rendal {

// The main window's project overview as the dialogs below it see it: its
// lines, which a section's dialog fills and colours, and the tool buttons'
// done ticks. The main window implements it.
class OverviewPanel {
public:
    virtual QLabel *overviewLabel(int number) const = 0;
    virtual void setDoneTick(int button) = 0;

protected:
    ~OverviewPanel() = default;
};

} // namespace rendal

namespace rendal::overview {

// Tool buttons: a section's completing dialog puts the done tick on its button.
constexpr int OrderButton = 1;         // "Ordnungsprüfung"
constexpr int MaintenanceButton = 2;   // "Wartung und Entsorgung"
constexpr int PlantDataButton = 3;     // "Anlagendaten"
constexpr int SizingButton = 4;        // "Bemessung"
constexpr int ConditionButton = 5;     // "Zustand"
constexpr int TightnessButton = 6;     // "Dichtheit"
constexpr int SketchButton = 7;        // "Skizze"
constexpr int PhotosButton = 8;        // "Fotos"
constexpr int DrainagePlanButton = 9;  // "Entwässerungsplan"

// What an overview line says until its section's dialog writes it.
inline constexpr const char *NoDataYet = "Sie haben noch keine Daten eingegeben";

// Overview lines, grouped as the overview shows them.
constexpr int OrderVerdictLine = 3;         // under "Ordnungsprüfung"
constexpr int ArrangementLine = 8;          // under "Anschluss-, Bestands- und Betriebsdaten"
constexpr int TankLine = 9;
constexpr int NominalSizeLine = 10;
constexpr int PlantVerdictLine = 6;
constexpr int SludgeVolumeLine = 11;        // under "Bemessung der Anlage"
constexpr int NominalSizeVerdictLine = 12;
constexpr int SizingVerdictLine = 14;
constexpr int OtherPlantConditionLine = 17; // under "Baulicher Zustand der Anlage"
constexpr int ClassIConditionLine = 18;
constexpr int ClassIIConditionLine = 19;
constexpr int TrapConditionLine = 20;
constexpr int SamplingConditionLine = 22;
constexpr int TightnessVerdictLine = 25;    // under "Dichtheit der Anlage"
constexpr int SupplyPipesLine = 26;
constexpr int TrapTestLine = 27;            // compact plant or sludge trap
constexpr int ClassIITestLine = 28;
constexpr int ClassITestLine = 29;

} // namespace rendal::overview
