#include "capture/Zustand.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rendal {

TZustandForm::TZustandForm(AppContext &ctx)
    : FormBase(ctx, "ZustandForm", QStringLiteral("Baulich- und technischer Zustand der Abscheideranlage"))
{
    const auto button = [](const char *name, const char *caption, const char *hint, int image) {
        auto *b = named(new QPushButton(QString::fromUtf8(caption)), name);
        b->setToolTip(QString::fromUtf8(hint));
        if (image >= 0)
            b->setProperty("imageIndex", image);
        return b;
    };
    JvNavPanelButton1 = button("JvNavPanelButton1", "Zustand Schlammfang",
                               "Klicken sie hier um den Zustand des Schlammfanges zu erfassen.", 31);
    JvNavPanelButton2 = button("JvNavPanelButton2", "Zustand LFA Klasse II",
                               "Klicken sie hier um den Zustand des LFA Klasse II zu erfassen.", 30);
    JvNavPanelButton3 = button("JvNavPanelButton3", "Zustand LFA Klasse I",
                               "Klicken sie hier um den Zustand des LFA Klasse I zu erfassen.", 29);
    JvNavPanelButton4 = button("JvNavPanelButton4", "Zustand Sonstige Behandlungsanlagen",
                               "Klicken sie hier um den Zustand der Sonstigen Behandlungsanlage zu erfassen.", -1);
    sfeinbauedit1 = named(new QComboBox, "sfeinbauedit1");
    sfeinbauedit1->addItems({QStringLiteral("Mängelfrei"), QStringLiteral("Probenahmemöglichkeit fehlt"),
                             QStringLiteral("Probenahmemöglichkeit defekt")});
    sfeinbauedit1->setCurrentIndex(SamplingSound);
    auto *column = new QVBoxLayout(this);
    for (QPushButton *b : {JvNavPanelButton1, JvNavPanelButton2, JvNavPanelButton3, JvNavPanelButton4})
        column->addWidget(b);
    column->addWidget(new QLabel(QStringLiteral("Zustand des Probenahmeschachts, - einrichtung")));
    column->addWidget(sfeinbauedit1);
}

void TZustandForm::OKButtonClick()
{
}

} // namespace rendal
