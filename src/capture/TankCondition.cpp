/*
 * Builds a tank's condition dialog from its TankConditionKind and keeps the shared ratings and the
 * main window's line in step with it. The first list of each area, and the calibration list where
 * there is one, decide the verdict; a change in them writes flag and step first and then the line.
 * The extra lists record further findings without touching the verdict. OK writes the line itself,
 * runs the same update and closes. The kind is held by reference, so it must outlive the dialog.
 */
#include "capture/TankCondition.h"

#include "context/AppContext.h"
#include "widgets/Overview.h"
#include "capture/ZustandEingabeFreieText.h"
#include "platform/ui/Events.h"
#include "state/ProjectState.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace rendal {

// The order is part of the contract: dialogs take a run of entries from the start, and
// SchlammfangTeil.cpp selects entries 0 and 6 by number. An entry inserted in the middle shifts
// both.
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

// Entry 0 has to stay "Mängelfrei", because hasDefect() tests for index 0 and extraItems() drops
// exactly that entry.
const QStringList &innerWallItems()
{
    static const QStringList items = {
        QStringLiteral("Mängelfrei"),
        QStringLiteral("Beschichtung fehlt, Dichtheit ist nicht nachgewiesen"),
        QStringLiteral("Beschichtung fehlt, Dichtheit ist nachgewiesen"),
        QStringLiteral("Beschichtung schadhaft, Dichtheit ist nicht nachgewiesen"),
        QStringLiteral("Beschichtung schadhaft, Dichtheit ist nachgewiesen"),
        QStringLiteral("Rissbildungen an den Innenwandflächen"),
        QStringLiteral("Undichte Fugenausbildungen"),
        QStringLiteral("Undichte Rohreinbindungen"),
    };
    return items;
}

// With extraItems() these three entries become the two findings plus "Freier Text".
const QStringList &coverItems()
{
    static const QStringList items = {
        QStringLiteral("Mängelfrei"),
        QStringLiteral("Bauwerksabdeckung defekt (Unfallgefahr)"),
        QStringLiteral("Bauwerksabdeckung weist Lüftungsöffnungen auf"),
    };
    return items;
}

QComboBox *conditionList(const char *name, const QStringList &items, bool first)
{
    auto *list = named(new QComboBox, name);
    list->addItems(items);
    // Filling an empty combo box selects its first entry by itself, so an extra list has to be set
    // back to -1 explicitly, and after the items are in.
    list->setCurrentIndex(first ? 0 : -1);
    // Wide enough for the longest built-in finding; own findings appended
    // later do not widen the dialog, the open list shows them in full.
    int longest = 0;
    for (const QString &item : items)
        longest = std::max(longest, static_cast<int>(item.size()));
    // The length is counted in characters, not pixels; the cover list gets 45 from its ventilation
    // entry. The policy below makes the box size itself by this number instead of by its contents.
    list->setMinimumContentsLength(longest);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return list;
}

// Positions move down by one against the first list. For the first seven fittings plus "Trennwand
// undicht" the result has 6 + 1 + 1 = 8 entries: the type plate moves from 6 to 5, and "Freier
// Text" stands at 7.
QStringList extraItems(const QStringList &firstItems, const QStringList &further)
{
    return firstItems.mid(1) + further + QStringList{QStringLiteral("Freier Text")};
}

QToolButton *clearButton(const char *name, QComboBox *list)
{
    auto *button = named(new QToolButton, name);
    button->setIcon(button->style()->standardIcon(QStyle::SP_LineEditClearButton));
    button->setToolTip(QStringLiteral("Eintrag entfernen"));
    button->setAccessibleName(QStringLiteral("Eintrag entfernen"));
    button->setFocusPolicy(Qt::StrongFocus);
    // The list is the connection's context object, so the connection ends with the list and the
    // lambda cannot reach a deleted one. The entries stay in the list; just the choice is cleared.
    QObject::connect(button, &QToolButton::clicked, list, [list] { list->setCurrentIndex(-1); });
    return button;
}

// The row number advances even when a row has no list, so a control beside it keeps its own line.
// Column 0 takes the spare width, which leaves the buttons at their natural size. The grid makes
// the group the parent of the controls, which then live and die with it.
QGroupBox *conditionGroup(const QString &caption, const std::vector<ConditionRow> &rows)
{
    auto *group = new QGroupBox(caption);
    auto *grid = new QGridLayout(group);
    grid->setColumnStretch(0, 1);
    int row = 0;
    for (const ConditionRow &r : rows) {
        if (r.list)
            grid->addWidget(r.list, row, 0);
        if (r.beside)
            grid->addWidget(r.beside, row, 1, Qt::AlignLeft);
        ++row;
    }
    return group;
}

