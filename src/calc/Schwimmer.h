#pragma once
// The float of a separator: its volume measured by displacement in a vessel,
// its own density by buoyancy or by volume, and whether it is heavy enough
// for the governing light liquid. No widgets here.
#include <optional>

namespace rendal::schwimmer {

// The measuring vessel of the displacement: the list's item, -1 when none is
// chosen (which computes as a cuboid).
enum Vessel { NoVessel = -1, Cylinder = 0, Cuboid = 1 };

// Float volume in ml from the vessel's length or diameter L and width B (mm)
// and the levels without (h0) and with (h1) the submerged float (mm). No
// result while L, h0 or h1 is 0. A float that lowers the level gives a
// negative volume.
std::optional<double> floatVolume(int vessel, double L, double B, double h0, double h1);

struct ByBuoyancy {
    double volume;   // ml: weight plus buoyancy
    double density;  // g/ml
};
// Weight m and buoyancy F in g; no result while either is 0.
std::optional<ByBuoyancy> densityByBuoyancy(double m, double F);
// Weight m in g and volume V in ml; no result while either is 0.
std::optional<double> densityByVolume(double m, double V);

// The float closes reliably only when it is heavier than the liquid it must
// not float on: equality is not enough.
inline bool sufficient(double ownDensity, double liquidDensity) { return ownDensity > liquidDensity; }

} // namespace rendal::schwimmer
