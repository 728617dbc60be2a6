/*
 * Shows the maintenance and disposal checklist and turns its answers into ratings in the
 * program-wide maintenance array. The constructor creates the widgets, lays them out and connects
 * the handlers last; each handler then derives a rating from the current indices and passes it
 * with its label to rateSlot. Two questions, self-monitoring and maintenance, also set the answer
 * about their documentation, so their handlers finish by running the handler of that dependent
 * question. FormShow runs the same rules without replacing stored answers, and OK only checks
 * completeness, because the ratings are already stored by then.
 */
#include "capture/Wartung.h"

#include "context/AppContext.h"
#include "widgets/Checklist.h"
#include "platform/ui/Events.h"
#include "state/ProjectState.h"
#include "widgets/Overview.h"

#include <QHBoxLayout>
#include <QLabel>

namespace rendal {
namespace {

// Indices into the answer lists below, whose order must therefore stay "Ja", "Nein" and then the
// third answer.
constexpr int Ja = 0;
constexpr int Nein = 1;
constexpr Rating Minor{1, 2, 0};  // geringfügiger Mangel, deadline step 2

const QStringList JaNein = {QStringLiteral("Ja"), QStringLiteral("Nein")};
const QStringList JaNeinUnvollstaendig = {QStringLiteral("Ja"), QStringLiteral("Nein"),
                                          QStringLiteral("unvollständig bzw. fehlerhaft")};

// True for "Nein" and for the third answer of a list. Index 0 and the unanswered -1 give false, so
// an open question is not rated as a defect.
bool isDeficient(const QComboBox *list)
{
    const int i = list->currentIndex();
    return i == 1 || i == 2;
}

// Sets a documentation answer from its parent's. On the inspector's own change
// of the parent it follows; otherwise only an unanswered one is filled, and
// only from an answered parent: a question nobody answered gives no answer, so
// that a project reads the same before a save and after its open.
void couple(QComboBox *child, const QComboBox *parent, int answer, bool follow)
{
    // With the parent at "Nein" and the child at "unvollständig" (2), following sets the child to
    // 1, while filling leaves it at 2. With both at -1, filling changes nothing. The callers run
    // the child's rating handler themselves afterwards.
    if (follow || (child->currentIndex() < 0 && parent->currentIndex() >= 0))
        child->setCurrentIndex(answer);
}

} // namespace

TWartungform::TWartungform(AppContext &c) : ChecklistForm(c, "Wartungform", QStringLiteral("Wartung & Entsorgung"))
{
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    WartungRadioGroup = answerList("WartungRadioGroup", JaNein);
    WartungRadioGroup->setToolTip(QStringLiteral("Geben Sie an ob die monatliche Kontrolle ausgeführt wird"));
    sComboBox1 = answerList("sComboBox1", JaNein);
    // "Nein" means no exemption, so the question grants nothing before the inspector answers it.
    sComboBox1->setCurrentIndex(Nein);
    const QString documentedHint =
        QStringLiteral("Geben Sie an ob alle relevanten Daten der monatlichen Kontrolle dokumentiert sind");
    RadioGroup1 = answerList("RadioGroup1", JaNeinUnvollstaendig);
    RadioGroup1->setToolTip(documentedHint);
    CheckBox1 = named(new QCheckBox(QStringLiteral("für die Eigenkontrolle")), "CheckBox1");
    // Both boxes start ticked, which is the state that CheckBox1Click rates as free of defects.
    CheckBox1->setChecked(true);
    CheckBox2 = named(new QCheckBox(QStringLiteral("für die Wartung")), "CheckBox2");
    CheckBox2->setChecked(true);
    RadioGroup2 = answerList("RadioGroup2", JaNein);
    RadioGroup2->setToolTip(QStringLiteral("Geben Sie an ob die Wartung regelmäßig ausgeführt wird."));
    ComboBox1 = answerList("ComboBox1", {QStringLiteral("6 Monate"), QStringLiteral("12 Monate"),
                                         QStringLiteral("18 Monate"), QStringLiteral("24 Monate und länger")});
    // Creates the line edit that the textEdited connection further down uses; without it
    // lineEdit() would return null there.
    ComboBox1->setEditable(true);
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setToolTip(documentedHint);
    RadioGroup3 = answerList("RadioGroup3", JaNeinUnvollstaendig);
    RadioGroup3->setToolTip(QStringLiteral("Geben Sie an ob alle relevanten Daten im dokumentiert wurden."));
    BemerkungLabel = named(new QLineEdit, "BemerkungLabel");
    BemerkungLabel->setToolTip(QStringLiteral("Bemerkungen zur monatl. Kontrolle sowie der Wartung"));
    EntsorgungRadioGroup = answerList("EntsorgungRadioGroup", {QStringLiteral("Einzelentsorgungsnachweis"),
                                                               QStringLiteral("Sammelentsorgungsnachweis")});
    EntsorgungRadioGroup->setCurrentIndex(0);
    EntsorgungRadioGroup->setToolTip(QStringLiteral("Geben Sie an über welchen Entsorgungsnachweis entsorgt wird"));
    EntsorgungsnachweisRadioGroup = answerList("EntsorgungsnachweisRadioGroup", JaNeinUnvollstaendig);
    EntsorgungsnachweisRadioGroup->setToolTip(QStringLiteral("Liegen alle Begleit- bzw. Übernahmescheine vor?"));
    EntsorgungsTurnusRadioGroup = answerList("EntsorgungsTurnusRadioGroup", {QStringLiteral("Ja"), QStringLiteral("Nein"),
                                                                             QStringLiteral("nicht prüfbar")});
    // Fits the disposal type selected above, single proof at index 0. EntsorgungRadioGroupClick
    // enables the list for collective disposal.
    EntsorgungsTurnusRadioGroup->setEnabled(false);
    EntsorgungsTurnusRadioGroup->setToolTip(QStringLiteral(
        "Sammelentsorgung: die max. zul. Entsorgungsmenge je Abfallart und Jahr (≤ 20 t/a) ist eingehalten"));
    LabeledEdit1 = named(new QLineEdit, "LabeledEdit1");
    LabeledEdit1->setToolTip(QStringLiteral("Bemerkungen zur Entsorgung"));
    Label1 = classificationLabel("Label1");
    Label2 = classificationLabel("Label2");
    Label3 = classificationLabel("Label3");
    Label4 = classificationLabel("Label4", NoDefectsText);  // both proofs start ticked
    Label6 = classificationLabel("Label6");
    Label7 = classificationLabel("Label7");
    Label8 = classificationLabel("Label8");

    auto *competence = named(new QWidget, "SachkundePanel");
    competence->setToolTip(
        QStringLiteral("Geben Sie an ober Sachkundenachweise für die beauftragen Personen vorliegen."));
    auto *boxes = new QHBoxLayout(competence);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->addWidget(CheckBox1);
    boxes->addWidget(CheckBox2);
    boxes->addStretch();

    auto *page = new QWidget;
    ChecklistGrid grid(page);
    grid.addSection(QStringLiteral("Eigenkontrolle und Wartung"));
    grid.addQuestion(QStringLiteral("Die Eigenkontrolle wird frist- und fachgerecht durchgeführt:"),
                     WartungRadioGroup, Label2);
    // The label is kept because it has to be shown and hidden together with its list.
    sComboBox1Label = grid.addQuestion(QStringLiteral("monatl. Entleerung"), sComboBox1);
    sComboBox1Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An explicit hide persists when the dialog itself is shown, so the row stays out of sight
    // until selfMonitoringChanged makes it visible.
    sComboBox1->setVisible(false);
    sComboBox1Label->setVisible(false);
    grid.addQuestion(QStringLiteral("Die Durchführung der Eigenkontrolle wird im Betriebstagebuch dokumentiert:"),
                     RadioGroup1, Label3);
    grid.addQuestion(QStringLiteral("Der Sachkundenachweis des Verantwortlichen liegt vor:"), competence, Label4);
    grid.addQuestion(QStringLiteral("Die Wartung wird fachgerecht durchgeführt und im Betriebstagebuch "
                                    "dokumentiert:"),
                     RadioGroup2, Label7);
    grid.addQuestion(QStringLiteral("festgelegter Wartungsintervall beträgt:"), ComboBox1);
    grid.addQuestion(QStringLiteral("Die Durchführung der Wartung wird im Betriebstagebuch dokumentiert:"),
                     RadioGroup3, Label6);
    grid.addRemark(QStringLiteral("Bemerkungen:"), BemerkungLabel);
    grid.addSection(QStringLiteral("Entsorgung"));
    grid.addQuestion(QStringLiteral("Entsorgung erfolgt über:"), EntsorgungRadioGroup);
    grid.addQuestion(QStringLiteral("Begleitscheine bzw. Übernahmescheine liegen vor und sind im Btb abgelegt:"),
                     EntsorgungsnachweisRadioGroup, Label1);
    grid.addQuestion(QStringLiteral("Sammelentsorgung: die max. zul. Entsorgungsmenge ist eingehalten:"),
                     EntsorgungsTurnusRadioGroup, Label8);
    grid.addRemark(QStringLiteral("Bemerkungen:"), LabeledEdit1);

    layOut(QStringLiteral("Wartung und Entsorgung - Daten erfassen"), page, grid);

    Prompt &p = ctx.prompt;
    // Connected after the starting values are set, so the indices chosen above run no handler
    // during construction.
    onSelect(WartungRadioGroup, p, [this] { WartungRadioGroupClick(); });
    // Shares the handler of the self-monitoring question, because the exemption affects both slot
    // 0 and slot 1. Outside loading this also sets RadioGroup1 to the coupled answer again.
    onSelect(sComboBox1, p, [this] { WartungRadioGroupClick(); });
    onSelect(RadioGroup1, p, [this] { RadioGroup1Click(); });
    onSelect(ComboBox1, p, [this] { RadioGroup1Click(); });
    QObject::connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this,
                     guarded(p, [this] { RadioGroup1Click(); }));
    onClick(CheckBox1, p, [this] { CheckBox1Click(); });
    onClick(CheckBox2, p, [this] { CheckBox1Click(); });
    onSelect(RadioGroup2, p, [this] { RadioGroup2Click(); });
    onSelect(RadioGroup3, p, [this] { RadioGroup3Click(); });
    onSelect(EntsorgungRadioGroup, p, [this] { EntsorgungRadioGroupClick(); });
    onSelect(EntsorgungsnachweisRadioGroup, p, [this] { EntsorgungsnachweisRadioGroupClick(); });
    onSelect(EntsorgungsTurnusRadioGroup, p, [this] { EntsorgungsTurnusRadioGroupClick(); });
}

