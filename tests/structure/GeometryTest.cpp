/*
 * Pins the results of computeGeometry and sketchKey for a chamber built from a cover, neck, cone,
 * plate, top section and body. Inputs go in as decimal-comma text with checkbox flags, and back
 * come numeric values, label texts, a trace of the formulas and an eleven-character sketch key.
 * Several tests feed the values of one run into the next, because a run may keep old numbers for
 * fields it does not write. The remaining cases cover the key positions, cone heights that cannot
 * be computed, and input that fails to parse, after which the earlier values must come back whole.
 */
#include "structure/Geometry.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

using namespace rendal;

namespace {

// Tolerance for expectations worked out by hand with the short 3.14159. Results that involve full
// pi or a square root are listed with more digits, and several of those are checked to 1e-12.
constexpr double Eps = 1e-9;

// The meaning of the three texts depends on the part. A round part takes diameter and height and
// leaves the third unused, a rectangular part takes length, width and height, and the cone takes
// its two diameters and then the slant length.
ComponentInput masse(const char *a, const char *b, const char *c = "0,000") {
    return {QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c)};
}

// Round body of diameter 2 m and height 3 m, outlet at 1 m, nothing else.
StructureInputs nurKoerper() {
    StructureInputs e;
    e.Monolith = masse("2,000", "3,000");
    // The inlet height stays at its default here, so tests that need a wetted wall must set
    // EinlaufH themselves.
    e.AuslaufH = "1,000";
    return e;
}

// bisher stands for the values of the run before. Leaving it out starts from default values, so a
// test about kept values has to pass it explicitly.
GeometryResult rechne(const StructureInputs &e, const BautechnikWerte &bisher = {}) {
    return computeGeometry(e, bisher);
}

} // namespace

// Size and offsets are checked at compile time, so inserting, removing or moving a field breaks
// the build here instead of silently shifting values for code that relies on the order. Offsets
// count in doubles from zero, which makes index 55 the last of the 56.
TEST(Geometrie, WerteSindSechsundfuenfzigZahlen) {
    static_assert(sizeof(BautechnikWerte) == 56 * sizeof(double));
    // a few fields sit where the fixed order puts them
    static_assert(offsetof(BautechnikWerte, KonusD1) == 14 * sizeof(double));
    static_assert(offsetof(BautechnikWerte, MonolithH) == 37 * sizeof(double));
    static_assert(offsetof(BautechnikWerte, EinlaufHoehe) == 45 * sizeof(double));
    static_assert(offsetof(BautechnikWerte, InnenwandAufbau) == 55 * sizeof(double));
}

TEST(Geometrie, RunderKoerperAllein) {
    const auto r = rechne(nurKoerper());
    ASSERT_TRUE(r.ok());
    // 3.14159 * 1² * 3 * 1000 = 9424.77 litres. The operating volume uses the outlet height of 1 m
    // in place of the full height, which gives 3141.59.
    EXPECT_NEAR(r.Werte.MonolithV, 9424.77, Eps);
    EXPECT_NEAR(r.Werte.Betriebsvolumen, 3141.59, Eps);
    EXPECT_DOUBLE_EQ(r.Werte.MonolithR, 1.0);
    // Without an inlet height the wall counts as zero. It is not computed as 3 - (0 + 0.15 + 0.1)
    // = 2.75 m of wetted height.
    EXPECT_DOUBLE_EQ(r.Werte.MonolithM, 0.0);
    EXPECT_DOUBLE_EQ(r.Werte.MonolithF, 0.0);
    EXPECT_DOUBLE_EQ(r.Werte.EinlaufDN, 150.0);
    EXPECT_DOUBLE_EQ(r.Werte.AuslaufDN, 150.0);
    EXPECT_DOUBLE_EQ(r.Werte.Oeffnungen, 1.0);
    EXPECT_EQ(r.MGesamt, "3,00 Meter");
    // Litre labels round to whole numbers, 3141.59 to 3142, while the metre and square metre
    // labels keep two decimals. The values themselves stay unrounded.
    EXPECT_EQ(r.LBetrieb, "3142 Liter");
    EXPECT_EQ(r.MBetrieb, "1,00 Meter");
    EXPECT_EQ(r.LGesamt, "9425 Liter");
    EXPECT_EQ(r.QMGesamt, "0,00 m²");
    EXPECT_EQ(r.Kombination, "00000000010");
    EXPECT_EQ(r.Loesungsweg, QStringList{"Monolith Volumen  /  V = pi * r² * h * 1000  =  9424,77"});
}

