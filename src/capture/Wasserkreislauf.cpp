/*
 * Rates the water recirculation of a vehicle wash from three answers and stores the result in one
 * slot of the shared plant ratings. Every list runs the same method, Klassifizierung, which
 * recomputes the rating from the current indices, so the order of answering does not affect it.
 * That method also switches the treatment button of another form and the two follow-up questions
 * about restarting and retrofitting. OK then demands just the follow-up answer that fits the state
 * of the recirculation.
 */
#include "capture/Wasserkreislauf.h"

#include "context/AppContext.h"
#include "capture/Abscheideranlage.h"
#include "platform/ui/Events.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace rendal {
namespace {

// The values are the item positions in RadioGroup1, and those of YesNo the positions in
// RadioGroup2 and RadioGroup3. Reordering the items there would change the rating.
enum Recirculation { Present = 0, Missing = 1, OutOfService = 2 };
enum YesNo { Yes = 0, No = 1 };
constexpr int Slot = 3;

// The rules for a recirculation that is not in order; a later match
// overrides an earlier one.
struct Rule {
    // Takes the three raw list indices, where -1 means unanswered. No rule below matches -1, so an
    // open question never causes a defect.
    bool (*applies)(int recirculation, int connected, int additionalLoad);
    Rating rating;
};
// The order is the precedence. Missing with an additional load first gives {1, 4, 1} and then {1,
// 2, 1}, which stays; if the connection is also "Nein", the last rule makes it {2, 2, 1}.
constexpr Rule Rules[] = {
    {[](int r, int, int) { return r == Missing; }, {1, 4, 1}},
    {[](int r, int, int) { return r == OutOfService; }, {1, 2, 1}},
    {[](int, int, int load) { return load == Yes; }, {1, 2, 1}},
    {[](int, int c, int) { return c == No; }, {2, 2, 1}},
};

} // namespace

TWasserkreislaufForm::TWasserkreislaufForm(AppContext &c)
    : ChecklistForm(c, "WasserkreislaufForm", QStringLiteral("Wasserkreislaufführung (bei maschineller Fahrzeugreinigung)"))
{
    const QStringList yesNo = {QStringLiteral("Ja"), QStringLiteral("Nein")};
    const QStringList possible = {QStringLiteral("ja"), QStringLiteral("nein"), QStringLiteral("problematisch")};
    RadioGroup1 = answerList("RadioGroup1", {QStringLiteral("vorhanden"), QStringLiteral("fehlt"),
                                             QStringLiteral("nicht in Betrieb")});
    RadioGroup2 = answerList("RadioGroup2", yesNo);
    RadioGroup3 = answerList("RadioGroup3", yesNo);
    RadioGroup4 = answerList("RadioGroup4", {QStringLiteral("nicht erforderlich"), QStringLiteral("Membranfiltration"),
                                             QStringLiteral("Ozon"), QStringLiteral("Wasserstoffperoxid"),
                                             QStringLiteral("UV-Bestrahlung"), QStringLiteral("sonstiges")});
    RadioGroup5 = answerList("RadioGroup5", possible);
    RadioGroup6 = answerList("RadioGroup6", possible);
    LabeledEdit1 = named(new QLineEdit, "LabeledEdit1");
    Label1 = classificationLabel("Label1");

    auto *page = new QWidget;
    ChecklistGrid grid(page);
    grid.addSection(QStringLiteral("Wasserkreislaufführung"));
    grid.addQuestion(QStringLiteral("Wasserkreislaufführung:"), RadioGroup1, Label1, 6);
    grid.addQuestion(QStringLiteral("Wasserkreislaufführung ist korrekt angebunden:"), RadioGroup2);
    grid.addQuestion(QStringLiteral("Zusätzliche Wasserbelastung durch fehlende Entkeimung vorhanden:"), RadioGroup3);
    grid.addQuestion(QStringLiteral("Verfahren zur Verminderung des Wachstums von Mikroorganismen:"), RadioGroup4);
    grid.addQuestion(QStringLiteral("Wiederinbetriebnahme der Wasserkreislaufführung möglich:"), RadioGroup5);
    grid.addQuestion(QStringLiteral("Nachrüstung einer Wasserkreislaufführung möglich:"), RadioGroup6);
    grid.addRemark(QStringLiteral("Bemerkungen:"), LabeledEdit1);
    layOut(QStringLiteral("Wasserkreislaufführung - Daten erfassen"), page, grid);

    // RadioGroup4 to RadioGroup6 do not enter the rating, but a change there runs the same full
    // calculation.
    for (QComboBox *list : {RadioGroup1, RadioGroup2, RadioGroup3, RadioGroup4, RadioGroup5, RadioGroup6})
        onSelect(list, ctx.prompt, [this] { Klassifizierung(); });
}