// Returns a reference into the shared state, so a rating written through it outlives the dialog
// and does not wait for OK.
std::array<Rating, 7> &TWartungform::ratings()
{
    return ctx.shared.ratings.maintenance;
}

// The slot must be 0 to 6, as the array access is not range-checked. Each slot has one fixed
// label, and a caller has to pass the matching pair.
void TWartungform::rateSlot(int slot, const Rating &value, QLabel *label)
{
    rate(ratings()[slot], value, label, ctx.shared);
}

TWartungform::Coupling TWartungform::coupling() const
{
    // While a project loads, stored documentation answers must not be overwritten by their
    // parent's, so only empty ones are filled.
    return ctx.shared.project.loading ? Coupling::FillEmpty : Coupling::Follow;
}

void TWartungform::WartungRadioGroupClick()
{
    selfMonitoringChanged(coupling());
}

// Self-monitoring not done: the monthly emptying may exempt it, and the
// documentation of what was not done follows as "Nein".
void TWartungform::selfMonitoringChanged(Coupling c)
{
    // Only an explicit "Nein" counts. An unanswered question (-1) hides the emptying row and gives
    // no defect.
    const bool notDone = WartungRadioGroup->currentIndex() == Nein;
    sComboBox1->setVisible(notDone);
    sComboBox1Label->setVisible(notDone);
    couple(RadioGroup1, WartungRadioGroup, notDone ? Nein : Ja, c == Coupling::Follow);
    // "Nein" with the monthly emptying at "Nein" stores Minor; "Nein" with the emptying at "Ja"
    // stores an empty rating.
    rateSlot(0, notDone && sComboBox1->currentIndex() != Ja ? Minor : Rating{}, Label2);
    // Slot 1 depends on the two answers read here and on the child that couple may just have
    // changed, so it is rated again last.
    RadioGroup1Click();
}