// Links neighbours pairwise: a, b, c becomes a to b, then b to c. An empty or single-entry order
// does nothing. Qt wants both widgets of a pair in the same window, so call this after the layout
// is in place.
void chainTabOrder(const std::vector<QWidget *> &order)
{
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

TankConditionForm::TankConditionForm(AppContext &c, const TankConditionKind &k)
    : ChecklistForm(c, k.formName, QString::fromUtf8(k.caption)), kind(k)
{
    OKButton->setToolTip(QStringLiteral("Eingaben verarbeiten und zurück zum Baulichen Zustand Auswahlmenü"));
    Panel7 = named(new QLabel(QString::fromUtf8(k.header)), "Panel7");

    // A count of 7 keeps entries 0 to 6, up to the type plate; a count beyond the list's end
    // simply yields the whole list.
    const QStringList fittings = fittingsItems().mid(0, k.fittingsCount);
    const QStringList fittingsExtra =
        extraItems(fittings, k.partitionLeak ? QStringList{QStringLiteral("Trennwand undicht")} : QStringList{});
    sfinnenedit1 = conditionList("sfinnenedit1", innerWallItems(), true);
    sfinnenedit2 = conditionList("sfinnenedit2", extraItems(innerWallItems()), false);
    sfinnenedit3 = conditionList("sfinnenedit3", extraItems(innerWallItems()), false);
    sfinnenedit4 = conditionList("sfinnenedit4", extraItems(innerWallItems()), false);
    sfinnenedit5 = conditionList("sfinnenedit5", extraItems(innerWallItems()), false);
    sfeinbauedit1 = conditionList("sfeinbauedit1", fittings, true);
    sfeinbauedit2 = conditionList("sfeinbauedit2", fittingsExtra, false);
    sfeinbauedit3 = conditionList("sfeinbauedit3", fittingsExtra, false);
    sfabdeckedit1 = conditionList("sfabdeckedit1", coverItems(), true);
    sfabdeckedit2 = conditionList("sfabdeckedit2", extraItems(coverItems()), false);
    JvXPToolButton1 = clearButton("JvXPToolButton1", sfinnenedit2);
    JvXPToolButton2 = clearButton("JvXPToolButton2", sfinnenedit3);
    JvXPToolButton3 = clearButton("JvXPToolButton3", sfinnenedit4);
    JvXPToolButton4 = clearButton("JvXPToolButton4", sfinnenedit5);
    JvXPToolButton5 = clearButton("JvXPToolButton5", sfabdeckedit2);
    JvXPToolButton6 = clearButton("JvXPToolButton6", sfeinbauedit2);
    JvXPToolButton7 = clearButton("JvXPToolButton7", sfeinbauedit3);
    sfbemerkedit = named(new QLineEdit, "sfbemerkedit");
    sfbemerkedit->setToolTip(QString::fromUtf8(k.remarkHint));

    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(conditionGroup(QStringLiteral("Zustand der Innenwandfläche bzw. Innenbeschichtung"),
                                     {{sfinnenedit1},
                                      {sfinnenedit2, JvXPToolButton1},
                                      {sfinnenedit3, JvXPToolButton2},
                                      {sfinnenedit4, JvXPToolButton3},
                                      {sfinnenedit5, JvXPToolButton4}}));
    column->addWidget(conditionGroup(QString::fromUtf8(k.fittingsCaption),
                                     {{sfeinbauedit1}, {sfeinbauedit2, JvXPToolButton6}, {sfeinbauedit3, JvXPToolButton7}}));
    // The order is collected piece by piece alongside the layout, because the optional calibration
    // row sits between fittings and cover.
    std::vector<QWidget *> order = {sfinnenedit1, sfinnenedit2, JvXPToolButton1, sfinnenedit3, JvXPToolButton2,
                                    sfinnenedit4, JvXPToolButton3, sfinnenedit5, JvXPToolButton4,
                                    sfeinbauedit1, sfeinbauedit2, JvXPToolButton6, sfeinbauedit3, JvXPToolButton7};
    // Without a calibration dialog ComboBox1 and Button1 stay null, so code using them has to test
    // first, as decidingLists() does.
    if (k.calibrationDialog) {
        ComboBox1 = conditionList("ComboBox1", {QStringLiteral("Mängelfrei"), QStringLiteral("nicht Stimmig")}, true);
        Button1 = named(new QPushButton(QStringLiteral("Tarierungsassistent")), "Button1");
        Button1->setIcon(Button1->style()->standardIcon(QStyle::SP_FileDialogContentsView));
        // In a dialog a push button can otherwise become the one that Enter presses.
        Button1->setAutoDefault(false);
        column->addWidget(conditionGroup(QStringLiteral("Tarierung der selbsttätigen Verschlusseinrichtung"),
                                         {{ComboBox1, Button1}}));
        order.insert(order.end(), {ComboBox1, Button1});
        onPress(Button1, ctx.prompt, [this] { Button1Click(); });
    }
    column->addWidget(conditionGroup(QStringLiteral("Zustand der Abdeckung"),
                                     {{sfabdeckedit1}, {sfabdeckedit2, JvXPToolButton5}}));
    order.insert(order.end(), {sfabdeckedit1, sfabdeckedit2, JvXPToolButton5});
    auto *remark = new QHBoxLayout;
    auto *remarkLabel = new QLabel(QStringLiteral("Bemerkungen:"));
    remarkLabel->setBuddy(sfbemerkedit);
    remark->addWidget(remarkLabel);
    remark->addWidget(sfbemerkedit, 1);
    column->addLayout(remark);
    order.insert(order.end(), {sfbemerkedit, OKButton, AbbrechenButton});
    layOut(Panel7, page);
    chainTabOrder(order);

    // The order in the braces is the numbering. A start of 1 gives sfinnenedit2 to sfinnenedit5
    // the numbers 1 to 4, the fittings lists 5 and 6 and the cover list 7. Two dialogs must
    // therefore start at least seven apart to share no number, and reordering the lists changes
    // which number each one gets.
    int number = k.firstFreeTextList;
    for (QComboBox *list : {sfinnenedit2, sfinnenedit3, sfinnenedit4, sfinnenedit5, sfeinbauedit2, sfeinbauedit3,
                            sfabdeckedit2})
        connectFreeTextList(ctx, list, number++);
    // Connected last, so that the starting choices made above do not write flags, steps or the
    // line. The update also calls the virtual texts, which would not reach a derived class's
    // version during this constructor.
    for (QComboBox *list : decidingLists())
        connect(list, &QComboBox::currentIndexChanged, this, [this] { updateTankCondition(); });
}

std::vector<QComboBox *> TankConditionForm::decidingLists() const
{
    std::vector<QComboBox *> lists = {sfinnenedit1, sfeinbauedit1, sfabdeckedit1};
    if (ComboBox1)
        lists.push_back(ComboBox1);
    return lists;
}

// Any index but 0 counts, so a deciding list with no choice (-1) is a defect too. The deciding
// lists start at 0 and have no clear button that would empty them.
bool TankConditionForm::hasDefect() const
{
    const auto lists = decidingLists();
    return std::any_of(lists.begin(), lists.end(), [](QComboBox *l) { return l->currentIndex() != 0; });
}

QString TankConditionForm::soundText() const { return QString::fromUtf8(kind.soundText); }
QString TankConditionForm::defectText() const { return QString::fromUtf8(kind.defectText); }

// Flag and step are written as a pair in the tank's own slot: a defect in the sludge trap sets
// entry 2 of the flags to 1 and entry 2 of the steps to 2, and a sound tank sets both to 0.
void TankConditionForm::followLists()
{
    const bool defect = hasDefect();
    ctx.shared.ratings.tankConditionFlags[kind.tank] = defect ? 1 : 0;
    ctx.shared.ratings.tankConditionSteps[kind.tank] = defect ? 2 : 0;
}

void TankConditionForm::updateTankCondition()
{
    // Comes before the early return, so the ratings are right even without a main window or while
    // a project loads.
    followLists();
    // An open shows the line as the project file holds it: its text was
    // written for the arrangement of the moment it was confirmed.
    if (!ctx.forms.overview || ctx.shared.project.loading)
        return;
    const bool defect = hasDefect();
    QLabel *line = ctx.forms.overview->overviewLabel(kind.overviewLabel);
    // Example: the line shows its start caption and a list goes from 0 to 1, so the line turns
    // red. Back at 0 the text is no longer the start caption, and the line turns green instead of
    // returning to it.
    if (defect)
        showClassification(line, defectText(), vcl::clRed);
    else if (line->text() != QString::fromUtf8(kind.startCaption))
        showClassification(line, soundText(), vcl::clGreen);
}

void TankConditionForm::OKButtonClick()
{
    const bool defect = hasDefect();
    // The line is written here directly because updateTankCondition() leaves a start caption alone
    // while the tank is sound. OK is the confirmation that replaces it, and from then on the line
    // follows the lists in both directions.
    if (ctx.forms.overview)
        showClassification(ctx.forms.overview->overviewLabel(kind.overviewLabel), defect ? defectText() : soundText(),
                           defect ? vcl::clRed : vcl::clGreen);
    updateTankCondition();
    close();
}

// The function pointer is called without a test, so this may run only for a kind that has one; the
// constructor connects the button in that case alone. If the call itself yields no dialog, nothing
// opens.
void TankConditionForm::Button1Click()
{
    if (FormBase *dialog = kind.calibrationDialog(ctx.forms))
        dialog->showModalForm();
}

} // namespace rendal
