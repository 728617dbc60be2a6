/*
 * Turns the texts of a tank's inputs into depths, volumes in litres and wall areas, along with a
 * written solution path. computeGeometry runs Lauf on a copy of the previous values; rechnen reads
 * heights and widths, works through the parts one after another and ends with the sums, which need
 * the parts' results. A text that is no number leaves the run as Umwandlungsfehler, and the result
 * then holds the previous values with the message and the name of the input. Lengths are in
 * metres, hence the factor 1000 in the volume formulas.
 */
#include "structure/Geometry.h"

#include "platform/Formats.h"

#include <cmath>
#include <numbers>

namespace rendal {

namespace {

// The stored constant of the cylinder, slab, body and full-cone wall formulas;
// deliberately not pi. Cone volumes and the half-cone wall use full pi.
constexpr double PiRounded = 3.14159;
constexpr double Pi = std::numbers::pi;

// Ends the lines of a cylinder part, cone or slab in the solution path; absent parts write neither
// lines nor separator.
const QString SeparatorLine = QString(115, QLatin1Char('-'));

// Carries the failing input out of the middle of a run.
struct Umwandlungsfehler {
    QString meldung;
    QString feld;
};

double zahl(const QString &text, const QString &feld) {
    // Adds the input's name to the conversion error, so that the dialog can mark the right widget.
    // An empty text goes to the conversion like any other; only measure reads it as 0.
    try {
        return fmt::toFloat(text);
    } catch (const ConvertError &fehler) {
        throw Umwandlungsfehler{fehler.text, feld};
    }
}

// A frame or height edit that was emptied counts as "0".
double measure(const QString &text, const QString &feld) {
    return text.isEmpty() ? 0.0 : zahl(text, feld);
}

class Lauf {
public:
    Lauf(const StructureInputs &e, BautechnikWerte &w, GeometryResult &erg) : e(e), w(w), erg(erg) {}

    void rechnen() {
        // Read before the parts because monolith uses the outlet height, the inlet height and the
        // inlet width. The order also decides which input is reported when several are no numbers:
        // the first one read ends the run.
        w.AuslaufHoehe = measure(e.AuslaufH, QStringLiteral("AuslaufH"));
        w.EinlaufHoehe = measure(e.EinlaufH, QStringLiteral("EinlaufH"));
        w.AuslaufDN = zahl(e.AuslaufD, QStringLiteral("AuslaufD"));
        w.EinlaufDN = zahl(e.EinlaufD, QStringLiteral("EinlaufD"));
        w.Oeffnungen = e.Anzahl;

        // Cover, neck and attachment ring share one shape; only the attachment
        // ring's round volume line reads differently.
        zylinder({w.DeckelH, w.DeckelD, w.DeckelB, w.DeckelL, w.DeckelR, w.DeckelV, w.DeckelM},
                 e.DeckelVorhanden, e.DeckelRechteck, e.Deckel, QStringLiteral("Deckel"),
                 QStringLiteral("Deckel Volumen  /  V = pi * r² * h  =  "));
        zylinder({w.HalsH, w.HalsD, w.HalsB, w.HalsL, w.HalsR, w.HalsV, w.HalsM},
                 e.HalsVorhanden, e.HalsRechteck, e.Hals, QStringLiteral("Hals"),
                 QStringLiteral("Hals Volumen  /  V = pi * r² * h  =  "));
        konus();
        platte();
        zylinder({w.AufsatzH, w.AufsatzD, w.AufsatzB, w.AufsatzL, w.AufsatzR, w.AufsatzV, w.AufsatzM},
                 e.AufsatzVorhanden, e.AufsatzRechteck, e.Aufsatz, QStringLiteral("Aufsatz"),
                 QStringLiteral("Aufsatz Volumen  /  V = pi * r² * h * 1000 =  "));
        monolith();
        summen();
    }

private:
    struct Teil {
        // References into the record let one routine serve three parts. The brace lists in rechnen
        // fill them by position, so a list in another order would store, say, a diameter as a
        // height.
        double &H, &D, &B, &L, &R, &V, &M;
    };

