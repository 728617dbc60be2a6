/*
 * Checks the sizing formulas as plain functions, from areas, rain and tap flows through density
 * and arrangement factors to the standard sizes. computeRequirement joins them: it reads flows and
 * factors from SizingValues, writes fx, Qr and the calculated sizes back into it and returns the
 * standard sizes picked from the ladders. Because it changes the object passed in, a repeated call
 * must not leave results of an earlier one behind.
 */
#include "calc/Sizing.h"
#include "platform/Formats.h"

#include <gtest/gtest.h>

using namespace rendal;
using namespace rendal::sizing;

namespace {
constexpr double Eps = 1e-9;
// A 1 means the impact is absent, so fx stays 1. A 0 at index 3, as in washHall below, raises it
// to 2.
constexpr std::array<int, 8> NoImpact = {1, 1, 1, 1, 1, 1, 1, 1};
}

// The eighth row is subtracted: 100 + 50 + 10 - 30 = 130. A negative total is passed on, not cut
// to 0.
TEST(Sizing, RoofingIsSubtractedFromTheArea) {
    const std::array<double, 8> rows = {0, 0, 0, 0, 0, 0, 0, 20};
    EXPECT_DOUBLE_EQ(totalArea(rows), -20);
    const std::array<double, 8> some = {100, 50, 0, 0, 0, 0, 10, 30};
    EXPECT_DOUBLE_EQ(totalArea(some), 130);
}

TEST(Sizing, RainIntensityByItem) {
    // Rates per hectare are divided by 10000. Item 3 takes the authority's figure, 250 giving
    // 0.025; items 0 and 1 keep 150 and 200 although 300 is passed, and -1, no choice, gives 0.
    const struct { int item; double authority, r; } cases[] = {
        {-1, 300, 0}, {0, 300, 0.015}, {1, 300, 0.02}, {2, 300, 0.03}, {3, 250, 0.025}};
    for (const auto &c : cases)
        EXPECT_NEAR(rainIntensity(c.item, c.authority), c.r, Eps) << c.item;
}

TEST(Sizing, ObliqueRainWorkedCase) {
    const ObliqueRain o = obliqueRain(5, 10, 1, 4, 3);
    EXPECT_NEAR(o.requiredOverhang, 3, Eps);
    EXPECT_NEAR(o.areaA, 20, Eps);
    EXPECT_NEAR(o.areaB, 0, Eps);
    EXPECT_NEAR(o.cornerA, 9.79, Eps);
    EXPECT_NEAR(o.cornerB, 0, Eps);
    EXPECT_NEAR(o.overlap, 0, Eps);
    EXPECT_NEAR(o.areaC, 9.79, Eps);
    EXPECT_NEAR(o.decisive, 20, Eps);
}

TEST(Sizing, ObliqueRainOverhangLargerThanNeededGivesNegativeSide) {
    // Side A is (3 - 4) × 10 = -10, side B (3 - 1) × 4 = 8. The surplus of A is not offset against
    // B: the larger of B and C decides.
    const ObliqueRain o = obliqueRain(5, 10, 4, 4, 1);  // üA 4 > 3
    EXPECT_NEAR(o.areaA, -10, Eps);
    EXPECT_NEAR(o.areaB, 8, Eps);
    EXPECT_NEAR(o.decisive, std::max(o.areaB, o.areaC), Eps);
}