TEST(Geometrie, FrischerDialogErgibtNullTexte) {
    const auto r = rechne(StructureInputs{});
    ASSERT_TRUE(r.ok());
    // The two pipe diameters and the opening count are non-zero even for untouched inputs. The
    // fields not named here take their defaults, and the comparison covers the whole struct, so a
    // stray value in an unrelated field fails the test too.
    const BautechnikWerte erwartet{.EinlaufDN = 150, .AuslaufDN = 150, .Oeffnungen = 1};
    EXPECT_EQ(r.Werte, erwartet);
    EXPECT_EQ(r.MGesamt, "0,00 Meter");
    EXPECT_EQ(r.LBetrieb, "0 Liter");
    EXPECT_EQ(r.LGesamt, "0 Liter");
    EXPECT_EQ(r.QMGesamt, "0,00 m²");
}

TEST(Geometrie, EinlaufhoeheBestimmtBenetzteWand) {
    auto e = nurKoerper();
    e.EinlaufH = "0,500";
    const auto r = rechne(e);
    ASSERT_TRUE(r.ok());
    // h1 = 3 - (0,5 + 0,15 + 0,1) = 2,25
    EXPECT_NEAR(r.Werte.MonolithM, 2 * 1 * 3.14159 * 2.25, Eps);
    // This figure does not depend on the inlet: full wall 2 * 3.14159 * 3 plus one base circle
    // 3.14159 * 1² gives 7 * 3.14159 = 21.99113.
    EXPECT_NEAR(r.Werte.MonolithF, 21.99113, Eps);
    EXPECT_NEAR(r.Werte.InnenwandMono, 21.99113, Eps);
    EXPECT_EQ(r.QMGesamt, "14,14 m²");
    // The wall adds a second trace line after the volume. The trace prints 14,137155 where the
    // label shows 14,14, so the two are formatted separately.
    ASSERT_EQ(r.Loesungsweg.size(), 2);
    EXPECT_EQ(r.Loesungsweg[1], "Monolith Innenwandfläche ab 10cm über RA  /  "
                                "M = u * (h - (eh + (ed / 1000) + 0,1)  =  14,137155");

    e.EinlaufD = "200";  // a larger inlet lowers the wetted wall by 5 cm
    EXPECT_NEAR(rechne(e).Werte.MonolithM, 2 * 1 * 3.14159 * 2.2, Eps);
}

// Cone cases: full cone uses the stored 3.14159 for its wall, the half cone
// full pi; both volumes full pi.
struct KonusFall {
    // Becomes the suffix of the generated test name, so it must be unique within the suite and
    // hold just letters, digits or underscores.
    const char *name;
    bool halb;
    // Expected height in metres, volume in litres and wall area in square metres for the one set
    // of cone dimensions used in the test body.
    double hoehe, volumen, wand;
};

class KonusTest : public ::testing::TestWithParam<KonusFall> {};

TEST_P(KonusTest, HoeheVolumenWand) {
    const auto &f = GetParam();
    auto e = nurKoerper();
    e.KonusVorhanden = true;
    e.HalberKonus = f.halb;
    // Radii are 0.3 and 0.5. The full cone gets its height from the slant, sqrt(0.5² - 0.2²) =
    // sqrt(0.21) = 0.4583, whereas the half cone takes the slant 0.5 directly as its height.
    e.Konus = masse("0,600", "1,000", "0,500");
    const auto r = rechne(e);
    ASSERT_TRUE(r.ok());
    EXPECT_NEAR(r.Werte.KonusR1, 0.3, Eps);
    EXPECT_NEAR(r.Werte.KonusR2, 0.5, Eps);
    EXPECT_NEAR(r.Werte.KonusH, f.hoehe, 1e-12);
    EXPECT_NEAR(r.Werte.KonusV, f.volumen, 1e-9);
    EXPECT_NEAR(r.Werte.KonusM, f.wand, 1e-12);
    EXPECT_NEAR(r.Werte.Gesamttiefe, 3 + f.hoehe, 1e-12);
    EXPECT_FALSE(r.KonusOhneHoehe);
}