void TWartungform::RadioGroup1Click()
{
    // The exemption covers the documentation as well. With self-monitoring "Nein", emptying "Ja"
    // and documentation "Nein" slot 1 is empty; with emptying "Nein" the same documentation answer
    // gives Minor.
    const bool exempt = WartungRadioGroup->currentIndex() == Nein && sComboBox1->currentIndex() == Ja;
    rateSlot(1, isDeficient(RadioGroup1) && !exempt ? Minor : Rating{}, Label3);
}

void TWartungform::CheckBox1Click()
{
    // One missing proof is enough for the defect, and both missing are rated no higher.
    rateSlot(2, CheckBox1->isChecked() && CheckBox2->isChecked() ? Rating{} : Minor, Label4);
}

void TWartungform::RadioGroup2Click()
{
    maintenanceChanged(coupling());
}

void TWartungform::maintenanceChanged(Coupling c)
{
    const bool notDone = RadioGroup2->currentIndex() == Nein;
    // Works like the self-monitoring pair, but without an exemption. When the inspector picks
    // "Nein", RadioGroup3 becomes "Nein" and both slots 3 and 4 get Minor. When filling, a stored
    // "Ja" in RadioGroup3 stays and only slot 3 gets Minor.
    couple(RadioGroup3, RadioGroup2, notDone ? Nein : Ja, c == Coupling::Follow);
    rateSlot(3, notDone ? Minor : Rating{}, Label7);
    RadioGroup3Click();
}

