/*
 * Captures which operator documents are present and turns an answer into a rating as soon as it is
 * chosen. The handlers pass answer tables to ratePoint, which picks the entry by list index, rates
 * the slot with its label and may then pull down the operating log. The cascade also runs the
 * other way: choosing a complete log sets six other documents to present. While a project is
 * loading, both cascades are off. OK checks for gaps, puts the section's verdict on the main
 * window and accepts.
 */
#include "capture/Ordnungspruefung.h"

#include "context/AppContext.h"
#include "app/Hauptfenster.h"
#include "widgets/Checklist.h"
#include "platform/ui/Events.h"
#include "state/ProjectState.h"
#include "widgets/Overview.h"


namespace rendal {
namespace {

// The order of the entries matters, as the handlers rate by index. "nicht erforderlich" at index 2
// lies beyond the two-entry tables used with this list and so counts as no defect.
const QStringList LiegtVor = {QStringLiteral("liegt vor"), QStringLiteral("fehlt"),
                              QStringLiteral("nicht erforderlich")};
// Indexes 1 and 2 are the defects that rateCleaningAgents looks for; an entry inserted before them
// would shift the ratings.
const QStringList LiegenVor = {QStringLiteral("liegen vor"), QStringLiteral("fehlen"),
                               QStringLiteral("unvollständig"), QStringLiteral("nicht erforderlich")};
const QString CleaningHint =
    QStringLiteral("Soweit Reinigungsmittel genutzt werden, geben Sie an ob Nachweise vorhanden sind.");

// The hint is a narrow literal with umlauts, hence the conversion from UTF-8.
QLineEdit *remarkEdit(const char *name, const char *hint)
{
    auto *edit = named(new QLineEdit, name);
    edit->setToolTip(QString::fromUtf8(hint));
    return edit;
}

constexpr Rating Minor{1, 2, 0};   // geringfügiger Mangel, deadline step 2

} // namespace

TOrdnungspruefungForm::TOrdnungspruefungForm(AppContext &c)
    : ChecklistForm(c, "OrdnungspruefungForm", QStringLiteral("Ordnungsprüfung Dateneingabe"))
{
    // The title bar has no close box, since the customised flags do not ask for one.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    const QStringList logItems = {QStringLiteral("liegt vor"), QStringLiteral("fehlt"),
                                  QStringLiteral("unvollständig bzw. fehlerhaft")};
    BetriebstagebuchRadioGroup = answerList("BetriebstagebuchRadioGroup", logItems);
    LabeledEdit1 = remarkEdit("LabeledEdit1", "Erläutern sie evtl Mängel des Betriebstagebuches");
    WasserrechtlicheGenehmigungRadioGroup = answerList("WasserrechtlicheGenehmigungRadioGroup", LiegtVor);
    LabeledEdit2 = remarkEdit("LabeledEdit2", "Bemerkungen der Wasserrechtlichen Genehmigung");
    ZustimmungdesBetreibersRadioGroup = answerList("ZustimmungdesBetreibersRadioGroup", LiegtVor);
    LabeledEdit3 = remarkEdit("LabeledEdit3", "Bemerkungen über die Indirekteinleiter Genehmigung");
    DibtRadioGroup = answerList("DibtRadioGroup", {QStringLiteral("liegt vor"), QStringLiteral("fehlt"),
                                                   QStringLiteral("nicht vorhanden"),
                                                   QStringLiteral("nicht erforderlich")});
    DibtRadioGroup->setToolTip(QStringLiteral("Geben Sie an ob eine noch Gültige DiBt-Zulassung vorliegt."));
    LabeledEdit4 = remarkEdit("LabeledEdit4", "Bemerkung zur DiBt-Zulassung");
    // The first three entries only: for the manual, "nicht erforderlich" is not offered.
    BedienungsanleitungRadioGroup = answerList("BedienungsanleitungRadioGroup", LiegenVor.mid(0, 3));
    BedienungsanleitungRadioGroup->setToolTip(
        QStringLiteral("Geben Sie an ob eine Wartungs- und Betriebsanleitung vorliegt"));
    LabeledEdit5 = remarkEdit("LabeledEdit5", "Bemerkungen zu Wartungs- und Betriebsanleitungen");
    WaschmittelRadioGroup = answerList("WaschmittelRadioGroup", LiegenVor);
    WaschmittelRadioGroup->setToolTip(CleaningHint);
    Waschmittel2RAdioGroup = answerList("Waschmittel2RAdioGroup", LiegenVor);
    Waschmittel2RAdioGroup->setToolTip(CleaningHint);
    LabeledEdit6 = remarkEdit("LabeledEdit6", "Bemerkungen zu den Reinigungsmittel");
    SachkundeRadioGroup = answerList("SachkundeRadioGroup", LiegtVor);
    SachkundeRadioGroup->setToolTip(QStringLiteral("Liegt ein Sachkundenachweis zur Eigenkontrolle & Wartung vor?"));
    LabeledEdit7 = remarkEdit("LabeledEdit7", "Bemerkungen zum Sachkundenachweis");
    EntwaesserungsplanRadioGroup = answerList("EntwaesserungsplanRadioGroup", logItems);
    LabeledEdit8 = remarkEdit("LabeledEdit8", "Bemerkungen über den Entwässerungsplan");
    Label1 = classificationLabel("Label1");
    Label2 = classificationLabel("Label2");
    Label3 = classificationLabel("Label3");
    Label4 = classificationLabel("Label4");
    Label5 = classificationLabel("Label5");
    Label6 = classificationLabel("Label6");
    Label7 = classificationLabel("Label7");
    Label8 = classificationLabel("Label8");

