#pragma once
// The sizing of a separator plant as pure computation: rain runoff and
// oblique rain, wastewater flow, density and FAME factors, the required
// nominal size and sludge-trap volume. No windows; the dialogs read their
// inputs from their controls, call these and show the results.
#include "state/SizingValues.h"

#include <QString>
#include <array>
#include <span>

namespace rendal::sizing {

// ---- Rain runoff --------------------------------------------------------

// A = rows 1 to 7 less row 8 (the roofing); m².
double totalArea(std::span<const double, 8> rowAreas);
// Rain intensity r in l/(s·m²) by the chosen item of "örtliche Regenspende:"
// (-1 none, 0 150, 1 200, 2 300 l/(s·ha), 3 the authority's value in l/(s·ha)).
double rainIntensity(int item, double authorityValue);

// The area wetted by driving rain under a roof of height h with the actual
// overhangs on the sides of length L and width B (metres, m²).
struct ObliqueRain {
    double requiredOverhang = 0;
    double areaA = 0, areaB = 0;
    double cornerA = 0, cornerB = 0, overlap = 0, areaC = 0;
    double decisive = 0;  // the largest of areas A, B and C
};
ObliqueRain obliqueRain(double h, double L, double overhangA, double B, double overhangB);

// ---- Wastewater flow ----------------------------------------------------

constexpr int TapPositions = 11;
// What stands in place of a flow, a size or a verdict that taps beyond the
// table leave unknown: "mehr als 11 Auslaufventile".
QString tapsBeyondTable();
// Discharge of the taps by nominal diameter, l/s; DN 25 taps take the first
// positions of the table, then DN 20, then DN 15.
struct TapDischarge {
    double dn15 = 0, dn20 = 0, dn25 = 0;
    double total = 0;
    double Qs1 = 0;  // total × sqrt(p / 4)
};
// Throws RendalError naming the limit for more than 11 taps in all, a
// negative count or a supply pressure not above 0.
TapDischarge tapDischarge(int dn15, int dn20, int dn25, double pressure);

// Qs2: 2 l/s per vehicle washing plant plus the measured flow.
double washingFlow(int washingPlants, double measured);

// Qs3 of the high-pressure cleaners: a + 1 l/s for a > 0 cleaners; combined
// with an automatic car wash one litre less.
struct CleanerFlow {
    int flow = 0;       // before the deduction
    int deduction = 0;  // 1 with an automatic car wash, else 0 (the label shows "-1 l/s" or "-0 l/s")
    int Qs3 = 0;
};
CleanerFlow cleanerFlow(int cleaners, bool withCarWash);

// ---- Density and FAME ---------------------------------------------------

// The seven liquids in the order "Ottokraftstoffe", "Dieselkraftstoffe",
// "Heizöl EL", "Hydrauliköle", "Motorenöle", "Getriebeöle", "Schmierstoffe".
using Liquids = std::array<bool, 7>;
enum class LiquidClass { None, Light, Medium, Heavy };

// 0,85 / 0,90 / 0,95 by the heaviest ticked liquid; none ticked keeps previous.
double liquidDensity(const Liquids &ticked, double previous);
LiquidClass liquidClass(const Liquids &ticked);

// The standard arrangement whose factors apply: 0 S-I-P, 1 S-II-P,
// 2 S-II-I-P; EmulsionSplitting for S-ESP, which no sizing rule covers; -1
// none chosen yet. The other arrangement's choice counts only when the plant
// is "andere Konfiguration ..." (item 4).
constexpr int EmulsionSplitting = 3;  // "Schlammfang - Emulsionsspaltanlage (S-ESP)"
int ruleArrangement(int plantArrangement, int otherArrangement);

// fd and ff by the arrangement rule, from the current entries alone; FAME
// items 0 "kein" .. 4 "mehr als 40%". fd is known only where a rule applies
// and a liquid is ticked, else 0 (unknown); ff is the rule's factor for a
// FAME share, else 1. So the factors never depend on what was chosen before,
// and a project opened again gets the same ones. S-ESP has no rule at all.
struct Factors {
    double fd = 0;
    double ff = 1;
};
Factors arrangementFactors(int arrangement, LiquidClass liquids, int fameItem);

// ---- Nominal size and sludge-trap volume --------------------------------

// A standard size taken from a ladder: the smallest standard size strictly
// greater than the value (the first one for a negative value); above the
// last size the value itself, marked beyond.
struct LadderStep {
    double size = 0;
    bool beyondStandard = false;
};
LadderStep nominalSizeStep(double calculated);
// The sludge-trap volume ladder; with the sludge factor 300 ("groß") at least 5000 l.
LadderStep sludgeVolumeStep(double calculated, double Fs);

// fx: 2 when any of the sources that raise the impact (ComboBox3..9 and 14
// of the wastewater sources) is "Ja".
double impactFactor(std::span<const int, 8> impactSourceItems);

// NS with rain and wastewater arriving together ("ist möglich") or not.
double calculatedNominalSize(double fx, double Qs, double Qr, double fd, double ff, bool simultaneous);

// Everything the sub-dialogs' "OK" recompute, in the hub's order, from the
// current values alone. Reads A, r, Qs, Fs, fd and ff of `v`, writes fx, Qr,
// ff ("kein" sets 1), the calculated nominal size and sludge volume. The
// nominal size needs a density factor (fd above 0), the sludge volume the
// nominal size and a sludge factor above 0; what cannot be computed is 0.
struct Requirement {
    LadderStep nominalSize;
    LadderStep sludgeVolume;
    bool nominalSizeComputed = false;   // false: no density factor
    bool sludgeVolumeComputed = false;  // false: no nominal size, or Fs 0 ("keiner")
};
Requirement computeRequirement(SizingValues &v, std::span<const int, 8> impactSourceItems, int fameItem,
                               bool simultaneous);

} // namespace rendal::sizing
