#include "capture/ZustandLFAI.h"

#include "context/AppContext.h"
#include "calc/Tarierung.h"
#include "capture/Abscheideranlage.h"
#include "widgets/Overview.h"

#include <QComboBox>

namespace rendal {
namespace {

// The lambda looks up Tarierung1Form when called, not when this constant is built. The closing 8
// matches the form's first row in freeTextLists, counted from 1; its rows are 8 to 14.
const TankConditionKind ClassI = {
    "BaulicherZustandLFAI", "Baulicher Zustand LFA Klasse I", "Baulichen Zustand des LFA Klasse I erfassen",
    "Zustand der Einbauteile", 19, false, [](Forms &f) -> FormBase * { return f.Tarierung1Form; },
    "Bemerkungen zum Baulichen zustand LFA Kl. I", overview::ClassIConditionLine, "Zustand LFA Klasse I",
    "LFA Klasse I Mängelfrei", "LFA Klasse I hat Mängel",
    TankClassI, 8};

} // namespace

TBaulicherZustandLFAI::TBaulicherZustandLFAI(AppContext &c) : TankConditionForm(c, ClassI) {}

bool TBaulicherZustandLFAI::compact() const
{
    const TAbscheideranlageForm *plant = ctx.forms.AbscheideranlageForm;
    return plant && plant->AnordnungBehälter->currentIndex() == 1;
}

QString TBaulicherZustandLFAI::soundText() const
{
    return compact() ? QStringLiteral("Kompaktanlage Mängelfrei") : TankConditionForm::soundText();
}

QString TBaulicherZustandLFAI::defectText() const
{
    return compact() ? QStringLiteral("Kompaktanlage hat Mängel") : TankConditionForm::defectText();
}

} // namespace rendal