// Both walls come from (0.3 + 0.5) * 0.5 = 0.4 times pi. 3.14159 yields 1.256636 and full pi
// 1.25663706, a gap far above the 1e-12 tolerance, so swapping the constants would be noticed.
INSTANTIATE_TEST_SUITE_P(Geometrie, KonusTest,
                         ::testing::Values(KonusFall{"voll", false, 0.458257569495584, 235.144240250609, 1.256636},
                                           KonusFall{"halb", true, 0.5, 256.563400043166, 1.25663706143592}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Geometrie, KonusMitNullEingabeBehaeltLetztesErgebnis) {
    auto e = nurKoerper();
    e.KonusVorhanden = true;
    e.Konus = masse("0,600", "1,000", "0,500");
    const auto vorher = rechne(e).Werte;

    // A zero slant still parses, so the run succeeds and KonusS becomes 0. Height, volume and wall
    // are skipped and keep the numbers of the previous run, and the trace must then show no cone
    // lines that this run did not compute.
    e.Konus.Edit3 = "0";
    const auto r = rechne(e, vorher);
    ASSERT_TRUE(r.ok());
    EXPECT_DOUBLE_EQ(r.Werte.KonusS, 0.0);
    EXPECT_DOUBLE_EQ(r.Werte.KonusH, vorher.KonusH);
    EXPECT_DOUBLE_EQ(r.Werte.KonusV, vorher.KonusV);
    EXPECT_DOUBLE_EQ(r.Werte.KonusM, vorher.KonusM);
    for (const QString &zeile : r.Loesungsweg)
        EXPECT_FALSE(zeile.startsWith("Konus")) << zeile.toStdString();
}

TEST(Geometrie, ZuKurzeSchraegeGibtHoeheNullUndHinweis) {
    auto e = nurKoerper();
    e.EinlaufH = "0,500";
    e.KonusVorhanden = true;
    e.Konus = masse("0,600", "2,000", "0,500");  // radii 0,3 and 1,0: difference 0,7 > 0,5

    // The old values are deliberately non-zero. Unlike the zero input above, a slant that is too
    // short must overwrite them with 0 instead of keeping 9.
    BautechnikWerte alt;
    alt.KonusH = 9;
    alt.KonusV = 9;
    const auto r = rechne(e, alt);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.KonusOhneHoehe);
    EXPECT_FALSE(r.KonusHinweis.isEmpty());
    EXPECT_DOUBLE_EQ(r.Werte.KonusH, 0.0);
    EXPECT_DOUBLE_EQ(r.Werte.KonusV, 0.0);
    // The wall needs no height, so it is still computed: 3.14159 * (0.3 + 1.0) * 0.5 = 2.0420335.
    // It also enters the wetted area although the cone's volume is 0.
    EXPECT_NEAR(r.Werte.KonusM, 2.0420335, Eps);
    // the run went through: body and totals are current
    EXPECT_NEAR(r.Werte.MonolithV, 9424.77, Eps);
    EXPECT_NEAR(r.Werte.Gesamttiefe, 3.0, Eps);
    EXPECT_NEAR(r.Werte.Gesamtvolumen, 9424.77, Eps);
    EXPECT_NEAR(r.Werte.BenetzteFlaeche, 2.0420335 + 14.137155, Eps);
    EXPECT_EQ(r.MGesamt, "3,00 Meter");
    EXPECT_TRUE(r.Loesungsweg.contains(
        "Konus Höhe  /  H = QuadratWurzel aus ls² - ((r2 - r1) * (r2 - r1))  =  0"));

    // a slant exactly the radius difference is a flat but real cone
    e.Konus.Edit3 = "0,700";
    // Here the term under the root is 0.49 - 0.49 = 0. The height is 0 as before, but the flag
    // must stay off, so it cannot be derived from a zero height alone.
    EXPECT_FALSE(rechne(e).KonusOhneHoehe);
}

