/*
 * Supplies the shared condition form with the texts and values for other treatment systems.
 */
#include "capture/ZustandSonstigeAnlagen.h"
#include "widgets/Overview.h"

namespace rendal {
namespace {

const TankConditionKind OtherSystem = {
    "ZustandSonstigeAnlagen", "Zustand Sonstige Behandlungsanlagen", "Baul. Zustand der Behandlungsanlage erfassen",
    "Zustand der Einbauteile und der elektr. Einrichtungen", 19, false, nullptr,
    "Bemerkungen zum Baulichen zustand sonstiger Anlagen", overview::OtherPlantConditionLine, "Zustand Sonstige Anlagen",
    "Sonst. Behandlungsanlage Mängelfrei",
    "Sonst. Behandlungsanlage hat Mängel", TankOther, 1};

} // namespace

TZustandSonstigeAnlagen::TZustandSonstigeAnlagen(AppContext &c) : TankConditionForm(c, OtherSystem) {}

} // namespace rendal