    void zeile(const QString &text, double wert) { erg.Loesungsweg << text + fmt::general(wert); }

    static QString inputName(const QString &rahmen, int edit) {
        // Gives Deckel.Edit2 for Deckel and 2, the form in which the dialog looks up the widget to
        // mark.
        return rahmen + QStringLiteral(".Edit") + QString::number(edit);
    }

    void zylinder(Teil t, bool vorhanden, bool rechteck, const ComponentInput &ein, const QString &name,
                  const QString &rundVolumenZeile) {
        // Zeros let summen add the part without asking whether it is there. The texts of an absent
        // part are not parsed, so they cannot fail the run.
        if (!vorhanden) {
            // Length and radius of an absent part stay as they were.
            t.H = t.D = t.B = t.V = t.M = 0;
            return;
        }
        if (!rechteck) {
            t.H = measure(ein.Edit2, inputName(name, 2));
            t.D = measure(ein.Edit1, inputName(name, 1));
            t.R = t.D / 2;
            // A diameter of 0.6 and a height of 0.1 give 0.3 * 0.3 * 3.14159 * 0.1 * 1000, about
            // 28.3 litres, and a wall of about 0.19 square metres.
            t.V = t.R * t.R * PiRounded * t.H * 1000;
            t.M = t.H * (2 * t.R * PiRounded);
            zeile(rundVolumenZeile, t.V);
            zeile(name + QStringLiteral(" Innenwandfläche  /  M = u * h  =  "), t.M);
        } else {
            // A rectangle has its height in the third edit, because the second one is its width.
            // With 0.8 by 0.6 by 0.1 the volume is 48 litres and the wall 0.16 + 0.12 = 0.28
            // square metres.
            t.H = measure(ein.Edit3, inputName(name, 3));
            t.L = measure(ein.Edit1, inputName(name, 1));
            t.B = measure(ein.Edit2, inputName(name, 2));
            t.V = t.L * t.B * t.H * 1000;
            t.M = 2 * t.L * t.H + 2 * t.B * t.H;
            zeile(name + QStringLiteral(" Volumen  /  V = l * b * h * 1000  =  "), t.V);
            zeile(name + QStringLiteral(" Innenwandfläche  /  M = (2*(l * h)) + (2*(b * h))  =  "), t.M);
        }
        erg.Loesungsweg << SeparatorLine;
    }