TEST(Geometrie, RechteckigerBehaelter) {
    StructureInputs e;
    // Presence and shape are separate flags, and a rectangular part needs both set.
    e.DeckelVorhanden = e.DeckelRechteck = true;
    e.Deckel = masse("0,800", "0,600", "0,100");
    e.PlatteVorhanden = e.PlatteRechteck = true;
    e.Platte = masse("0,800", "0,600", "0,200");
    e.MonolithRechteck = true;
    e.Monolith = masse("2,000", "1,500", "2,500");
    e.EinlaufH = "0,500";
    e.AuslaufH = "1,200";

    const auto r = rechne(e);
    ASSERT_TRUE(r.ok());
    const auto &w = r.Werte;
    EXPECT_NEAR(w.DeckelL, 0.8, Eps);
    EXPECT_NEAR(w.DeckelB, 0.6, Eps);
    EXPECT_NEAR(w.DeckelH, 0.1, Eps);
    EXPECT_NEAR(w.DeckelV, 48, Eps);
    EXPECT_NEAR(w.DeckelM, 0.28, Eps);
    EXPECT_NEAR(w.PlatteV, 96, Eps);
    EXPECT_NEAR(w.PlatteM, 0.56, Eps);
    // Body top minus the plate's opening plus the opening's edge: 2 * 1.5 - 0.8 * 0.6 + 0.56 =
    // 3.08.
    EXPECT_NEAR(w.PlatteFgesamt, 3.08, Eps);
    EXPECT_NEAR(w.Betriebsvolumen, 3600, Eps);
    EXPECT_NEAR(w.MonolithV, 7500, Eps);
    EXPECT_NEAR(w.MonolithM, 12.25, Eps);  // h1 = 1,75
    EXPECT_NEAR(w.MonolithF, 23.5, Eps);
    EXPECT_NEAR(w.Gesamttiefe, 2.8, Eps);
    EXPECT_NEAR(w.Gesamtvolumen, 7644, Eps);
    // Cover 0.28, plate 3.08 and the body's wetted wall 12.25 add up to 15.61. InnenwandAufbau
    // leaves the body out, hence 3.36.
    EXPECT_NEAR(w.BenetzteFlaeche, 15.61, Eps);
    EXPECT_NEAR(w.InnenwandAufbau, 3.36, Eps);
    // Set positions are 3 for the plate, 5, 7 and 9 for the rectangular cover, plate and body, and
    // 10 for the single opening.
    EXPECT_EQ(r.Kombination, "00101010110");
    EXPECT_EQ(r.MGesamt, "2,80 Meter");
    EXPECT_EQ(r.LBetrieb, "3600 Liter");
    EXPECT_EQ(r.MBetrieb, "1,20 Meter");
    EXPECT_EQ(r.LGesamt, "7644 Liter");
    EXPECT_EQ(r.QMGesamt, "15,61 m²");
    // Rule of 115 dashes that separates the parts in the trace. It stands between two parts and
    // does not follow the last one.
    const QString linie(115, '-');
    EXPECT_EQ(r.Loesungsweg,
              (QStringList{"Deckel Volumen  /  V = l * b * h * 1000  =  48",
                           "Deckel Innenwandfläche  /  M = (2*(l * h)) + (2*(b * h))  =  0,28", linie,
                           "Deckenplatten Volumen  /  V = b1 * l1 * h * 1000  =  96",
                           "Deckenplatten Innenwandfläche  /  M = (2*(l1 * h)) + (2*(b1 * h))  =  0,56",
                           "Deckenplatten Gesamtfläche  /  Fgesamt = (l2 * b2) - (l1 * b1) + M  =  3,08", linie,
                           "Monolith Volumen  /  V = l * b * h * 1000  =  7500",
                           "Monolith Innenwandfläche ab 10cm über RA /  M = (2*(l * h1)) + (2*(b * h1))  =  12,25"}));
}