void TWasserkreislaufForm::mousePressEvent(QMouseEvent *event)
{
    ChecklistForm::mousePressEvent(event);
    // A press that reaches the form itself rates the current answers again, after the base class
    // has handled the event.
    runHandler(ctx.prompt, [this] { Klassifizierung(); });
}

void TWasserkreislaufForm::Klassifizierung()
{
    const int recirculation = RadioGroup1->currentIndex();
    const int connected = RadioGroup2->currentIndex();
    const int additionalLoad = RadioGroup3->currentIndex();

    // The button belongs to another form, so ctx.forms.AbscheideranlageForm must be set before
    // this method first runs.
    QPushButton *treatment = ctx.forms.AbscheideranlageForm->BehandlungButton;
    switch (recirculation) {
    // With a working recirculation there is nothing to restart or retrofit, so both follow-up
    // questions are closed. The other two states set theirs further down, after the rating is
    // worked out.
    case Present:
        RadioGroup5->setEnabled(false);
        RadioGroup6->setEnabled(false);
        enablePartButton(treatment, true);
        break;
    case Missing:
        enablePartButton(treatment, false);
        break;
    case OutOfService:
        enablePartButton(treatment, true);
        break;
    // Unanswered: the button and the follow-up questions keep their present state.
    default:
        break;
    }

    Rating &slot = ctx.shared.ratings.plantData[Slot];
    // Nothing answered is nothing rated, before a save as after an open: the
    // label keeps its caption and the report leaves the verdict out.
    if (!rated()) {
        slot = Rating{};
        Label1->setText(UnratedText);
        clearColours(Label1);
        return;
    }
    // An unanswered question counts as in order here. A connection at "Ja" with the other two open
    // gives an empty rating. Past this test at least one rule matches, so the loop below cannot
    // leave the rating empty.
    if ((recirculation == Present || recirculation < 0) && (connected == Yes || connected < 0) &&
        additionalLoad != Yes) {
        rate(slot, Rating{}, Label1, ctx.shared, vcl::clGreen);
        return;
    }
    Rating rating;
    // Runs through the whole table without stopping at the first match, which is what lets a later
    // rule win.
    for (const Rule &rule : Rules)
        if (rule.applies(recirculation, connected, additionalLoad))
            rating = rule.rating;
    if (recirculation == Missing || recirculation == OutOfService) {
        // Exactly one of the two is open: restarting for a plant out of service, retrofitting for
        // a missing one. OKButtonClick uses the same conditions.
        RadioGroup5->setEnabled(recirculation == OutOfService);
        RadioGroup6->setEnabled(recirculation == Missing);
    }
    rate(slot, rating, Label1, ctx.shared, vcl::clGreen);
}

bool TWasserkreislaufForm::rated() const
{
    // Only the three answers used by the rules count; the method against microorganisms or a
    // follow-up answer alone leaves the form unrated.
    return RadioGroup1->currentIndex() >= 0 || RadioGroup2->currentIndex() >= 0 || RadioGroup3->currentIndex() >= 0;
}

void TWasserkreislaufForm::OKButtonClick()
{
    const QString missed = QStringLiteral("Sie haben eine Eingabe übersehen!");
    const int recirculation = RadioGroup1->currentIndex();
    // The checks are chained with ||, so a later group is examined only when the earlier ones are
    // complete. RadioGroup3 has a call of its own because it is marked differently when missing.
    if (!answersComplete(ctx.prompt, {{RadioGroup1, missed}, {RadioGroup2, missed}}) ||
        !answersComplete(ctx.prompt, {{RadioGroup3, missed}}, MarkMissing::PaintRed) ||
        !answersComplete(ctx.prompt,
                         {{RadioGroup4, missed},
                          {RadioGroup5, recirculation == OutOfService && RadioGroup5->currentIndex() < 0, missed},
                          {RadioGroup6, recirculation == Missing && RadioGroup6->currentIndex() < 0, missed}}))
        return;
    accept();
}

} // namespace rendal
