/*
 * Checks the float and oil-layer calculations against worked numbers, without dialogs or shared
 * state. The float functions return an empty result when an input they need is zero, and the
 * density they give goes into a strict comparison with the liquid's. The elevation check turns
 * elevation and density into an oil layer, takes off the height above the body and compares the
 * resulting volume with the oil.
 */
#include "calc/Schwimmer.h"
#include "calc/Ueberhoehung.h"
#include "platform/Formats.h"

#include <gtest/gtest.h>

using namespace rendal;

TEST(Schwimmer, VolumeByDisplacement)
{
    struct Case {
        const char *name;
        int vessel;
        double L, B, h0, h1;
        const char *shown;  // fixed (6, 1); nullptr: nothing computed
    };
    // Lengths are in mm and volumes in cm³, hence a division by 1000: 200 × 100 × 15 / 1000 = 300,
    // and π/4 × 200² × 10 / 1000 = 314,2. A cuboid of width 0 has volume 0, whereas a length or
    // level of 0 gives no result.
    const Case cases[] = {
        {"cylinder 200 mm, 100 -> 110", schwimmer::Cylinder, 200, 0, 100, 110, "314,2"},
        {"cuboid 200 x 100, 50 -> 65", schwimmer::Cuboid, 200, 100, 50, 65, "300,0"},
        {"no vessel counts as cuboid", schwimmer::NoVessel, 200, 100, 50, 65, "300,0"},
        {"cuboid of width 0", schwimmer::Cuboid, 200, 0, 50, 65, "0,0"},
        {"float lowers the level", schwimmer::Cuboid, 200, 100, 65, 50, "-300,0"},
        {"no length", schwimmer::Cylinder, 0, 0, 100, 110, nullptr},
        {"no level without float", schwimmer::Cylinder, 200, 0, 0, 110, nullptr},
        {"no level with float", schwimmer::Cuboid, 200, 100, 50, 0, nullptr},
    };
    for (const Case &c : cases) {
        const auto v = schwimmer::floatVolume(c.vessel, c.L, c.B, c.h0, c.h1);
        if (!c.shown)
            EXPECT_FALSE(v) << c.name;
        else
            EXPECT_EQ(fmt::fixed(*v, 6, 1), QString::fromUtf8(c.shown)) << c.name;
    }
}

TEST(Schwimmer, OwnDensityAndVerdict)
{
    // The volume is the sum 300 + 60, so the density is 300 / 360 = 0,83.
    const auto b = schwimmer::densityByBuoyancy(300, 60);
    ASSERT_TRUE(b);
    EXPECT_DOUBLE_EQ(b->volume, 360);
    EXPECT_EQ(fmt::fixed(b->density, 2, 2), "0,83");
    EXPECT_FALSE(schwimmer::sufficient(b->density, 0.85));

    const auto v = schwimmer::densityByVolume(270, 300);
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(*v, 0.9);
    EXPECT_FALSE(schwimmer::sufficient(*v, 0.90)) << "equal is not enough";
    EXPECT_TRUE(schwimmer::sufficient(*v, 0.85));

    EXPECT_FALSE(schwimmer::densityByBuoyancy(0, 60));
    EXPECT_FALSE(schwimmer::densityByBuoyancy(300, 0));
    EXPECT_FALSE(schwimmer::densityByVolume(270, 0));
    EXPECT_FALSE(schwimmer::densityByVolume(0, 300));
}

namespace {

// The class II tank of the worked example: neck, cone and slab of 0,5, 0,4
// and 0,2 m holding 200, 300 and 50 l above a body of 2 m diameter.
BautechnikWerte classII()
{
    BautechnikWerte w;
    w.HalsH = 0.5, w.KonusH = 0.4, w.PlatteH = 0.2;
    w.HalsV = 200, w.KonusV = 300, w.PlatteV = 50;
    w.MonolithD = 2;
    w.MonolithV = 9000;
    return w;
}

} // namespace

TEST(Ueberhoehung, WorkedCases)
{
    struct Case {
        const char *name;
        bool rectangular;
        double L, B, elevation, oil, density;
        double oilLayer, rest, body, total;
        bool sufficient;
    };
    // In the first case the layer is 300 / (1 - 0.85) = 2000 mm. Neck, cone and slab take 1100 mm,
    // leaving 900; times 3.14 m² that is 2826 l, and the 550 l above make 3376. The tolerance ties
    // the result to π as 3.14: the full value would give 2827.4.
    const Case cases[] = {
        {"class II, 3000 l", false, 0, 0, 300, 3000, 0.85, 2000, 900, 2826, 3376, true},
        {"class II, equal is not enough", false, 0, 0, 300, 3376, 0.85, 2000, 900, 2826, 3376, false},
        {"layer ends above the body", false, 0, 0, 100, 0, 0.85, 666.667, -433.333, -1360.667, -810.667, false},
        {"rectangular body 2 x 1,5 m", true, 2, 1.5, 300, 3000, 0.85, 2000, 900, 2700, 3250, true},
        {"density 0,9: ten times the elevation", false, 0, 0, 300, 3000, 0.9, 3000, 1900, 5966, 6516, true},
    };
    for (const Case &c : cases) {
        // Built anew for each case, so the sides set for the rectangular body do not reach the
        // round case after it.
        BautechnikWerte w = classII();
        if (c.rectangular) {
            // The diameter field holds whatever an earlier round shape left.
            w.MonolithL = c.L, w.MonolithB = c.B, w.MonolithD = 0;
        }
        const auto r = ueberhoehung::check(w, c.rectangular, c.elevation, c.oil, c.density);
        EXPECT_NEAR(r.oilLayer, c.oilLayer, 1e-3) << c.name;
        EXPECT_NEAR(r.restLayer, c.rest, 1e-3) << c.name;
        EXPECT_NEAR(r.body, c.body, 1e-3) << c.name;
        EXPECT_NEAR(r.total, c.total, 1e-3) << c.name;
        EXPECT_EQ(r.sufficient, c.sufficient) << c.name;
    }
}

TEST(Ueberhoehung, RectangularBodyFromTheSketchKey)
{
    // The two keys differ in the ninth character alone, which decides the shape; an empty key is
    // not rectangular.
    EXPECT_TRUE(ueberhoehung::rectangularBody("11100000110"));
    EXPECT_FALSE(ueberhoehung::rectangularBody("11100000010"));
    EXPECT_FALSE(ueberhoehung::rectangularBody(QString()));
}