TEST(Geometrie, HalberKonusMitAufsatz) {
    StructureInputs e;
    e.DeckelVorhanden = true;
    e.Deckel = masse("0,600", "0,100");
    e.KonusVorhanden = e.HalberKonus = true;
    e.Konus = masse("0,600", "1,000", "0,500");
    e.AufsatzVorhanden = true;
    e.Aufsatz = masse("1,000", "0,300");
    e.Monolith = masse("1,000", "2,000");
    e.AuslaufH = "1,000";

    const auto r = rechne(e);
    ASSERT_TRUE(r.ok());
    EXPECT_NEAR(r.Werte.AufsatzV, 235.61925, Eps);
    EXPECT_NEAR(r.Werte.AufsatzM, 0.942477, Eps);
    // 0.1 cover + 0.5 half cone + 0.3 top section + 2.0 body = 2.9.
    EXPECT_NEAR(r.Werte.Gesamttiefe, 2.9, Eps);
    EXPECT_NEAR(r.Werte.Gesamtvolumen, 2091.25196004317, 1e-9);
    // With no inlet height the body adds nothing, so this is cover 0.1884954 + cone 1.25663706 +
    // top section 0.942477.
    EXPECT_NEAR(r.Werte.BenetzteFlaeche, 2.38760946143592, 1e-12);
    EXPECT_EQ(r.Kombination, "01010000011");
    EXPECT_EQ(r.LGesamt, "2091 Liter");
    EXPECT_EQ(r.LBetrieb, "785 Liter");
    const QString linie(115, '-');
    EXPECT_EQ(r.Loesungsweg,
              (QStringList{"Deckel Volumen  /  V = pi * r² * h  =  28,27431",
                           "Deckel Innenwandfläche  /  M = u * h  =  0,1884954", linie,
                           "Konus Volumen  /  V = ((pi * h) / 12) * (d1² + (d1 * d2) + d2²) * 1000  =  256,563400043166",
                           "Konus Innenwandfläche  /  M = pi * h *(r1 + r2)  =  1,25663706143592", linie,
                           "Aufsatz Volumen  /  V = pi * r² * h * 1000 =  235,61925",
                           "Aufsatz Innenwandfläche  /  M = u * h  =  0,942477", linie,
                           "Monolith Volumen  /  V = pi * r² * h * 1000  =  1570,795"}));
}

TEST(Geometrie, MehrereOeffnungenVervielfachenNurDieSchachtteile) {
    StructureInputs e;
    e.DeckelVorhanden = true;
    e.Deckel = masse("0,600", "0,100");
    e.HalsVorhanden = true;
    e.Hals = masse("0,600", "0,500");
    e.KonusVorhanden = true;
    e.Konus = masse("0,600", "1,000", "0,500");
    e.PlatteVorhanden = true;
    e.Platte = masse("1,000", "0,200");
    e.AufsatzVorhanden = true;
    e.Aufsatz = masse("2,000", "0,300");
    e.Monolith = masse("2,000", "3,000");
    e.EinlaufH = "0,500";
    e.AuslaufH = "1,000";

    struct Fall {
        int anzahl;
        double volumen, flaeche, aufbau;
        const char *schluessel, *liter;
    };
    // Cover, neck, cone and plate together hold 561.8696 litres and are counted once per opening.
    // Top section and body hold 10367.247 litres and are counted once, so two openings give
    // 10367.247 + 2 * 561.8696 = 11490.9862. The areas follow the same split, and the tenth key
    // character carries the count.
    for (const Fall &f : {Fall{1, 10929.1166002506, 21.3942279, 7.2570729, "11110000010", "10929 Liter"},
                          Fall{2, 11490.9862005012, 26.7663468, 12.6291918, "11110000020", "11491 Liter"}}) {
        SCOPED_TRACE(f.anzahl);
        e.Anzahl = f.anzahl;
        const auto r = rechne(e);
        ASSERT_TRUE(r.ok());
        EXPECT_DOUBLE_EQ(r.Werte.Oeffnungen, f.anzahl);
        // Same for one and two openings, since shafts standing side by side do not make the
        // chamber deeper.
        EXPECT_NEAR(r.Werte.Gesamttiefe, 4.55825756949558, 1e-12);
        EXPECT_NEAR(r.Werte.Gesamtvolumen, f.volumen, 1e-9);
        EXPECT_NEAR(r.Werte.BenetzteFlaeche, f.flaeche, Eps);
        EXPECT_NEAR(r.Werte.InnenwandAufbau, f.aufbau, Eps);
        EXPECT_NEAR(r.Werte.PlatteFgesamt, 2.9845105, Eps);
        EXPECT_EQ(r.Kombination, f.schluessel);
        EXPECT_EQ(r.LGesamt, f.liter);
        EXPECT_EQ(r.MGesamt, "4,56 Meter");
    }
}