    auto *page = new QWidget;
    ChecklistGrid grid(page);
    grid.addQuestion(QStringLiteral("Betriebstagebuch:"), BetriebstagebuchRadioGroup, Label1);
    grid.addRemark(QStringLiteral("Mit folgenden Mängeln:"), LabeledEdit1);
    grid.addQuestion(QStringLiteral("Wasserrechtliche Genehmigung/Anzeige der Inbetriebnahme/des Betriebs der "
                                    "Abscheideranlage:"),
                     WasserrechtlicheGenehmigungRadioGroup, Label2);
    grid.addRemark(QStringLiteral("Bemerkungen:"), LabeledEdit2);
    grid.addQuestion(QStringLiteral("Zustimmung des Kanalnetzbetreibers bei Einleitung in ein angrenzendes "
                                    "Entwässerungsnetz:"),
                     ZustimmungdesBetreibersRadioGroup, Label3);
    grid.addRemark(QStringLiteral("Bemerkungen:"), LabeledEdit3);
    grid.addQuestion(QStringLiteral("Allgemeine bauaufsichtliche Zulassung (z.B. Baurechtlicher Prüfbescheid vom "
                                    "DIBt):"),
                     DibtRadioGroup, Label4);
    grid.addRemark(QStringLiteral("Bemerkungen:"), LabeledEdit4);
    grid.addQuestion(QStringLiteral("Wartungs- und Betriebsanleitung:"), BedienungsanleitungRadioGroup, Label5);
    grid.addRemark(QStringLiteral("Bemerkungen:"), LabeledEdit5);
    grid.addQuestion(QStringLiteral("Nachweis der Verwendung abscheidefreundlicher Reinigungsmittel und "
                                    "Hilfsstoffe:"),
                     WaschmittelRadioGroup, Label6, 2);
    // Added without a label of its own, because both cleaning agent questions share slot 5 and
    // Label6.
    grid.addQuestion(QStringLiteral("Nachweis der Verwendung zulässiger Wasch- und Reinigungsmittel oder "
                                    "sonstiger Betriebs- und Hilfsstoffe:"),
                     Waschmittel2RAdioGroup);
    grid.addRemark(QStringLiteral("Bemerkungen:"), LabeledEdit6);
    grid.addQuestion(QStringLiteral("Sachkundenachweis Eigenkontrolle und Wartung:"), SachkundeRadioGroup, Label7);
    grid.addRemark(QStringLiteral("Bemerkungen:"), LabeledEdit7);
    grid.addQuestion(QStringLiteral("Entwässerungsplan (Entwässerungsnetz oberhalb und unterhalb der Anlage):"),
                     EntwaesserungsplanRadioGroup, Label8);
    grid.addRemark(QStringLiteral("Bemerkungen:"), LabeledEdit8);

    layOut(QStringLiteral("Ordnungsprüfung (Btb, Genehmigungen, etc.) - Daten erfassen"), page, grid);

    // Connected after every list and label has been created, since one handler can reach other
    // lists and their labels: the log's handler resets six of them.
    Prompt &p = ctx.prompt;
    onSelect(BetriebstagebuchRadioGroup, p, [this] { BetriebstagebuchRadioGroupClick(); });
    onSelect(WasserrechtlicheGenehmigungRadioGroup, p, [this] { WasserrechtlicheGenehmigungRadioGroupClick(); });
    onSelect(ZustimmungdesBetreibersRadioGroup, p, [this] { ZustimmungdesBetreibersRadioGroupClick(); });
    onSelect(DibtRadioGroup, p, [this] { DibtRadioGroupClick(); });
    onSelect(BedienungsanleitungRadioGroup, p, [this] { BedienungsanleitungRadioGroupClick(); });
    onSelect(WaschmittelRadioGroup, p, [this] { WaschmittelRadioGroupClick(); });
    onSelect(Waschmittel2RAdioGroup, p, [this] { Waschmittel2RAdioGroupClick(); });
    onSelect(SachkundeRadioGroup, p, [this] { SachkundeRadioGroupClick(); });
    onSelect(EntwaesserungsplanRadioGroup, p, [this] { EntwaesserungsplanRadioGroupClick(); });
}

