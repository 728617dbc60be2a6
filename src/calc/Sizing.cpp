/*
 * Does the arithmetic of sizing a separator: flows from areas, taps, washing plants and cleaners,
 * factors from liquids and arrangement, and from these the nominal size and sludge volume.
 * computeRequirement joins the parts: it takes Qs, fd, ff and Fs from the values passed in,
 * derives fx and Qr itself, and raises the product to a table size. The sludge volume then builds
 * on that table size, so the order of the two steps matters. Nothing is remembered between calls;
 * results go into the return value or the caller's SizingValues.
 */
#include "calc/Sizing.h"

#include "platform/Formats.h"

#include <algorithm>
#include <cmath>

namespace rendal::sizing {

// The first seven rows add up and the eighth is deducted, so the total turns negative when the
// deduction is larger.
double totalArea(std::span<const double, 8> rowAreas)
{
    double sum = 0;
    for (size_t i = 0; i < 7; ++i)
        sum += rowAreas[i];
    return sum - rowAreas[7];
}

double rainIntensity(int item, double authorityValue)
{
    switch (item) {
    case 0: return 0.015;
    case 1: return 0.02;
    case 2: return 0.03;
    // An authority value of 300 becomes 0.03, the same intensity as item 2.
    case 3: return authorityValue / 10000;
    default: return 0;
    }
}

ObliqueRain obliqueRain(double h, double L, double overhangA, double B, double overhangB)
{
    ObliqueRain o;
    o.requiredOverhang = 0.6 * h;
    o.areaA = (o.requiredOverhang - overhangA) * L;
    o.areaB = (o.requiredOverhang - overhangB) * B;
    // The corners use 0.42 h where the sides use 0.6 h. With h 5, L 10, B 8 and both overhangs 1,
    // the sides give 20 and 16; dA and dB are 1.1, so area C is 9.79 + 7.59 + 1.21 = 18.59 and
    // side A decides with 20. An overhang beyond 0.42 h drops its corner and the overlap to 0.
    const double dA = 0.42 * h - overhangA;
    const double dB = 0.42 * h - overhangB;
    o.cornerA = dA > 0 ? dA * (L - dA) : 0;
    o.cornerB = dB > 0 ? dB * (B - dB) : 0;
    o.overlap = std::max(dA, 0.0) * std::max(dB, 0.0);
    o.areaC = o.cornerA + o.cornerB + o.overlap;
    o.decisive = std::max({o.areaA, o.areaB, o.areaC});
    return o;
}

namespace {

// Discharge of one tap, l/s, by its position 1..11 in the sequence of all taps.
struct TapRow {
    double dn15, dn20, dn25;
};
constexpr std::array<TapRow, TapPositions> TapTable = {{
    {0.5, 1.0, 1.7},
    {0.5, 1.0, 1.7},
    {0.35, 0.7, 1.2},
    {0.25, 0.5, 0.85},
    {0.1, 0.2, 0.3},
    {0.1, 0.2, 0.3},
    {0.1, 0.2, 0.3},
    {0.1, 0.2, 0.3},
    {0.1, 0.2, 0.3},
    {0.1, 0.2, 0.3},
    {0.1, 0.2, 0.3},
}};

} // namespace

QString tapsBeyondTable()
{
    return QStringLiteral("mehr als %1 Auslaufventile").arg(TapPositions);
}

TapDischarge tapDischarge(int dn15, int dn20, int dn25, double pressure)
{
    if (dn15 < 0 || dn20 < 0 || dn25 < 0)
        throw RendalError(QStringLiteral("Die Anzahl der Auslaufventile darf nicht negativ sein."));
    // Keeps the running position below within TapTable, whose rows are indexed without a further
    // check.
    if (dn15 + dn20 + dn25 > TapPositions)
        throw RendalError(QStringLiteral("Es können höchstens %1 Auslaufventile (DN 15, DN 20 und DN 25 zusammen) "
                                         "berechnet werden.").arg(TapPositions));
    // Written as a negation so that NaN is refused as well as 0 and negative values.
    if (!(pressure > 0))
        throw RendalError(QStringLiteral("Der Versorgungsdruck muss größer als 0 bar sein."));
    TapDischarge d;
    // One position runs through all three sizes, largest first, so the bigger taps take the higher
    // discharges at the top. One DN 25, one DN 20 and two DN 15 give 1.7 + 1.0 + 0.35 + 0.25 =
    // 3.3; that is Qs1 at 4 bar, and half of it, 1.65, at 1 bar.
    int position = 0;
    for (int i = 0; i < dn25; ++i)
        d.dn25 += TapTable[position++].dn25;
    for (int i = 0; i < dn20; ++i)
        d.dn20 += TapTable[position++].dn20;
    for (int i = 0; i < dn15; ++i)
        d.dn15 += TapTable[position++].dn15;
    d.total = d.dn15 + d.dn20 + d.dn25;
    d.Qs1 = d.total / std::sqrt(4 / pressure);
    return d;
}

double washingFlow(int washingPlants, double measured)
{
    return 2.0 * washingPlants + measured;
}

CleanerFlow cleanerFlow(int cleaners, bool withCarWash)
{
    CleanerFlow c;
    // The first cleaner counts 2 l/s and each further one 1. A combined car wash takes 1 off: one
    // cleaner goes from 2 to 1, three from 4 to 3, and none stays at 0.
    c.flow = cleaners > 0 ? cleaners + 1 : 0;
    int b = c.flow;
    if (withCarWash) {
        if (b == 2 && cleaners == 1)
            b = 1;
        if (b > 2)
            b -= 1;
        c.deduction = 1;
    }
    c.Qs3 = b;
    return c;
}

double liquidDensity(const Liquids &t, double previous)
{
    // Later groups overwrite earlier ones, so the heaviest ticked liquid decides; with nothing
    // ticked the previous density stays. liquidClass uses the same grouping, and the two must
    // change together.
    double density = previous;
    if (t[0] || t[1] || t[2])
        density = 0.85;
    if (t[3] || t[4])
        density = 0.90;
    if (t[5] || t[6])
        density = 0.95;
    return density;
}

LiquidClass liquidClass(const Liquids &t)
{
    if (t[5] || t[6])
        return LiquidClass::Heavy;
    if (t[3] || t[4])
        return LiquidClass::Medium;
    if (t[0] || t[1] || t[2])
        return LiquidClass::Light;
    return LiquidClass::None;
}

int ruleArrangement(int plantArrangement, int otherArrangement)
{
    constexpr int OtherConfiguration = 4;
    if (plantArrangement == EmulsionSplitting)
        return EmulsionSplitting;
    const int chosen = plantArrangement == OtherConfiguration ? otherArrangement : plantArrangement;
    // -1 stands for a choice without a row in Rules; arrangementFactors then returns its factors
    // at their defaults.
    return chosen >= 0 && chosen <= 2 ? chosen : -1;
}

namespace {

constexpr int FameAbove40 = 4;

// Per arrangement: fd heavy, medium, light with FAME above 40 %, other light;
// ff for FAME "0 - 5 %", "5 - 10%", "10 - 40%" and "mehr als 40%".
struct Rule {
    double heavy, medium, lightAbove40, light;
    std::array<double, 4> fame;
};
constexpr std::array<Rule, 3> Rules = {{
    {2.0, 1.5, 1.5, 1.0, {1.0, 1.25, 1.5, 1.5}},    // S-I-P
    {3.0, 2.0, 2.0, 1.0, {1.25, 1.5, 1.75, 1.75}},  // S-II-P
    {1.0, 1.0, 1.0, 1.0, {1.0, 1.0, 1.25, 1.25}},   // S-II-I-P
}};

} // namespace

Factors arrangementFactors(int arrangement, LiquidClass liquids, int fameItem)
{
    Factors f;
    if (arrangement < 0 || arrangement > 2)
        return f;
    const Rule &rule = Rules[arrangement];
    switch (liquids) {
    case LiquidClass::Heavy: f.fd = rule.heavy; break;
    case LiquidClass::Medium: f.fd = rule.medium; break;
    case LiquidClass::Light: f.fd = fameItem == FameAbove40 ? rule.lightAbove40 : rule.light; break;
    case LiquidClass::None: break;
    }
    // Item 0 has no column and leaves ff at its default, so the columns start at item 1.
    // Arrangement 1 with medium liquids and item 2 gives fd 2.0 and ff 1.5.
    if (fameItem >= 1 && fameItem <= 4)
        f.ff = rule.fame[fameItem - 1];
    return f;
}

namespace {

// Both size tables must stay ascending, as step searches them by bisection.
constexpr std::array<double, 25> NominalSizes = {3,   6,   8,   10,  15,  20,  30,  40,  50,  65,  80,  100, 125,
                                                 150, 175, 200, 250, 300, 400, 500, 600, 700, 800, 900, 1000};
constexpr std::array<double, 25> SludgeVolumes = {650,   2500,  3000,  5000,  6000,  8000,  10000, 12000, 14000,
                                                  17000, 19000, 20000, 22000, 22500, 25000, 30000, 35000, 40000,
                                                  45000, 50000, 60000, 70000, 80000, 90000, 100000};
constexpr double LargeSludgeMinimum = 5000;
constexpr double LargeSludgeFactor = 300;

LadderStep step(std::span<const double> sizes, double value)
{
    // upper_bound finds the first size strictly above the value, so 9.9 gives 10 but exactly 10
    // gives 15. From the largest size upwards the value itself is returned, with the flag set.
    const auto it = std::upper_bound(sizes.begin(), sizes.end(), value);
    if (it == sizes.end())
        return {value, true};
    return {*it, false};
}

} // namespace

LadderStep nominalSizeStep(double calculated)
{
    return step(NominalSizes, calculated);
}

LadderStep sludgeVolumeStep(double calculated, double Fs)
{
    std::span<const double> sizes(SludgeVolumes);
    // With this factor the smaller volumes are left out of the search: 2400 gives 5000 here, but
    // 2500 with any other factor.
    if (Fs == LargeSludgeFactor)
        sizes = sizes.subspan(std::find(SludgeVolumes.begin(), SludgeVolumes.end(), LargeSludgeMinimum) -
                              SludgeVolumes.begin());
    return step(sizes, calculated);
}

double impactFactor(std::span<const int, 8> items)
{
    // One source at item 0 is enough for the factor 2; further ones do not raise it.
    return std::any_of(items.begin(), items.end(), [](int item) { return item == 0; }) ? 2 : 1;
}

double calculatedNominalSize(double fx, double Qs, double Qr, double fd, double ff, bool simultaneous)
{
    // Simultaneous flows add up, otherwise the larger one decides. With fx 2, Qs 3, Qr 4, fd 1.5
    // and ff 1 that is 15 against 9.
    if (simultaneous)
        return (fx * Qs + Qr) * fd * ff;
    return std::max(Qr * fd, Qs * fx * fd) * ff;
}

Requirement computeRequirement(SizingValues &v, std::span<const int, 8> impactSourceItems, int fameItem,
                               bool simultaneous)
{
    Requirement req;
    v.fx = impactFactor(impactSourceItems);
    v.Qr = v.A * v.r * 1.0;
    if (fameItem == 0)
        v.ff = 1.0;
    // Cleared before the early return, so no figures of an earlier calculation remain in v.
    v.calculatedNominalSize = 0;
    v.calculatedSludgeVolume = 0;
    // Without a density factor every flow would give 0 and the smallest size,
    // a size no plant was ever measured against.
    if (!(v.fd > 0) || !(v.ff > 0))
        return req;
    v.calculatedNominalSize = calculatedNominalSize(v.fx, v.Qs, v.Qr, v.fd, v.ff, simultaneous);
    req.nominalSize = nominalSizeStep(v.calculatedNominalSize);
    req.nominalSizeComputed = true;
    if (v.Fs > 0) {
        // Starts from the table size, not the calculated one, and divides the factors out again. A
        // calculated 15 becomes size 20; with Fs 200, fd 1.5 and ff 1 this gives about 2667, and
        // the table 3000.
        v.calculatedSludgeVolume = v.Fs * req.nominalSize.size / (v.fd * v.ff);
        req.sludgeVolume = sludgeVolumeStep(v.calculatedSludgeVolume, v.Fs);
        req.sludgeVolumeComputed = true;
    }
    return req;
}

} // namespace rendal::sizing
