#include "capture/ZustandLFAII.h"

#include "capture/ZustandLFAI.h"

#include <QComboBox>
#include <QFormLayout>

namespace rendal {

TBaulicherZustandLFAII::TBaulicherZustandLFAII(AppContext &ctx)
    : FormBase(ctx, "BaulicherZustandLFAII", QStringLiteral("Baulicher Zustand LFA Klasse II"))
{
    sfeinbauedit1 = named(new QComboBox, "sfeinbauedit1");
    sfeinbauedit1->addItems(fittingsItems().mid(0, 16));
    ComboBox1 = named(new QComboBox, "ComboBox1");
    ComboBox1->addItems({QStringLiteral("Mängelfrei"), QStringLiteral("nicht Stimmig")});
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Zustand der Einbauteile"), sfeinbauedit1);
    form->addRow(QStringLiteral("Tarierung der selbsttätigen Verschlusseinrichtung"), ComboBox1);
}

} // namespace rendal