// Hands out a reference and not a copy, so a rating made through it lands in the shared values
// without waiting for OK.
std::array<Rating, 8> &TOrdnungspruefungForm::ratings()
{
    return ctx.shared.ratings.orderCheck;
}

// The table is indexed like the list. With {{}, {Minor, true}}, index 1 gives a minor defect that
// also downgrades the log; index 0, index 2 and -1 (nothing chosen) give no defect.
void TOrdnungspruefungForm::ratePoint(int slot, QComboBox *list, QLabel *label, std::initializer_list<Answer> answers)
{
    const int index = list->currentIndex();
    // The bounds check lets a table be shorter than its list: entries at the end that carry no
    // defect can simply be left out.
    const Answer answer = index >= 0 && index < static_cast<int>(answers.size()) ? answers.begin()[index] : Answer{};
    rate(ratings()[slot], answer.rating, label, ctx.shared);
    if (answer.downgradesLog)
        downgradeOperatingLog();
}

// A missing or faulty document shows that the operating log is not complete.
// Only the inspector's own change does this: an opened project keeps the
// answers as they were stored.
void TOrdnungspruefungForm::downgradeOperatingLog()
{
    // Only a log marked "liegt vor" is changed; an unanswered one (-1) or one already marked as a
    // defect (1 or 2) stays as it is.
    if (ctx.shared.project.loading || BetriebstagebuchRadioGroup->currentIndex() != 0)
        return;
    // Index 2 is "unvollständig bzw. fehlerhaft". The handler is then run to rate slot 0 anew; as
    // the index is no longer 0, it returns before its reset, so the two cascades cannot call each
    // other in a circle.
    BetriebstagebuchRadioGroup->setCurrentIndex(2);
    BetriebstagebuchRadioGroupClick();
}

void TOrdnungspruefungForm::BetriebstagebuchRadioGroupClick()
{
    // The log's own entries leave downgradesLog false, so rating the log does not lead into
    // downgradeOperatingLog.
    ratePoint(0, BetriebstagebuchRadioGroup, Label1, {{}, {Minor}, {Minor}});
    // A complete operating log vouches for the other documents; an opened
    // project keeps its stored answers.
    if (BetriebstagebuchRadioGroup->currentIndex() != 0 || ctx.shared.project.loading)
        return;
    // The documents the log vouches for. Their earlier answers are overwritten, also "fehlt" or
    // "nicht erforderlich". The two cleaning agent lists are not among them and keep their answers
    // and their rating.
    const std::pair<QComboBox *, void (TOrdnungspruefungForm::*)()> reset[] = {
        {WasserrechtlicheGenehmigungRadioGroup, &TOrdnungspruefungForm::WasserrechtlicheGenehmigungRadioGroupClick},
        {ZustimmungdesBetreibersRadioGroup, &TOrdnungspruefungForm::ZustimmungdesBetreibersRadioGroupClick},
        {EntwaesserungsplanRadioGroup, &TOrdnungspruefungForm::EntwaesserungsplanRadioGroupClick},
        {DibtRadioGroup, &TOrdnungspruefungForm::DibtRadioGroupClick},
        {BedienungsanleitungRadioGroup, &TOrdnungspruefungForm::BedienungsanleitungRadioGroupClick},
        {SachkundeRadioGroup, &TOrdnungspruefungForm::SachkundeRadioGroupClick},
    };
    // Index 0 means present in all six lists and is rated as no defect without a downgrade, so no
    // handler changes the log back during the loop. Each handler is run right after its list is
    // set, which brings slot and label in line with the new answer.
    for (const auto &[list, handler] : reset) {
        list->setCurrentIndex(0);
        (this->*handler)();
    }
}

void TOrdnungspruefungForm::WasserrechtlicheGenehmigungRadioGroupClick()
{
    ratePoint(1, WasserrechtlicheGenehmigungRadioGroup, Label2, {{}, {Minor, true}});
}

// A missing consent is rated {2, 1, 0} and not Minor, and it downgrades the log as well.
void TOrdnungspruefungForm::ZustimmungdesBetreibersRadioGroupClick()
{
    ratePoint(2, ZustimmungdesBetreibersRadioGroup, Label3, {{}, {{2, 1, 0}, true}});
}

