#include "capture/ZustandSF.h"

#include "capture/ZustandLFAI.h"

#include <QComboBox>
#include <QFormLayout>

namespace rendal {

TBaulicherZustandSF::TBaulicherZustandSF(AppContext &ctx)
    : FormBase(ctx, "BaulicherZustandSF", QStringLiteral("Baulicher Zustand Schlammfang"))
{
    // A sludge trap has no float and no coalescence insert: the fittings
    // findings end with the type plate.
    sfeinbauedit1 = named(new QComboBox, "sfeinbauedit1");
    sfeinbauedit1->addItems(fittingsItems().mid(0, 7));
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Zustand der Einbauteile"), sfeinbauedit1);
}

} // namespace rendal
