#pragma once
// The elevation check of one tank: does the existing elevation above the
// inlet hold the light liquid the tank must store? The light-liquid layer
// that the elevation balances reaches down through neck, cone and slab
// opening into the body; their volumes and the body's share make the
// storage. No widgets here.
#include "structure/Geometry.h"

namespace rendal::ueberhoehung {

struct Result {
    double oilLayer = 0;    // h_oil = h_ü / (1 - ρ), mm
    double shaftHeight = 0; // neck + cone + slab, mm
    double restLayer = 0;   // h_rest: the part of the layer inside the body, mm (negative when it ends above)
    double neck = 0, cone = 0, slab = 0;  // litres, from the geometry values
    double body = 0;        // storage inside the body, litres, with its sign
    double total = 0;       // neck + cone + slab + body
    bool sufficient = false;  // total > V_oil; equality is not enough
};

// elevation h_ü in mm, oilVolume V_oil in litres, density ρ in g/cm³ (below 1).
// The body's base area: for a round body (D/2)² · 3.14 with the constant the
// check has always used, for a rectangular one length × width.
Result check(const BautechnikWerte &w, bool rectangularBody, double elevation, double oilVolume, double density);

// Whether the tank's record holds a rectangular body (the sketch key's ninth sign).
bool rectangularBody(const QString &kombination);

} // namespace rendal::ueberhoehung