void TOrdnungspruefungForm::DibtRadioGroupClick()
{
    // Index 3, "nicht erforderlich", has no entry here and therefore counts as no defect.
    ratePoint(3, DibtRadioGroup, Label4, {{}, {Minor, true}, {{2, 1, 0}, true}});
    // Has to follow ratePoint, which is given the same label; the slot keeps its rating {2, 1, 0},
    // only the text shown differs.
    if (DibtRadioGroup->currentIndex() == 2)  // "nicht vorhanden": no deadline, the authority decides
        showClassification(Label4,
                           defectLabelText(2, QStringLiteral("Vorgehensweise mit Behörde klären"), ctx.shared),
                           vcl::clRed);
}

void TOrdnungspruefungForm::BedienungsanleitungRadioGroupClick()
{
    ratePoint(4, BedienungsanleitungRadioGroup, Label5, {{}, {Minor, true}, {Minor, true}});
}

// Rates slot 5 from two lists. The list just changed is looked at first, then the other, and the
// first one with a defect decides. If the changed list goes to "liegen vor" while the other still
// says "fehlen", slot 5 stays a minor defect, and a log marked complete is downgraded again.
void TOrdnungspruefungForm::rateCleaningAgents(QComboBox *own, QComboBox *other)
{
    for (QComboBox *list : {own, other}) {
        const int index = list->currentIndex();
        if (index == 1 || index == 2) {
            ratePoint(5, list, Label6, {{}, {Minor, true}, {Minor, true}});
            return;
        }
    }
    // Reached when neither list is at index 1 or 2: present, not required or unanswered in both
    // clears the slot.
    rate(ratings()[5], {}, Label6, ctx.shared);
}

void TOrdnungspruefungForm::WaschmittelRadioGroupClick()
{
    rateCleaningAgents(WaschmittelRadioGroup, Waschmittel2RAdioGroup);
}

void TOrdnungspruefungForm::Waschmittel2RAdioGroupClick()
{
    rateCleaningAgents(Waschmittel2RAdioGroup, WaschmittelRadioGroup);
}

void TOrdnungspruefungForm::SachkundeRadioGroupClick()
{
    ratePoint(6, SachkundeRadioGroup, Label7, {{}, {Minor, true}});
}

void TOrdnungspruefungForm::EntwaesserungsplanRadioGroupClick()
{
    // A missing and an incomplete plan get the same rating, but only the missing one (index 1)
    // downgrades the log.
    ratePoint(7, EntwaesserungsplanRadioGroup, Label8, {{}, {{2, 2, 1}, true}, {{2, 2, 1}, false}});
}

// Nothing on the main window changes until the required answers are there; the ratings themselves
// were made by the handlers beforehand.
void TOrdnungspruefungForm::OKButtonClick()
{
    const QString missed = QStringLiteral("Sie haben einen Punkt übersehen: ");
    // Seven of the nine lists are required. The two cleaning agent lists are not asked for and may
    // stay unanswered.
    if (!answersComplete(ctx.prompt,
                         {{BetriebstagebuchRadioGroup, missed + QStringLiteral("Betriebstagebuch...!")},
                          {WasserrechtlicheGenehmigungRadioGroup, missed + QStringLiteral("Wasserrechtliche Genehmigung!")},
                          {ZustimmungdesBetreibersRadioGroup,
                           missed + QStringLiteral("Zustimmung des Kanalnetzbetreibers!")},
                          {DibtRadioGroup, missed + QStringLiteral("DIBT Zulassung!")},
                          {BedienungsanleitungRadioGroup,
                           missed + QStringLiteral("Wartungs- und Betriebsanleitung...!")},
                          {SachkundeRadioGroup,
                           missed + QStringLiteral("Sachkundenachweis Eigenkontrolle und Wartung!")},
                          {EntwaesserungsplanRadioGroup, missed + QStringLiteral("Aktueller Entwässerungsplan!")}}))
        return;
    TForm1 *main = ctx.forms.Form1;
    // The verdict is drawn from all eight slots together, slot 5 of the cleaning agents included.
    showVerdict(main->overviewLabel(overview::OrderVerdictLine), sectionClass(ratings()));
    // The inspection's scope is the inspector's: an opened project keeps
    // the box as it was saved, also where he took the tick off.
    if (!ctx.shared.project.loading)
        main->OrdnungspruefungCheckBox->setChecked(true);
    // Set in either case, also while a project is being opened, unlike the check box above.
    setDoneTick(ctx, overview::OrderButton);
    accept();
}

} // namespace rendal
