#pragma once
// What the checklist dialogs (order check, maintenance, plant data, tightness,
// sizing) share on screen: the classification label beside each answer, the
// section verdict on the main window, the required-answer check with its
// message and dropped-down list, the done tick, and one grid layout that puts
// each question, its answer and its classification label on one row.
#include "widgets/FormBase.h"
#include "state/Classification.h"
#include "widgets/Header.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace rendal {

struct AppContext;
class EntrySnapshot;
class Prompt;

// A drop-down list without free typing, nothing chosen.
QComboBox *answerList(const char *name, const QStringList &items);
// A classification label showing its caption before the point is first rated.
QLabel *classificationLabel(const char *name, const QString &caption = UnratedText);

// Writes a label's text and font colour (VCL BGR number).
void showClassification(QLabel *label, const QString &text, int colour);
// Rates one point in one step: stores the slot and writes its label
// ("Keine Mängel" in noDefectColour, or the red defect text).
void rate(Rating &slot, const Rating &value, QLabel *label, const SharedValues &shared, int noDefectColour = 0);
// The section verdict text on an overview label: green "Mängelfrei" or red.
void showVerdict(QLabel *label, int sectionClass);

// One required answer of an "OK" handler: the field, whether it is missing
// (for a list: nothing chosen) and the caller's message.
struct RequiredAnswer {
    RequiredAnswer(QComboBox *list, QString message);
    RequiredAnswer(QWidget *field, bool missing, QString message);
    QWidget *field;
    bool missing;
    QString message;
};
enum class MarkMissing { DropDown, PaintRed };
// Checks the answers in their order; at the first missing one shows its
// message, optionally paints the field red (255; a list until its answer),
// drops a list down with the focus on it (or puts the focus into another
// field) and returns false.
bool answersComplete(Prompt &prompt, std::initializer_list<RequiredAnswer> answers,
                     MarkMissing mark = MarkMissing::DropDown);

// The entry of a table at a list's index. An index outside the table (a list
// without a choice, or one that a damaged project file set) reads as no answer.
template <typename T, std::size_t N>
T entryAt(const T (&table)[N], int index)
{
    return index >= 0 && index < static_cast<int>(N) ? table[index] : T{};
}

// The rows of a checklist, top to bottom: a question with its answer and
// classification label, remark edits under it, section titles between groups.
// Tab order follows the rows.
class ChecklistGrid {
public:
    explicit ChecklistGrid(QWidget *page);

    void addSection(const QString &title);
    // The answer may be a panel of several controls. Returns the caption label
    // (hidden and shown with the answer where needed).
    QLabel *addQuestion(const QString &caption, QWidget *answer, QLabel *classification = nullptr,
                        int classificationRows = 1);
    QLabel *addRemark(const QString &caption, QWidget *edit);
    // Sets the tab order: every answer and remark in row order, then the buttons.
    void finishTabOrder(std::initializer_list<QWidget *> trailing);

    QGridLayout *layout;

private:
    void focusNext(QWidget *w);
    int row_ = 0;
    std::vector<QWidget *> focusOrder_;
};

// A checklist dialog: its OK and Abbrechen buttons, centred on the main
// window, running its FormShow each time it is shown.
class ChecklistForm : public FormBase {
public:
    ChecklistForm(AppContext &ctx, const char *formName, const QString &caption);

    QPushButton *OKButton;
    QPushButton *AbbrechenButton;

    virtual void FormShow() {}
    virtual void OKButtonClick() {}
    // Only closes: what was entered stays, unless the dialog discards its
    // entries on the way out (discardEntriesOnCancel).
    void AbbrechenButtonClick();

    // The bold title of the header panel (null before the dialog is laid out).
    QLabel *headerLabel() const { return headerLabel_; }

    // Puts back the values that a dialog computed from its entries, after its
    // controls are back.
    using ValuesRestorer = std::function<void()>;

protected:
    // For a dialog whose "OK" alone takes the entries: every way out without
    // "OK" (Abbrechen, Escape, the close box) puts its controls back as they
    // were when it was shown, and then what keepValues, called at each
    // showing, returns. Without a list the controls are all of the dialog's
    // edits, lists, check boxes and labels. The Abbrechen hint says so.
    void discardEntriesOnCancel(std::function<ValuesRestorer()> keepValues = {},
                                std::vector<QWidget *> controls = {});
    void done(int result) override;

    // Puts the header panel, the checklist's page and the buttons into the
    // dialog; the tab order runs through the rows, then to the buttons. The
    // dialog is at least 1000 wide, or with a preferred width opens at least as
    // wide as that where the screen has the room and can shrink below it.
    void layOut(const QString &header, QWidget *page, ChecklistGrid &grid, int preferredWidth = 0);
    // The same with a header label that other dialogs write, and no least width;
    // the caller sets the tab order.
    void layOut(QLabel *header, QWidget *page, int preferredWidth = 0);
    void opening() override;
    QSize sizeHint() const override;

private:
    QLabel *headerLabel_ = nullptr;
    int preferredWidth_ = 0;
    struct Discarding {
        std::function<ValuesRestorer()> keepValues;
        std::vector<QWidget *> controls;
    };
    std::optional<Discarding> discarding_;
    struct Kept;
    std::shared_ptr<Kept> kept_;  // from the showing until the dialog is left
};

} // namespace rendal