TEST(Geometrie, RundePlatteAufRechteckigemKoerperNimmtLaengeAlsDurchmesser) {
    StructureInputs e;
    e.PlatteVorhanden = true;
    e.Platte = masse("0,600", "0,200");
    e.MonolithRechteck = true;
    e.Monolith = masse("2,000", "1,500", "2,500");
    const auto r = rechne(e);
    ASSERT_TRUE(r.ok());
    // The body's length is taken as a diameter for the round plate formula: 3.14159 * (1² - 0.3² +
    // 0.6 * 0.2) = 3.2358377. Length and width must survive next to these derived fields.
    EXPECT_DOUBLE_EQ(r.Werte.MonolithD, 2.0);
    EXPECT_DOUBLE_EQ(r.Werte.MonolithR, 1.0);
    EXPECT_NEAR(r.Werte.PlatteFgesamt, 3.2358377, Eps);
    EXPECT_DOUBLE_EQ(r.Werte.MonolithL, 2.0);
    EXPECT_DOUBLE_EQ(r.Werte.MonolithB, 1.5);
}

TEST(Geometrie, FehlendeTeileNullenNurIhreMasse) {
    StructureInputs e = nurKoerper();
    e.DeckelVorhanden = e.DeckelRechteck = true;
    e.Deckel = masse("0,800", "0,600", "0,100");
    e.HalsVorhanden = true;
    e.Hals = masse("0,600", "0,500");
    e.KonusVorhanden = true;
    e.Konus = masse("0,600", "1,000", "0,500");
    e.PlatteVorhanden = e.PlatteRechteck = true;
    e.Platte = masse("0,800", "0,600", "0,200");
    e.AufsatzVorhanden = true;
    e.Aufsatz = masse("2,000", "0,300");
    const auto voll = rechne(e).Werte;

    // Just the presence flags are cleared. The shape flags and the texts stay set, and the second
    // run starts from the full result, so a field that is not zeroed shows its old number.
    e.DeckelVorhanden = e.HalsVorhanden = e.KonusVorhanden = e.PlatteVorhanden = e.AufsatzVorhanden = false;
    const auto r = rechne(e, voll);
    ASSERT_TRUE(r.ok());
    const auto &w = r.Werte;
    // zeroed
    for (double v : {w.DeckelH, w.DeckelD, w.DeckelB, w.DeckelV, w.DeckelM, w.HalsH, w.HalsD, w.HalsB, w.HalsV,
                     w.HalsM, w.KonusH, w.KonusV, w.KonusM, w.PlatteH, w.PlatteD1, w.PlatteB1, w.PlatteV,
                     w.PlatteFgesamt, w.AufsatzH, w.AufsatzD, w.AufsatzB, w.AufsatzV, w.AufsatzM})
        EXPECT_DOUBLE_EQ(v, 0.0);
    // kept from the run before
    EXPECT_DOUBLE_EQ(w.DeckelL, 0.8);
    EXPECT_DOUBLE_EQ(w.HalsR, voll.HalsR);
    EXPECT_DOUBLE_EQ(w.KonusD1, 0.6);
    EXPECT_DOUBLE_EQ(w.KonusD2, 1.0);
    EXPECT_DOUBLE_EQ(w.KonusS, 0.5);
    EXPECT_DOUBLE_EQ(w.PlatteL1, 0.8);
    EXPECT_DOUBLE_EQ(w.PlatteM, voll.PlatteM);
    EXPECT_DOUBLE_EQ(w.AufsatzR, 1.0);
    // totals are the body's alone
    EXPECT_NEAR(w.Gesamttiefe, 3.0, Eps);
    EXPECT_NEAR(w.Gesamtvolumen, 9424.77, Eps);
    EXPECT_DOUBLE_EQ(w.InnenwandAufbau, 0.0);
    EXPECT_EQ(r.Kombination, "00001010010");  // the rectangle boxes still count
    // The single line left is the body's volume. Absent parts leave neither text nor separators
    // behind.
    EXPECT_EQ(r.Loesungsweg.size(), 1);
}