    void konus() {
        if (!e.KonusVorhanden) {
            // Height, volume and wall are what summen reads of the cone, so zeroing these three
            // takes it out of the totals.
            w.KonusH = w.KonusV = w.KonusM = 0;
            return;
        }
        w.KonusD1 = measure(e.Konus.Edit1, QStringLiteral("Konus.Edit1"));
        w.KonusD2 = measure(e.Konus.Edit2, QStringLiteral("Konus.Edit2"));
        w.KonusS = measure(e.Konus.Edit3, QStringLiteral("Konus.Edit3"));
        w.KonusR1 = w.KonusD1 / 2;
        w.KonusR2 = w.KonusD2 / 2;
        // While an input is still 0 the cone keeps its last complete result.
        if (!(w.KonusR1 > 0 && w.KonusR2 > 0 && w.KonusS > 0))
            return;

        const double d1 = w.KonusD1, d2 = w.KonusD2;
        const QString volumenZeile =
            QStringLiteral("Konus Volumen  /  V = ((pi * h) / 12) * (d1² + (d1 * d2) + d2²) * 1000  =  ");
        if (!e.HalberKonus) {
            // Slant, height and radius difference form a right triangle. Diameters 0.6 and 1.0
            // with a slant of 0.5 give a difference of 0.2, a radicand of 0.25 - 0.04 = 0.21, a
            // height of about 0.458 and a volume of about 235 litres. A slant equal to the
            // difference gives height 0 without the hint.
            const double differenz = w.KonusR2 - w.KonusR1;
            const double radikand = w.KonusS * w.KonusS - differenz * differenz;
            // A slant shorter than the radius difference is typed for a moment
            // on the way to the real value: no real height, so count it as 0.
            if (radikand < 0) {
                w.KonusH = 0;
                erg.KonusOhneHoehe = true;
                erg.KonusHinweis = QStringLiteral("Schräge kürzer als Radienunterschied – Konushöhe 0");
            } else {
                w.KonusH = std::sqrt(radikand);
            }
            w.KonusV = Pi * w.KonusH / 12 * (d1 * d1 + d1 * d2 + d2 * d2) * 1000;
            // The wall follows from the slant and not from the height, so it keeps a value even
            // where height and volume are 0.
            w.KonusM = PiRounded * w.KonusS * (w.KonusR2 + w.KonusR1);
            zeile(QStringLiteral("Konus Höhe  /  H = QuadratWurzel aus ls² - ((r2 - r1) * (r2 - r1))  =  "),
                  w.KonusH);
            zeile(volumenZeile, w.KonusV);
            zeile(QStringLiteral("Konus Innenwandfläche  /  M = pi * ls *(r1 + r2)  =  "), w.KonusM);
        } else {
            // The third edit already is the height of a half cone, so there is no root to take and
            // no hint about a short slant.
            w.KonusH = w.KonusS;
            w.KonusV = Pi * w.KonusH / 12 * (d1 * d1 + d1 * d2 + d2 * d2) * 1000;
            w.KonusM = (d1 / 2 + d2 / 2) * Pi * w.KonusH;
            zeile(volumenZeile, w.KonusV);
            zeile(QStringLiteral("Konus Innenwandfläche  /  M = pi * h *(r1 + r2)  =  "), w.KonusM);
        }
        erg.Loesungsweg << SeparatorLine;
    }

    void platte() {
        if (!e.PlatteVorhanden) {
            w.PlatteH = w.PlatteD1 = w.PlatteB1 = w.PlatteV = w.PlatteFgesamt = 0;
            return;
        }
        if (!e.PlatteRechteck) {
            w.PlatteH = measure(e.Platte.Edit2, QStringLiteral("Platte.Edit2"));
            w.PlatteD1 = measure(e.Platte.Edit1, QStringLiteral("Platte.Edit1"));
            w.PlatteR1 = w.PlatteD1 / 2;
            w.PlatteV = w.PlatteR1 * w.PlatteR1 * PiRounded * w.PlatteH * 1000;
            w.PlatteM = w.PlatteH * (2 * w.PlatteR1 * PiRounded);
            // The body's first edit is its diameter here, whatever its shape.
            w.MonolithD = measure(e.Monolith.Edit1, QStringLiteral("Monolith.Edit1"));
            w.MonolithR = w.MonolithD / 2;
            // The body's base area less the opening, plus the opening's inner wall. For a body of
            // diameter 2.0, an opening of 0.6 and a slab height of 0.2 this is 3.142 - 0.283 +
            // 0.377, about 3.24 square metres. summen uses this total, not PlatteM alone.
            w.PlatteFgesamt = w.MonolithR * w.MonolithR * PiRounded - w.PlatteR1 * w.PlatteR1 * PiRounded
                              + 2 * w.PlatteR1 * PiRounded * w.PlatteH;
            zeile(QStringLiteral("Deckenplatten Volumen  /  V = pi * r1² * h * 1000  =  "), w.PlatteV);
            zeile(QStringLiteral("Deckenplatten Innenwandfläche  /  M = u1 * h  =  "), w.PlatteM);
            zeile(QStringLiteral("Deckenplatten Gesamtfläche  /  Fgesamt = (r2² * pi) - (r1² * pi) + M  =  "),
                  w.PlatteFgesamt);
        } else {
            w.PlatteH = measure(e.Platte.Edit3, QStringLiteral("Platte.Edit3"));
            w.PlatteL1 = measure(e.Platte.Edit1, QStringLiteral("Platte.Edit1"));
            w.PlatteB1 = measure(e.Platte.Edit2, QStringLiteral("Platte.Edit2"));
            w.PlatteV = w.PlatteL1 * w.PlatteB1 * w.PlatteH * 1000;
            w.PlatteM = 2 * w.PlatteL1 * w.PlatteH + 2 * w.PlatteB1 * w.PlatteH;
            w.MonolithL = measure(e.Monolith.Edit1, QStringLiteral("Monolith.Edit1"));
            w.MonolithB = measure(e.Monolith.Edit2, QStringLiteral("Monolith.Edit2"));
            w.PlatteFgesamt = w.PlatteM + (w.MonolithL * w.MonolithB - w.PlatteL1 * w.PlatteB1);
            zeile(QStringLiteral("Deckenplatten Volumen  /  V = b1 * l1 * h * 1000  =  "), w.PlatteV);
            zeile(QStringLiteral("Deckenplatten Innenwandfläche  /  M = (2*(l1 * h)) + (2*(b1 * h))  =  "),
                  w.PlatteM);
            zeile(QStringLiteral("Deckenplatten Gesamtfläche  /  Fgesamt = (l2 * b2) - (l1 * b1) + M  =  "),
                  w.PlatteFgesamt);
        }
        erg.Loesungsweg << SeparatorLine;
    }

