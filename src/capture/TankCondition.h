#pragma once
// The one design of the four tank condition dialogs (class I separator or
// compact system, class II separator, sludge trap, other treatment system),
// and the condition lists they share with the condition hub.
//
// Each area of a tank has a first list, whose entry 0 "Mängelfrei" alone
// decides between defect and no defect, and extra lists that name further
// findings and end with "Freier Text" (own findings, appended after it).
#include "widgets/Checklist.h"

#include <QStringList>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace rendal {

struct Forms;

// Tank order of the tank condition flags and deadline steps.
enum ConditionTank { TankClassI = 0, TankClassII = 1, TankSludgeTrap = 2, TankOther = 3 };

// What tells the four dialogs apart.
struct TankConditionKind {
    const char *formName;
    const char *caption;
    const char *header;           // initial text of Panel7
    const char *fittingsCaption;
    int fittingsCount;            // the first fittings list: fittingsItems() 0 .. count - 1
    bool partitionLeak;           // extra fittings lists add "Trennwand undicht"
    FormBase *(*calibrationDialog)(Forms &);  // float calibration; nullptr: the tank has no float
    const char *remarkHint;
    int overviewLabel;            // the main window's line: Label<n>
    const char *startCaption;     // the line's text before anything wrote it
    const char *soundText;
    const char *defectText;
    ConditionTank tank;
    int firstFreeTextList;        // free-text list number of sfinnenedit2 (1 .. 22)
};

class TankConditionForm : public ChecklistForm {
public:
    TankConditionForm(AppContext &ctx, const TankConditionKind &kind);

    const TankConditionKind &kind;

    QLabel *Panel7;  // header
    QComboBox *sfinnenedit1, *sfinnenedit2, *sfinnenedit3, *sfinnenedit4, *sfinnenedit5;
    QComboBox *sfeinbauedit1, *sfeinbauedit2, *sfeinbauedit3;
    QComboBox *sfabdeckedit1, *sfabdeckedit2;
    QComboBox *ComboBox1 = nullptr;   // float calibration (separators only)
    QPushButton *Button1 = nullptr;   // "Tarierungsassistent" (separators only)
    // Clear buttons: 1..4 sfinnenedit2..5, 5 sfabdeckedit2, 6 and 7 sfeinbauedit2, 3.
    QToolButton *JvXPToolButton1, *JvXPToolButton2, *JvXPToolButton3, *JvXPToolButton4;
    QToolButton *JvXPToolButton5, *JvXPToolButton6, *JvXPToolButton7;
    QLineEdit *sfbemerkedit;

    // The lists whose entry decides defect or no defect.
    std::vector<QComboBox *> decidingLists() const;
    bool hasDefect() const;

    // The verdict on the main window, the flag and the deadline step; closes.
    void OKButtonClick() override;
    void Button1Click();

    // The tank condition flag and deadline step, and with them the main
    // window's line, follow the deciding lists at every change, whoever makes
    // it (a nameplate answer, the calibration, an elevation check, a list left
    // behind by "Abbrechen"): the line, the deadline proposal and the report's
    // defect boxes always tell the same. A line still at its start caption
    // stays so while the tank is sound, so that a tank the plant lacks is not
    // declared "Mängelfrei". A writer that sets the lists with their signals
    // blocked calls it itself. While a project is opened only the flag and
    // the step follow; the line keeps the text the project file holds.
    void updateTankCondition();
    // The tank condition flag and deadline step from the deciding lists.
    void followLists();

protected:
    // The texts of the main window's line without and with defect.
    virtual QString soundText() const;
    virtual QString defectText() const;
};

// The condition lists: a first list starts at "Mängelfrei", an extra list
// with no entry chosen; both are wide enough for their longest entry.
QComboBox *conditionList(const char *name, const QStringList &items, bool first);
// The extra list's built-in entries: the first list's findings without
// "Mängelfrei", any further ones, then "Freier Text".
QStringList extraItems(const QStringList &firstItems, const QStringList &further = {});
// A clear button beside an extra list: sets it to no entry and runs nothing else.
QToolButton *clearButton(const char *name, QComboBox *list);

// One area of a condition dialog: its first list on top (may be null), each
// extra list with its clear button beside it, optional further controls
// beside the first list.
struct ConditionRow {
    QComboBox *list;
    QWidget *beside = nullptr;
};
QGroupBox *conditionGroup(const QString &caption, const std::vector<ConditionRow> &rows);
// Tab and Shift+Tab walk the controls in this order.
void chainTabOrder(const std::vector<QWidget *> &order);

// Inner-wall, fittings and cover findings, entry 0 "Mängelfrei". The class II
// dialog offers the fittings up to the warning sensor, the sludge-trap dialog
// up to the type plate.
const QStringList &innerWallItems();
const QStringList &fittingsItems();
const QStringList &coverItems();

} // namespace rendal
