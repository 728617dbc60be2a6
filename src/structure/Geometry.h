#pragma once
// Tank geometry of one structural dialog: the built shape (cover, neck, cone,
// cover slab, attachment ring, body, inlet, outlet) turned into depths,
// volumes, wall areas, the sketch key and the solution trace. No widgets here:
// the dialog copies its controls into StructureInputs, calls
// computeGeometry and writes the result back.
#include <QString>
#include <QStringList>

namespace rendal {

// The three edits of one component frame (TDeckelKreis), as typed.
// Round: Edit1 diameter, Edit2 height. Rectangular: Edit1 length, Edit2 width,
// Edit3 height. Cone: Edit1 top diameter, Edit2 bottom diameter, Edit3 slant
// length (half cone: construction height).
struct ComponentInput {
    QString Edit1 = QStringLiteral("0,000");
    QString Edit2 = QStringLiteral("0,000");
    QString Edit3 = QStringLiteral("0,000");
};

// What the controls of one structural dialog hold; defaults are a fresh dialog.
struct StructureInputs {
    bool DeckelVorhanden = false;   // CheckBox1 (does not enter the key)
    bool DeckelRechteck = false;    // CheckBox3
    bool HalsVorhanden = false;     // CheckBox2
    bool HalsRechteck = false;      // CheckBox4
    bool KonusVorhanden = false;    // CheckBox5
    bool HalberKonus = false;       // CheckBox12 (keeps its tick while the cone is absent)
    bool PlatteVorhanden = false;   // CheckBox6
    bool PlatteRechteck = false;    // CheckBox7
    bool AufsatzVorhanden = false;  // CheckBox8
    bool AufsatzRechteck = false;   // CheckBox9
    bool MonolithRechteck = false;  // CheckBox11; the body itself is always present
    int Anzahl = 1;                 // openings, 1 to 5

    ComponentInput Deckel, Hals, Konus, Platte, Aufsatz, Monolith;

    QString EinlaufH = QStringLiteral("0,000");  // metres
    QString EinlaufD = QStringLiteral("150");    // DN, editable combo text
    QString AuslaufH = QStringLiteral("0,000");
    QString AuslaufD = QStringLiteral("150");
};

// The 56 geometry values of one tank, in their fixed order. Lengths in
// metres, nominal diameters in millimetres, volumes in litres, areas in m².
struct BautechnikWerte {
    double DeckelH = 0, DeckelD = 0, DeckelB = 0, DeckelL = 0, DeckelR = 0, DeckelV = 0, DeckelM = 0;
    double HalsH = 0, HalsD = 0, HalsB = 0, HalsL = 0, HalsR = 0, HalsV = 0, HalsM = 0;
    double KonusD1 = 0, KonusD2 = 0, KonusS = 0, KonusH = 0, KonusR1 = 0, KonusR2 = 0, KonusV = 0, KonusM = 0;
    double PlatteH = 0, PlatteD1 = 0, PlatteB1 = 0, PlatteL1 = 0, PlatteR1 = 0, PlatteV = 0, PlatteM = 0,
           PlatteFgesamt = 0;
    double AufsatzH = 0, AufsatzD = 0, AufsatzB = 0, AufsatzL = 0, AufsatzR = 0, AufsatzV = 0, AufsatzM = 0;
    double MonolithH = 0, MonolithD = 0, MonolithB = 0, MonolithL = 0, MonolithR = 0, MonolithV = 0,
           MonolithM = 0, MonolithF = 0;
    double EinlaufHoehe = 0, EinlaufDN = 0, AuslaufHoehe = 0, AuslaufDN = 0;
    double Oeffnungen = 0;
    double Gesamttiefe = 0, Betriebsvolumen = 0, Gesamtvolumen = 0, BenetzteFlaeche = 0;
    double InnenwandMono = 0, InnenwandAufbau = 0;

    bool operator==(const BautechnikWerte &) const = default;
};

struct GeometryResult {
    // The new values; on a conversion error exactly the previous ones.
    BautechnikWerte Werte;
    // Sketch key, always built from the boxes, even when a text fails to convert.
    QString Kombination;
    // Result labels, always matching Werte.
    QString MGesamt, LBetrieb, MBetrieb, LGesamt, QMGesamt;
    // Lines for the solution trace; none on a conversion error.
    QStringList Loesungsweg;

    // Conversion error: the message ("'x' ist kein gültiger Gleitkommawert")
    // and the input it came from ("Konus.Edit3", "EinlaufD", ...); both empty
    // when every text converted.
    QString Fehler;
    QString FehlerFeld;

    // A full cone whose slant is shorter than the difference of its radii has
    // no real height: the cone height counts as 0 and this says so.
    bool KonusOhneHoehe = false;
    QString KonusHinweis;

    bool ok() const { return Fehler.isEmpty(); }
};

// Eleven characters: neck, cone, slab, attachment present; cover, neck, slab,
// attachment, body rectangular; number of openings; half cone.
QString sketchKey(const StructureInputs &e);

// One recalculation. Values that the present shapes do not write are taken
// from `previous`. An empty edit (not the DN combos) counts as 0. A text that is
// no number leaves every value as in `previous` and reports the error; nothing
// is shown and nothing is thrown.
GeometryResult computeGeometry(const StructureInputs &e, const BautechnikWerte &previous);

} // namespace rendal
