#include "capture/ZustandLFAII.h"

#include "context/AppContext.h"
#include "calc/Tarierung2.h"
#include "widgets/Overview.h"

namespace rendal {
namespace {

// The class II separator has no coalescence insert, but a partition wall.
const TankConditionKind ClassII = {
    "BaulicherZustandLFAII", "Baulicher Zustand LFA Klasse II", "Baulichen Zustand des LFA Klasse II erfassen",
    "Zustand der Einbauteile", 16, true, [](Forms &f) -> FormBase * { return f.Tarierung2Form; },
    "Bemerkungen zum Baulichen zustand LFA Kl. II", overview::ClassIIConditionLine, "Zustand LFA Klasse II",
    "LFA Klasse II Mängelfrei", "LFA Klasse II hat Mängel",
    TankClassII, 15};

} // namespace

TBaulicherZustandLFAII::TBaulicherZustandLFAII(AppContext &c) : TankConditionForm(c, ClassII) {}

} // namespace rendal