TEST(Geometrie, NichtGelesenesBehaeltWertVomVorlauf) {
    // a round cover never writes the rectangular length, a rectangular one never the diameter
    BautechnikWerte alt;
    alt.DeckelL = 7;
    alt.DeckelD = 5;
    auto e = nurKoerper();
    e.DeckelVorhanden = true;
    // The third text is filled on purpose: a round cover must ignore it, so DeckelL stays 7
    // instead of becoming 0.9.
    e.Deckel = masse("0,600", "0,100", "0,900");
    EXPECT_DOUBLE_EQ(rechne(e, alt).Werte.DeckelL, 7.0);
    e.DeckelRechteck = true;
    EXPECT_DOUBLE_EQ(rechne(e, alt).Werte.DeckelD, 5.0);
}

TEST(Geometrie, LeereEingabeZaehltAlsNull) {
    auto e = nurKoerper();
    // Empty text is accepted as 0 for the inlet height and the part dimensions. The inlet diameter
    // is stricter, and an empty text there is an error.
    e.EinlaufH = "";
    e.DeckelVorhanden = true;
    e.Deckel = masse("", "0,100");
    const auto r = rechne(e);
    ASSERT_TRUE(r.ok());
    EXPECT_DOUBLE_EQ(r.Werte.DeckelD, 0.0);
    EXPECT_DOUBLE_EQ(r.Werte.EinlaufHoehe, 0.0);
}

// A text that is no number: the key follows the boxes, every value stays as
// before (not half updated), the labels show those values, no trace.
struct FehlerFall {
    const char *name;
    // Spoils one input on top of an otherwise valid form.
    std::function<void(StructureInputs &)> aendern;
    // feld is the expected path of the offending input, such as Monolith.Edit2, and meldung the
    // exact message, which quotes the rejected text.
    const char *feld, *meldung;
};

class FehlerTest : public ::testing::TestWithParam<FehlerFall> {};

TEST_P(FehlerTest, WerteBleibenGanzErhalten) {
    auto e = nurKoerper();
    e.KonusVorhanden = true;
    e.Konus = masse("0,600", "1,000", "0,500");
    const auto vorher = rechne(e);

    e.Monolith = masse("3,000", "4,000");  // would change many values if taken over
    e.AufsatzVorhanden = true;
    e.Aufsatz = masse("2,000", "0,300");
    // Runs after the valid changes, so the error meets inputs that already differ from the
    // previous run. Values taken over before the failure would show up in the comparison below.
    GetParam().aendern(e);
    const auto r = rechne(e, vorher.Werte);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.Fehler, QString::fromUtf8(GetParam().meldung));
    EXPECT_EQ(r.FehlerFeld, GetParam().feld);
    EXPECT_EQ(r.Werte, vorher.Werte);
    EXPECT_EQ(r.LGesamt, vorher.LGesamt);
    EXPECT_EQ(r.MGesamt, vorher.MGesamt);
    EXPECT_TRUE(r.Loesungsweg.isEmpty());
    // The key already contains the top section at position 4, which was switched on for the
    // failing run, while the values still describe the chamber without it.
    EXPECT_EQ(r.Kombination, "01010000010");
}

