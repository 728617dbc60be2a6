#include "calc/Ueberhoehung.h"

namespace rendal::ueberhoehung {

Result check(const BautechnikWerte &w, bool rectangularBody, double elevation, double oilVolume, double density)
{
    Result r;
    r.oilLayer = elevation / (1 - density);
    r.shaftHeight = w.HalsH * 1000 + w.KonusH * 1000 + w.PlatteH * 1000;
    r.restLayer = r.oilLayer - r.shaftHeight;
    // m² times mm gives litres.
    const double baseArea = rectangularBody ? w.MonolithL * w.MonolithB
                                            : (w.MonolithD / 2) * (w.MonolithD / 2) * 3.14;
    r.body = baseArea * r.restLayer;
    r.neck = w.HalsV;
    r.cone = w.KonusV;
    r.slab = w.PlatteV;
    // A layer that ends above the body lowers the storage: dropping the
    // negative share would overstate what the shaft holds.
    r.total = r.neck + r.cone + r.slab + r.body;
    r.sufficient = r.total > oilVolume;
    return r;
}

bool rectangularBody(const QString &kombination)
{
    return kombination.size() > 8 && kombination.at(8) == QLatin1Char('1');
}

} // namespace rendal::ueberhoehung