    void monolith() {
        double grundflaeche;
        if (!e.MonolithRechteck) {
            w.MonolithH = measure(e.Monolith.Edit2, QStringLiteral("Monolith.Edit2"));
            w.MonolithD = measure(e.Monolith.Edit1, QStringLiteral("Monolith.Edit1"));
            w.MonolithR = w.MonolithD / 2;
            grundflaeche = w.MonolithR * w.MonolithR * PiRounded;
        } else {
            w.MonolithH = measure(e.Monolith.Edit3, QStringLiteral("Monolith.Edit3"));
            w.MonolithL = measure(e.Monolith.Edit1, QStringLiteral("Monolith.Edit1"));
            w.MonolithB = measure(e.Monolith.Edit2, QStringLiteral("Monolith.Edit2"));
            grundflaeche = w.MonolithL * w.MonolithB;
        }
        // The operating volume fills the body up to the outlet, the body volume up to its full
        // height. Diameter 2.0, outlet at 1.2 and height 2.0 give about 3770 and 6283 litres.
        w.Betriebsvolumen = grundflaeche * w.AuslaufHoehe * 1000;
        w.MonolithV = grundflaeche * w.MonolithH * 1000;
        zeile(e.MonolithRechteck ? QStringLiteral("Monolith Volumen  /  V = l * b * h * 1000  =  ")
                                 : QStringLiteral("Monolith Volumen  /  V = pi * r² * h * 1000  =  "),
              w.MonolithV);

        // Without an inlet height there is no level to measure the wall from, so both body areas
        // become 0; the volumes computed above still stand.
        if (w.EinlaufHoehe <= 0) {
            w.MonolithM = w.MonolithF = 0;
            return;
        }
        // Wetted wall from 10 cm above the inlet's crown upwards.
        const double h1 = w.MonolithH - (w.EinlaufHoehe + w.EinlaufDN / 1000 + 0.1);
        // The nominal width is in millimetres and is divided down to metres. Height 2.0, inlet at
        // 1.25 and DN 150 leave h1 = 2.0 - (1.25 + 0.15 + 0.1) = 0.5.
        if (!e.MonolithRechteck) {
            w.MonolithM = 2 * w.MonolithR * PiRounded * h1;
            w.MonolithF = 2 * w.MonolithR * PiRounded * w.MonolithH + w.MonolithR * w.MonolithR * PiRounded;
            zeile(QStringLiteral("Monolith Innenwandfläche ab 10cm über RA  /  "
                                 "M = u * (h - (eh + (ed / 1000) + 0,1)  =  "),
                  w.MonolithM);
        } else {
            w.MonolithM = 2 * w.MonolithL * h1 + 2 * w.MonolithB * h1;
            w.MonolithF = 2 * w.MonolithL * w.MonolithH + 2 * w.MonolithB * w.MonolithH
                          + 2 * w.MonolithB * w.MonolithL;
            zeile(QStringLiteral("Monolith Innenwandfläche ab 10cm über RA /  "
                                 "M = (2*(l * h1)) + (2*(b * h1))  =  "),
                  w.MonolithM);
        }
    }