// The rejected texts cover a point used as decimal separator, a trailing comma, an empty pipe
// diameter and a lone comma. The failing fields lie in different parts of the form, so keeping the
// old values is tested for errors in several places.
INSTANTIATE_TEST_SUITE_P(
    Geometrie, FehlerTest,
    ::testing::Values(
        FehlerFall{"PunktImKoerper", [](auto &e) { e.Monolith.Edit2 = "4.5"; }, "Monolith.Edit2",
                   "'4.5' ist kein gültiger Gleitkommawert"},
        FehlerFall{"KonusSchraege", [](auto &e) { e.Konus.Edit3 = "0,5,"; }, "Konus.Edit3",
                   "'0,5,' ist kein gültiger Gleitkommawert"},
        FehlerFall{"LeeresDN", [](auto &e) { e.EinlaufD = ""; }, "EinlaufD",
                   "'' ist kein gültiger Gleitkommawert"},
        FehlerFall{"Auslauf", [](auto &e) { e.AuslaufH = ","; }, "AuslaufH", "',' ist kein gültiger Gleitkommawert"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Geometrie, AbwesendeTeileWerdenNichtGelesen) {
    auto e = nurKoerper();
    // Unparseable texts in parts whose presence flag is off must not fail the run, so old or
    // half-typed entries in unused fields do no harm.
    e.Deckel = masse("x", "y", "z");
    e.Hals = e.Platte = e.Aufsatz = e.Konus = e.Deckel;
    e.Monolith.Edit3 = "kaputt";  // the round body has no third edit
    EXPECT_TRUE(rechne(e).ok());
}

// Each box that enters the key flips exactly its own position.
struct SchluesselFall {
    // Pointer to member, so that one loop can set a different checkbox in each round.
    bool StructureInputs::*box;
    int position;  // 1-based
};

TEST(Geometrie, KombinationFolgtJedemKaestchen) {
    const StructureInputs leer;
    ASSERT_EQ(sketchKey(leer), "00000000010");
    for (const SchluesselFall &f : {
             SchluesselFall{&StructureInputs::HalsVorhanden, 1},    // CheckBox2
             SchluesselFall{&StructureInputs::KonusVorhanden, 2},   // CheckBox5
             SchluesselFall{&StructureInputs::PlatteVorhanden, 3},  // CheckBox6
             SchluesselFall{&StructureInputs::AufsatzVorhanden, 4}, // CheckBox8
             SchluesselFall{&StructureInputs::DeckelRechteck, 5},   // CheckBox3
             SchluesselFall{&StructureInputs::HalsRechteck, 6},     // CheckBox4
             SchluesselFall{&StructureInputs::PlatteRechteck, 7},   // CheckBox7
             SchluesselFall{&StructureInputs::AufsatzRechteck, 8},  // CheckBox9
             SchluesselFall{&StructureInputs::MonolithRechteck, 9}, // CheckBox11
             SchluesselFall{&StructureInputs::HalberKonus, 11},     // CheckBox12
         }) {
        StructureInputs e;
        // The member access binds tighter than .*, so this reads as e.*(f.box). Each round starts
        // from fresh inputs, which keeps earlier flags from leaking in.
        e.*f.box = true;
        QString erwartet = "00000000010";
        erwartet[f.position - 1] = '1';
        // Checked directly and through the full calculation, so both ways to the key must agree.
        // Shape flags count here even though their part is not present.
        EXPECT_EQ(sketchKey(e), erwartet) << f.position;
        EXPECT_EQ(rechne(e).Kombination, erwartet) << f.position;
    }
    StructureInputs e;
    e.DeckelVorhanden = true;  // CheckBox1 has no position
    EXPECT_EQ(sketchKey(e), "00000000010");
    // Position 10 holds the number of openings as a digit, not a 0 or 1 flag.
    e.Anzahl = 5;
    EXPECT_EQ(sketchKey(e), "00000000050");
}

TEST(Geometrie, KombinationBeispielRundMitDeckelHalsKonus) {
    StructureInputs e;
    e.DeckelVorhanden = e.HalsVorhanden = e.KonusVorhanden = true;
    // The neck sets position 1 and the cone position 2. The cover leaves no mark, so the sketch
    // key is the same with or without it.
    EXPECT_EQ(sketchKey(e), "11000000010");
}