TEST(Sizing, TapDischargeWorkedCases) {
    // Flows at 4 bar are scaled by √(p / 4): one DN 15 and one DN 20 make 1.5, at 2 bar 1.5 × √(2
    // / 4) = 1.06. Larger taps take the first positions, so the flow of a DN 15 depends on how
    // many come before it.
    const struct { int dn15, dn20, dn25; double p, qs1; } cases[] = {
        {1, 0, 2, 4, 3.75},              // DN 25 3.4 + DN 15 at position 3: 0.35
        {1, 1, 0, 2, 1.5 / std::sqrt(2)},
        {11, 0, 0, 4, 2.3},
        {0, 0, 0, 4, 0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(tapDischarge(c.dn15, c.dn20, c.dn25, c.p).Qs1, c.qs1, Eps) << c.dn15 << c.dn20 << c.dn25;
    const TapDischarge d = tapDischarge(1, 0, 2, 4);
    EXPECT_NEAR(d.dn25, 3.4, Eps);
    EXPECT_NEAR(d.dn15, 0.35, Eps);
    EXPECT_EQ(fmt::fixed(d.Qs1, 3, 2), "3,75");
    EXPECT_EQ(fmt::fixed(tapDischarge(1, 1, 0, 2).Qs1, 3, 2), "1,06");
}

TEST(Sizing, TapDischargeRefusesWhatTheTableCannotHold) {
    // The limit applies to the sum: 6 + 3 + 3 = 12, though no single count exceeds 11.
    EXPECT_THROW(tapDischarge(6, 3, 3, 4), RendalError);  // 12 taps
    EXPECT_THROW(tapDischarge(1, 0, 0, 0), RendalError);
    EXPECT_THROW(tapDischarge(1, 0, 0, -2), RendalError);
    EXPECT_THROW(tapDischarge(-1, 0, 0, 4), RendalError);
    try {
        tapDischarge(12, 0, 0, 4);
    } catch (const RendalError &e) {
        EXPECT_TRUE(e.text.contains("11")) << e.text.toStdString();
    }
}

TEST(Sizing, WashingAndCleanerFlows) {
    EXPECT_DOUBLE_EQ(washingFlow(3, 4), 10);
    // Cleaners give a + 1 once there is one, so 3 give 4. A washing plant deducts 1, but Qs3 stops
    // at 0: without a cleaner the deduction is still 1.
    const struct { int a; bool wash; int flow, deduction, qs3; } cases[] = {
        {0, false, 0, 0, 0}, {1, false, 2, 0, 2}, {3, false, 4, 0, 4},
        {1, true, 2, 1, 1},  {0, true, 0, 1, 0},  {3, true, 4, 1, 3},
    };
    for (const auto &c : cases) {
        const CleanerFlow f = cleanerFlow(c.a, c.wash);
        EXPECT_EQ(f.flow, c.flow) << c.a << c.wash;
        EXPECT_EQ(f.deduction, c.deduction) << c.a << c.wash;
        EXPECT_EQ(f.Qs3, c.qs3) << c.a << c.wash;
    }
}

TEST(Sizing, HeaviestTickedLiquidGoverns) {
    EXPECT_DOUBLE_EQ(liquidDensity({true, false, false, false, false, false, false}, 0), 0.85);
    EXPECT_DOUBLE_EQ(liquidDensity({false, false, true, false, true, false, false}, 0), 0.90);
    EXPECT_DOUBLE_EQ(liquidDensity({true, false, false, true, false, true, false}, 0), 0.95);
    EXPECT_DOUBLE_EQ(liquidDensity({}, 0.9), 0.9) << "unticking all keeps the density";
    EXPECT_EQ(liquidClass({false, false, true, false, true, false, false}), LiquidClass::Medium);
    EXPECT_EQ(liquidClass({}), LiquidClass::None);
}

// The factors come from the entries of the moment alone: where no rule or no
// liquid gives one, fd is unknown (0) and ff 1, whatever was chosen before.
TEST(Sizing, ArrangementRules) {
    using L = LiquidClass;
    const struct {
        const char *name;
        int plant, other;
        L liquids;
        int fame;
        Factors factors;
    } cases[] = {
        {"S-II-P medium 0-5%", 1, 3, L::Medium, 1, {2.0, 1.25}},
        {"S-I-P light >40%", 0, 3, L::Light, 4, {1.5, 1.5}},
        {"S-I-P light 5-10%", 0, 3, L::Light, 2, {1.0, 1.25}},
        {"S-I-P heavy kein", 0, 3, L::Heavy, 0, {2.0, 1}},
        {"S-II-P heavy 10-40%", 1, 3, L::Heavy, 3, {3.0, 1.75}},
        {"S-II-I-P heavy 5-10%", 2, 3, L::Heavy, 2, {1.0, 1.0}},
        {"S-II-I-P light >40%", 2, 3, L::Light, 4, {1.0, 1.25}},
        {"no liquid: fd unknown", 0, 3, L::None, 3, {0, 1.5}},
        {"S-ESP: no factor", 3, 1, L::Heavy, 3, {0, 1}},
        {"other arrangement S-II-P", 4, 1, L::Heavy, 3, {3.0, 1.75}},
        {"other arrangement unchosen: no factor", 4, 3, L::Heavy, 3, {0, 1}},
        {"no arrangement: no factor", 5, 0, L::Medium, 2, {0, 1}},
        // an earlier other arrangement no longer overrides a plant now set to S-I-P
        {"stale other arrangement", 0, 1, L::Medium, 1, {1.5, 1.0}},
    };
    for (const auto &c : cases) {
        // Plant 4 takes the other arrangement, while plant 0 ignores it. fd follows the liquid and
        // ff the FAME share, each by arrangement, so with no liquid fd is 0 while ff can still be
        // 1.5.
        const Factors f = arrangementFactors(ruleArrangement(c.plant, c.other), c.liquids, c.fame);
        EXPECT_DOUBLE_EQ(f.fd, c.factors.fd) << c.name;
        EXPECT_DOUBLE_EQ(f.ff, c.factors.ff) << c.name;
    }
}

TEST(Sizing, NominalSizeLadder) {
    // A value equal to a step moves to the next one: 3.0 gives 6. 2.995 still gives 3, so the
    // value is compared unrounded. From 1000 on the value itself is returned and flagged.
    const struct { double value, size; bool beyond; } cases[] = {
        {2.99, 3, false}, {3.0, 6, false},   {2.995, 3, false}, {0, 3, false},      {-4, 3, false},
        {10.5, 15, false}, {6, 8, false},    {649.5, 700, false},
        {999.99, 1000, false}, {1000, 1000, true}, {1200, 1200, true},
    };
    for (const auto &c : cases) {
        const LadderStep s = nominalSizeStep(c.value);
        EXPECT_DOUBLE_EQ(s.size, c.size) << c.value;
        EXPECT_EQ(s.beyondStandard, c.beyond) << c.value;
    }
}

TEST(Sizing, SludgeVolumeLadder) {
    // Fs sets the lowest step: -1 gives 650 at Fs 100 but 5000 at Fs 300. An exact hit moves up
    // here too, 650 to 2500.
    const struct { double value, Fs, size; bool beyond; } cases[] = {
        {800, 300, 5000, false}, {800, 200, 2500, false}, {649.5, 100, 650, false}, {649, 100, 650, false},
        {650, 100, 2500, false}, {5000, 300, 6000, false}, {-1, 100, 650, false},  {-1, 300, 5000, false},
        {100000, 200, 100000, true}, {120000, 300, 120000, true},
    };
    for (const auto &c : cases) {
        const LadderStep s = sludgeVolumeStep(c.value, c.Fs);
        EXPECT_DOUBLE_EQ(s.size, c.size) << c.value << " Fs " << c.Fs;
        EXPECT_EQ(s.beyondStandard, c.beyond) << c.value << " Fs " << c.Fs;
    }
}

TEST(Sizing, NominalSizeBySimultaneity) {
    // Simultaneous flows add up, (2 × 2 + 3) × 1.5 = 10.5; otherwise the larger counts, max(4, 3)
    // × 1.5 = 6.
    EXPECT_NEAR(calculatedNominalSize(2, 2, 3, 1.5, 1, true), 10.5, Eps);
    EXPECT_NEAR(calculatedNominalSize(2, 2, 3, 1.5, 1, false), 6, Eps);
    SizingValues v;
    v.Qs = 2;
    v.A = 300;
    v.r = 0.01;  // Qr 3
    v.fd = 1.5;
    v.Fs = 100;
    const std::array<int, 8> washHall = {1, 1, 1, 0, 1, 1, 1, 1};
    Requirement req = computeRequirement(v, washHall, 0, true);
    EXPECT_DOUBLE_EQ(v.fx, 2);
    EXPECT_NEAR(v.Qr, 3, Eps);
    EXPECT_NEAR(v.calculatedNominalSize, 10.5, Eps);
    EXPECT_DOUBLE_EQ(req.nominalSize.size, 15);
    EXPECT_TRUE(req.sludgeVolumeComputed);
    // The sludge volume builds on the standard size 15, not on the calculated 10.5.
    EXPECT_NEAR(v.calculatedSludgeVolume, 1000, Eps);  // 100 × 15 / 1.5
    EXPECT_DOUBLE_EQ(req.sludgeVolume.size, 2500);
    req = computeRequirement(v, washHall, 0, false);
    EXPECT_DOUBLE_EQ(req.nominalSize.size, 8);
    EXPECT_DOUBLE_EQ(computeRequirement(v, NoImpact, 0, false).nominalSize.size, 6) << "fx 1: max(4.5, 3)";
}

// A size whose factors are unknown is not computed, and none is left from
// an earlier computation: a density factor unknown leaves both sizes, a
// sludge load "keiner" the sludge-trap volume.
TEST(Sizing, NothingComputedWithoutItsFactors) {
    SizingValues v;
    v.Qs = 2;
    v.fd = 1;
    v.Fs = 100;
    Requirement req = computeRequirement(v, NoImpact, 0, false);
    // Both sizes must exist first, or the zeros below would not show that old results are cleared.
    ASSERT_TRUE(req.nominalSizeComputed && req.sludgeVolumeComputed);
    v.Fs = 0;
    req = computeRequirement(v, NoImpact, 0, false);
    EXPECT_TRUE(req.nominalSizeComputed);
    EXPECT_FALSE(req.sludgeVolumeComputed);
    EXPECT_DOUBLE_EQ(v.calculatedSludgeVolume, 0);
    // A valid sludge load again, so that the unknown density factor alone stops both sizes.
    v.Fs = 300;
    v.fd = 0;
    req = computeRequirement(v, NoImpact, 0, false);
    EXPECT_FALSE(req.nominalSizeComputed);
    EXPECT_FALSE(req.sludgeVolumeComputed);
    EXPECT_DOUBLE_EQ(v.calculatedNominalSize, 0);
    EXPECT_DOUBLE_EQ(v.calculatedSludgeVolume, 0);
}

TEST(Sizing, FameShareKeinSetsFfToOne) {
    SizingValues v;
    v.ff = 1.75;
    v.fd = 2;
    v.Qs = 1;
    computeRequirement(v, NoImpact, 0, false);
    EXPECT_DOUBLE_EQ(v.ff, 1);
    v.ff = 1.75;
    // Share 3 leaves ff as the caller set it, giving 1 × 2 × 1.75 = 3.5; share 0 above overwrote
    // it in the object.
    computeRequirement(v, NoImpact, 3, false);
    EXPECT_DOUBLE_EQ(v.ff, 1.75);
    EXPECT_NEAR(v.calculatedNominalSize, 3.5, Eps);
}
