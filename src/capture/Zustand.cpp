/*
 * Offers one dialog with two jobs: its four buttons open the condition dialogs of the plant parts,
 * and its three lists record the state of the sampling facility. Confirming turns the first list
 * into a coloured verdict on the overview, if there is one, and ticks the condition step as done.
 * The second and third list take further findings, including free text, and have no influence on
 * the verdict.
 */
#include "capture/Zustand.h"

#include "context/AppContext.h"
#include "capture/TankCondition.h"
#include "capture/ZustandEingabeFreieText.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "capture/ZustandSF.h"
#include "capture/ZustandSonstigeAnlagen.h"
#include "platform/ui/Events.h"
#include "widgets/Overview.h"
#include "widgets/Factories.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace rendal {

TZustandForm::TZustandForm(AppContext &c)
    : ChecklistForm(c, "ZustandForm", QStringLiteral("Baulich- und technischer Zustand der Abscheideranlage"))
{
    // Adds to the flags already set by the base form instead of replacing them.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    const auto button = [](const char *name, const char *caption, const char *hint, int image) {
        QPushButton *b = pushButton(name, QString::fromUtf8(caption), QString::fromUtf8(hint));
        b->setMinimumHeight(40);
        // A negative index stands for no picture: the property is then left unset, as for the
        // fourth button.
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

    const QStringList sampling = {QStringLiteral("Mängelfrei"), QStringLiteral("Probenahmemöglichkeit fehlt"),
                                  QStringLiteral("Probenahmemöglichkeit defekt")};
    sfeinbauedit1 = conditionList("sfeinbauedit1", sampling, true);
    // The two further lists are built from the same findings passed through extraItems; each is
    // paired with a button that clears it, which the first list does not have.
    sfeinbauedit2 = conditionList("sfeinbauedit2", extraItems(sampling), false);
    sfeinbauedit3 = conditionList("sfeinbauedit3", extraItems(sampling), false);
    JvXPToolButton6 = clearButton("JvXPToolButton6", sfeinbauedit2);
    JvXPToolButton7 = clearButton("JvXPToolButton7", sfeinbauedit3);

    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *tanks = new QGroupBox(QStringLiteral("Anlagenteile"));
    auto *buttons = new QGridLayout(tanks);
    buttons->addWidget(JvNavPanelButton1, 0, 0);
    buttons->addWidget(JvNavPanelButton2, 0, 1);
    buttons->addWidget(JvNavPanelButton3, 1, 0);
    buttons->addWidget(JvNavPanelButton4, 1, 1);
    // Four buttons of one size, whatever their captions (the compact system renames one).
    int widest = 0;
    // Measured after the captions are set, since the size hint depends on them. The widest hint
    // becomes a minimum for all four, so the grid may still stretch them.
    for (QPushButton *b : {JvNavPanelButton1, JvNavPanelButton2, JvNavPanelButton3, JvNavPanelButton4})
        widest = std::max(widest, b->sizeHint().width());
    for (QPushButton *b : {JvNavPanelButton1, JvNavPanelButton2, JvNavPanelButton3, JvNavPanelButton4})
        b->setMinimumWidth(widest);
    column->addWidget(tanks);
    column->addWidget(conditionGroup(QStringLiteral("Zustand des Probenahmeschachts, - einrichtung"),
                                     {{sfeinbauedit1}, {sfeinbauedit2, JvXPToolButton6}, {sfeinbauedit3, JvXPToolButton7}}));
    layOut(new QLabel(QStringLiteral("Bauliche Zustandsbewertung der Anlagenteile")), page);
    // Each clear button follows its own list, and the OK and cancel buttons come last. A newly
    // added control has to be entered here to take its place in the sequence.
    chainTabOrder({JvNavPanelButton1, JvNavPanelButton2, JvNavPanelButton3, JvNavPanelButton4, sfeinbauedit1,
                   sfeinbauedit2, JvXPToolButton6, sfeinbauedit3, JvXPToolButton7, OKButton, AbbrechenButton});

    Prompt &p = ctx.prompt;
    onPress(JvNavPanelButton1, p, [this] { JvNavPanelButton1Click(); });
    onPress(JvNavPanelButton2, p, [this] { JvNavPanelButton2Click(); });
    onPress(JvNavPanelButton3, p, [this] { JvNavPanelButton3Click(); });
    onPress(JvNavPanelButton4, p, [this] { JvNavPanelButton4Click(); });
    // The numbers count from 1 and pick the list's entry in freeTextLists(), so 29 reads index 28.
    // They also select the settings section in which new findings are stored, so each list needs
    // its own number.
    connectFreeTextList(ctx, sfeinbauedit2, 29);
    connectFreeTextList(ctx, sfeinbauedit3, 30);
}

// The four dialogs are existing forms held in the context, not created per click, and each call
// returns only when its dialog is closed.
void TZustandForm::JvNavPanelButton1Click() { ctx.forms.BaulicherZustandSF->showModalForm(); }
void TZustandForm::JvNavPanelButton2Click() { ctx.forms.BaulicherZustandLFAII->showModalForm(); }
void TZustandForm::JvNavPanelButton3Click() { ctx.forms.BaulicherZustandLFAI->showModalForm(); }
void TZustandForm::JvNavPanelButton4Click() { ctx.forms.ZustandSonstigeAnlagen->showModalForm(); }

void TZustandForm::OKButtonClick()
{
    // Without an overview the verdict is skipped, but the tick is still set and the form still
    // closes.
    if (ctx.forms.overview) {
        QLabel *line = ctx.forms.overview->overviewLabel(overview::SamplingConditionLine);
        switch (sfeinbauedit1->currentIndex()) {
        case SamplingSound:
            showClassification(line, QStringLiteral("Probenahmeschacht Mängelfrei"), vcl::clGreen);
            break;
        case SamplingMissing:
            showClassification(line, QStringLiteral("Probenahmeschacht fehlt"), vcl::clRed);
            break;
        // Covers the defective entry (2) and every other index, including the -1 of a list without
        // a selection; these all show red.
        default:
            showClassification(line, QStringLiteral("Probenahmeschacht hat Mängel"), vcl::clRed);
            break;
        }
    }
    // Marks the step as completed whatever the verdict: a missing sampling shaft gets the tick as
    // well.
    setDoneTick(ctx, overview::ConditionButton);
    close();
}

} // namespace rendal
