/*
 * Computes a float's volume and density from measurements, giving no result where a checked
 * measurement is zero.
 */
#include "calc/Schwimmer.h"

#include <numbers>

namespace rendal::schwimmer {

std::optional<double> floatVolume(int vessel, double L, double B, double h0, double h1)
{
    if (L == 0 || h0 == 0 || h1 == 0)
        return std::nullopt;
    const double area = vessel == Cylinder ? std::numbers::pi * (L / 2 / 1000) * (L / 2 / 1000)  // m²
                                           : (L / 1000) * (B / 1000);
    // Millimetres times m² are litres, hence the 1000 for ml: a 100 by 100 mm cuboid rising from
    // 50 to 60 mm gives 100 ml.
    return (h1 * area - h0 * area) * 1000;
}

std::optional<ByBuoyancy> densityByBuoyancy(double m, double F)
{
    if (m == 0 || F == 0)
        return std::nullopt;
    const double V = m + F;
    return ByBuoyancy{V, m / V};
}

std::optional<double> densityByVolume(double m, double V)
{
    if (m == 0 || V == 0)
        return std::nullopt;
    return m / V;
}

} // namespace rendal::schwimmer