void TWartungform::RadioGroup3Click()
{
    rateSlot(4, isDeficient(RadioGroup3) ? Minor : Rating{}, Label6);
}

void TWartungform::EntsorgungRadioGroupClick()
{
    const bool collective = EntsorgungRadioGroup->currentIndex() == 1;
    EntsorgungsTurnusRadioGroup->setEnabled(collective);
    // For collective disposal the list is only enabled; its answer and slot 6 change once the
    // inspector chooses there.
    if (collective)
        return;
    // The quantity limit concerns collective disposal only, so its answer is dropped. The handler
    // is then called directly to give slot 6 an empty rating too, or a defect from the earlier
    // answer would remain.
    EntsorgungsTurnusRadioGroup->setCurrentIndex(-1);
    EntsorgungsTurnusRadioGroupClick();
}

void TWartungform::EntsorgungsnachweisRadioGroupClick()
{
    // Missing and incomplete proofs are rated differently here, so isDeficient, which treats both
    // alike, does not fit.
    switch (EntsorgungsnachweisRadioGroup->currentIndex()) {
    case 0: rateSlot(5, {}, Label1); break;
    case 1: rateSlot(5, {2, 1, 1}, Label1); break;
    case 2: rateSlot(5, {1, 1, 0}, Label1); break;
    default: break;  // unanswered: the slot keeps its rating
    }
}

void TWartungform::EntsorgungsTurnusRadioGroupClick()
{
    // "Nein" (1) and "nicht prüfbar" (2) get the same rating; "Ja" and no answer get an empty one.
    rateSlot(6, isDeficient(EntsorgungsTurnusRadioGroup) ? Rating{1, 1, 0} : Rating{}, Label8);
}

void TWartungform::FormShow()
{
    // FillEmpty is passed directly instead of asking coupling(), which would return Follow outside
    // loading and replace an answer such as "unvollständig" each time the dialog is shown.
    selfMonitoringChanged(Coupling::FillEmpty);
    RadioGroup1Click();
    maintenanceChanged(Coupling::FillEmpty);
    RadioGroup3Click();
    EntsorgungsnachweisRadioGroupClick();
    EntsorgungsTurnusRadioGroupClick();
}

void TWartungform::OKButtonClick()
{
    const QString missed = QStringLiteral("Sie haben einen Punkt übersehen: ");
    const bool collective = EntsorgungRadioGroup->currentIndex() == 1;
    // Most entries name just a list and its message. The last one brings its own condition,
    // because its list is disabled for single disposal and could not be answered then. Incomplete
    // answers end the method here, leaving the dialog open and the tick unset.
    if (!answersComplete(
            ctx.prompt,
            {{WartungRadioGroup, missed + QStringLiteral("Eigenkontrolle durchgeführt...!")},
             {RadioGroup1, missed + QStringLiteral("Eigenkontrolle im BTB...!")},
             {RadioGroup2, missed + QStringLiteral("Fachgerechte Wartung...!")},
             {RadioGroup3, missed + QStringLiteral("Wartung im BTB...!")},
             {EntsorgungRadioGroup, missed + QStringLiteral("Sammel- oder Einzelentsorgung...!")},
             {EntsorgungsnachweisRadioGroup, missed + QStringLiteral("Begleit- und Übernahmescheine...!")},
             {EntsorgungsTurnusRadioGroup, collective && EntsorgungsTurnusRadioGroup->currentIndex() < 0,
              missed + QStringLiteral("Sammelentsorgung...!")}}))
        return;
    setDoneTick(ctx, overview::MaintenanceButton);
    accept();
}

} // namespace rendal
