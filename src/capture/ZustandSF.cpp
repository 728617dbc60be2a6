#include "capture/ZustandSF.h"
#include "widgets/Overview.h"

namespace rendal {
namespace {

// A sludge trap has no float and no coalescence insert: the fittings
// findings end with the type plate.
const TankConditionKind SludgeTrap = {
    "BaulicherZustandSF", "Baulicher Zustand Schlammfang", "Baulichen Zustand des Schlammfangs erfassen",
    "Zustand der Einbauteile", 7, false, nullptr, "Bemerkungen zum Baulichen zustand der Schlammfänge", overview::TrapConditionLine,
    "Zustand Schlammfang",
    "Schlammfang Mängelfrei", "Schlammfang hat Mängel", TankSludgeTrap, 22};

} // namespace

TBaulicherZustandSF::TBaulicherZustandSF(AppContext &c) : TankConditionForm(c, SludgeTrap) {}

} // namespace rendal
