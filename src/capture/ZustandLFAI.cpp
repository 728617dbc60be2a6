#include "capture/ZustandLFAI.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace rendal {

const QStringList &fittingsItems()
{
    static const QStringList items = {
        QStringLiteral("Mängelfrei"),
        QStringLiteral("Prallblech fehlt"),
        QStringLiteral("Prallblech defekt"),
        QStringLiteral("Prallblech lose"),
        QStringLiteral("Prallblech korrodiert"),
        QStringLiteral("Zu- und/oder Ablaufeinrichtungen korrodiert"),
        QStringLiteral("Typenschild fehlt/nicht lesbar"),
        QStringLiteral("Selbsttätige Verschlusseinrichtung fehlt"),
        QStringLiteral("Selbsttätige Verschlusseinrichtung schadhaft"),
        QStringLiteral("Schwimmerführung schadhaft"),
        QStringLiteral("Teller des Schwimmers defekt"),
        QStringLiteral("Warnanlage fehlt, zulaufseitige Überhöhung nicht ausreichend"),
        QStringLiteral("Warnanlage fehlt, ablaufseitige Überhöhung nicht ausreichend"),
        QStringLiteral("Warnanlage fehlt, zu- und ablaufseitige Überhöhung nicht ausreichend"),
        QStringLiteral("Optische/akustische Anzeige der Warnanlage defekt"),
        QStringLiteral("Warnanlagensensor defekt oder falsch montiert"),
        QStringLiteral("Koaleszenzmaterial fehlt"),
        QStringLiteral("Koaleszenzmaterial defekt"),
        QStringLiteral("Koaleszenzmaterial verschmutzt"),
    };
    return items;
}

TBaulicherZustandLFAI::TBaulicherZustandLFAI(AppContext &ctx)
    : FormBase(ctx, "BaulicherZustandLFAI", QStringLiteral("Baulicher Zustand LFA Klasse I"))
{
    Panel7 = named(new QLabel(QStringLiteral("Baulichen Zustand des LFA Klasse I erfassen")), "Panel7");
    sfeinbauedit1 = named(new QComboBox, "sfeinbauedit1");
    sfeinbauedit1->addItems(fittingsItems());
    ComboBox1 = named(new QComboBox, "ComboBox1");
    ComboBox1->addItems({QStringLiteral("Mängelfrei"), QStringLiteral("nicht Stimmig")});
    auto *form = new QFormLayout(this);
    form->addRow(Panel7);
    form->addRow(QStringLiteral("Zustand der Einbauteile"), sfeinbauedit1);
    form->addRow(QStringLiteral("Tarierung der selbsttätigen Verschlusseinrichtung"), ComboBox1);
}

} // namespace rendal
