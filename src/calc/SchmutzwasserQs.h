#pragma once
// The maximum wastewater flow Qs: taps (Qs1), vehicle washing plants or a
// measured flow (Qs2), high-pressure cleaners (Qs3).
#include "calc/SizingControls.h"
#include "widgets/Checklist.h"
#include "widgets/EntrySnapshot.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace rendal {

class TSchmutzwasserForm : public ChecklistForm {
public:
    explicit TSchmutzwasserForm(AppContext &ctx);

    QLineEdit *Edit1, *Edit2, *Edit3;  // taps DN 15, DN 20, DN 25
    QLineEdit *Edit7;                  // supply pressure, bar
    QLabel *Label4, *Label5, *Label6, *Label7, *Label21;
    QLineEdit *Edit4;  // vehicle washing plants
    QLineEdit *Edit5;  // measured flow, whole l/s
    QLabel *Label11, *Label12, *Label13;
    QLineEdit *Edit6;  // high-pressure cleaners
    QCheckBox *CheckBox1;  // cleaner combined with an automatic car wash
    QLabel *Label14, *Label15, *Label16;

    // Qs1 at every change while the taps fit the table.
    void Edit1Change();
    // Qs1 from the taps and the pressure; false where they give none. While
    // the taps are more than the table's positions the lines say so instead
    // of a flow; with nameTheLimit the limit is named and, once confirmed,
    // the counts go back to the last ones the table took. A pressure not
    // above 0 is named with nameTheLimit, else left for the field's exit or "OK".
    bool computeTaps(bool nameTheLimit);
    void Edit4Change();
    void Edit6Change();
    // The cleaner count follows the plant data on every showing.
    void FormShow() override;
    // Qs and the hub's lines; shows nothing. At an open, counts beyond the
    // table stay as the project holds them, with no flow of them.
    void OKButtonClick() override;
    // Whether the inspector has entered anything here since the start.
    bool entered() const { return startEntries_.changed(sameNumber); }

private:
    // The tap lines name the table's limit in place of a flow.
    void showTapsBeyondTable();
    // The tap counts (DN 15, DN 20, DN 25) the table last took: as the dialog
    // opened, or as confirmed since by leaving a field or "OK".
    std::array<QString, 3> takenCounts_{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    // Those counts are a project file's beyond the table (taken at its open):
    // nothing the table took, so a refused count is not set back to them.
    bool takenFromFileBeyondTable_ = false;
    EntrySnapshot startEntries_;
};

} // namespace rendal