    void summen() {
        const double n = e.Anzahl;
        w.Gesamttiefe = w.DeckelH + w.HalsH + w.KonusH + w.PlatteH + w.AufsatzH + w.MonolithH;
        // Cover, neck, cone and slab count once per opening, ring and body once per tank. The
        // depth above takes no factor, since more openings do not make the tank deeper: two covers
        // of 28.3 litres add 56.6 litres but one cover height.
        w.Gesamtvolumen = n * (w.DeckelV + w.HalsV + w.KonusV + w.PlatteV) + w.AufsatzV + w.MonolithV;
        const double aufbau = n * (w.DeckelM + w.HalsM + w.KonusM + w.PlatteFgesamt) + w.AufsatzM;
        w.BenetzteFlaeche = aufbau + w.MonolithM;
        w.InnenwandMono = w.MonolithF;
        w.InnenwandAufbau = aufbau;
    }

    const StructureInputs &e;
    BautechnikWerte &w;
    GeometryResult &erg;
};

void ergebnisTexte(GeometryResult &erg) {
    // Reads erg.Werte, so it has to run after computeGeometry has set them. After a failed run
    // that means the texts show the previous values.
    const BautechnikWerte &w = erg.Werte;
    erg.MGesamt = fmt::fixed(w.Gesamttiefe, 5, 2) + QStringLiteral(" Meter");
    erg.LBetrieb = fmt::fixed(w.Betriebsvolumen, 5, 0) + QStringLiteral(" Liter");
    erg.MBetrieb = fmt::fixed(w.AuslaufHoehe, 5, 2) + QStringLiteral(" Meter");
    erg.LGesamt = fmt::fixed(w.Gesamtvolumen, 6, 0) + QStringLiteral(" Liter");
    erg.QMGesamt = fmt::fixed(w.BenetzteFlaeche, 5, 2) + QStringLiteral(" m²");
}

} // namespace

QString sketchKey(const StructureInputs &e) {
    const auto bit = [](bool b) { return b ? QLatin1Char('1') : QLatin1Char('0'); };
    QString key;
    // The position in this list is the meaning of the character, so the order must not change.
    // Neck and cone present, all parts round, one opening and a full cone give 11000000010.
    // Whether a cover is present is not part of the key; whether it is rectangular is.
    for (bool b : {e.HalsVorhanden, e.KonusVorhanden, e.PlatteVorhanden, e.AufsatzVorhanden, e.DeckelRechteck,
                   e.HalsRechteck, e.PlatteRechteck, e.AufsatzRechteck, e.MonolithRechteck})
        key += bit(b);
    key += QString::number(e.Anzahl);
    key += bit(e.HalberKonus);
    return key;
}

GeometryResult computeGeometry(const StructureInputs &e, const BautechnikWerte &previous) {
    GeometryResult erg;
    erg.Kombination = sketchKey(e);
    // Computed into a copy and taken over only whole, so that a text that
    // is no number never leaves half the values new and half stale.
    BautechnikWerte neu = previous;
    try {
        Lauf(e, neu, erg).rechnen();
        erg.Werte = neu;
    } catch (const Umwandlungsfehler &fehler) {
        erg.Werte = previous;
        // Lines and cone hint may already be there when a later input fails, for instance when a
        // bad slab height follows a computed cone. They belong to the discarded values and are
        // dropped with them.
        erg.Loesungsweg.clear();
        erg.KonusOhneHoehe = false;
        erg.KonusHinweis.clear();
        erg.Fehler = fehler.meldung;
        erg.FehlerFeld = fehler.feld;
    }
    ergebnisTexte(erg);
    return erg;
}

} // namespace rendal
