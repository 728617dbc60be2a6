/*
 * Carries the common behaviour of the checklist dialogs: rated labels, the check for required
 * answers, the row grid and the base form. A dialog fills a ChecklistGrid row by row and then
 * calls layOut, which puts header, scrolling page and buttons together and links the tab order the
 * grid has collected. When it is shown, opening() first keeps the entries, if the dialog asked for
 * that, and then runs FormShow. Leaving goes through done(), which puts the kept entries back on a
 * rejection and drops them otherwise.
 */
#include "widgets/Checklist.h"

#include "context/AppContext.h"
#include "widgets/Controls.h"
#include "widgets/EntrySnapshot.h"
#include "widgets/FormBase.h"
#include "platform/ui/Events.h"
#include "platform/Prompt.h"
#include "widgets/Header.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>
#include <utility>

namespace rendal {

QComboBox *answerList(const char *name, const QStringList &items)
{
    auto *list = named(new QComboBox, name);
    list->addItems(items);
    // Has to follow addItems, since filling an empty list selects its first item. RequiredAnswer
    // takes an index below 0 as missing, so a preselected item would pass as an answer.
    list->setCurrentIndex(-1);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

QLabel *classificationLabel(const char *name, const QString &caption)
{
    auto *label = named(new QLabel(caption), name);
    label->setWordWrap(true);
    label->setMinimumWidth(250);
    return label;
}

void showClassification(QLabel *label, const QString &text, int colour)
{
    label->setText(text);
    setTextColor(label, colour);
}

// Slot and label are written from the same value, so the screen and the stored rating agree after
// the call.
void rate(Rating &slot, const Rating &value, QLabel *label, const SharedValues &shared, int noDefectColour)
{
    slot = value;
    showClassification(label, ratingText(value, shared), ratingColour(value, noDefectColour));
}

void showVerdict(QLabel *label, int sectionClass)
{
    showClassification(label, verdictText(sectionClass), verdictColour(sectionClass));
}

// The choice is read once, here. Build the object inside the "OK" handler, because a later choice
// does not change it.
RequiredAnswer::RequiredAnswer(QComboBox *list, QString text)
    : field(list), missing(list->currentIndex() < 0), message(std::move(text))
{
}

RequiredAnswer::RequiredAnswer(QWidget *f, bool m, QString text) : field(f), missing(m), message(std::move(text))
{
}

bool answersComplete(Prompt &prompt, std::initializer_list<RequiredAnswer> answers, MarkMissing mark)
{
    // Only the first gap is reported per call, so the order of the answers decides which message
    // the user sees first. An empty list counts as complete.
    for (const RequiredAnswer &a : answers) {
        if (!a.missing)
            continue;
        prompt.showMessage(a.message);
        // Null for a field that is not a drop-down list; this decides below how the field is
        // marked and focused.
        auto *list = qobject_cast<QComboBox *>(a.field);
        if (mark == MarkMissing::PaintRed) {
            if (list)
                markUnanswered(list);
            else
                setBackground(a.field, vcl::clRed);
        }
        if (list)
            dropAfterMessage(list);
        else
            focusAfterMessage(a.field);
        return false;
    }
    return true;
}

// The layout installs itself on the page and belongs to it, so the page must not have a layout
// yet. Question, answer and classification share the width 3 to 2 to 2.
ChecklistGrid::ChecklistGrid(QWidget *page) : layout(new QGridLayout(page))
{
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    layout->setColumnStretch(2, 2);
    layout->setHorizontalSpacing(12);
}

void ChecklistGrid::addSection(const QString &title)
{
    auto *label = boldCaption(title);
    // A later section first uses up one row as a gap: with row_ at 5, row 5 becomes 8 pixels high
    // and the title goes into row 6.
    if (row_ > 0)
        layout->setRowMinimumHeight(row_++, 8);
    layout->addWidget(label, row_++, 0, 1, 3);
}

QLabel *ChecklistGrid::addQuestion(const QString &caption, QWidget *answer, QLabel *classification,
                                   int classificationRows)
{
    auto *label = new QLabel(caption);
    label->setWordWrap(true);
    label->setBuddy(answer);
    layout->addWidget(label, row_, 0);
    layout->addWidget(answer, row_, 1, Qt::AlignVCenter);
    // A label may span several questions: placed in row 4 with 3 rows, it covers rows 4 to 6. row_
    // still advances by one, so the next two questions must come without a label of their own.
    if (classification)
        layout->addWidget(classification, row_, 2, classificationRows, 1);
    ++row_;
    focusNext(answer);
    return label;
}

QLabel *ChecklistGrid::addRemark(const QString &caption, QWidget *edit)
{
    auto *label = new QLabel(caption);
    label->setBuddy(edit);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(label, row_, 0);
    layout->addWidget(edit, row_, 1, 1, 2);
    ++row_;
    focusNext(edit);
    return label;
}

// A control that takes the focus is recorded itself; anything else is searched for such controls
// level by level. A panel must therefore hold its controls before its row is added, or they are
// left out of the tab order.
void ChecklistGrid::focusNext(QWidget *w)
{
    if (w->focusPolicy() != Qt::NoFocus) {
        focusOrder_.push_back(w);
        return;
    }
    // A panel of several controls (e.g. check boxes): its controls in their order.
    for (QWidget *child : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        focusNext(child);
}

void ChecklistGrid::finishTabOrder(std::initializer_list<QWidget *> trailing)
{
    std::vector<QWidget *> order = focusOrder_;
    order.insert(order.end(), trailing.begin(), trailing.end());
    // Links neighbours pairwise from the front: A, B, C becomes A to B, then B to C.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

ChecklistForm::ChecklistForm(AppContext &c, const char *formName, const QString &caption)
    : FormBase(c, formName, caption)
{
    // Both buttons have no parent until layOut puts them into the dialog.
    OKButton = named(new QPushButton(QStringLiteral("OK")), "OKButton");
    OKButton->setToolTip(QStringLiteral("Eingaben verarbeiten und zurück zum Hauptmenü"));
    AbbrechenButton = named(new QPushButton(QStringLiteral("Abbrechen")), "AbbrechenButton");
    AbbrechenButton->setToolTip(
        QStringLiteral("Klicken Sie zum Abbrechen. Die bereits getätigten Eingaben bleiben erhalten."));
    OKButton->setDefault(true);  // Return in a field takes the entries, as "OK" does
    // The call is virtual and reaches the derived dialog's handler; the base version does nothing,
    // so closing after "OK" is up to that handler.
    onPress(OKButton, ctx.prompt, [this] { OKButtonClick(); });
    onPress(AbbrechenButton, ctx.prompt, [this] { AbbrechenButtonClick(); });
}

void ChecklistForm::AbbrechenButtonClick()
{
    // Closing a visible dialog ends in done(Rejected), the same way out as Escape, so the entries
    // are put back in one place.
    close();
}

struct ChecklistForm::Kept {
    EntrySnapshot controls;
    ValuesRestorer values;
};

// Takes effect from the next showing, because opening() does the keeping. Without this call
// Abbrechen leaves the entries as they are.
void ChecklistForm::discardEntriesOnCancel(std::function<ValuesRestorer()> keepValues, std::vector<QWidget *> controls)
{
    discarding_ = Discarding{std::move(keepValues), std::move(controls)};
    AbbrechenButton->setToolTip(QStringLiteral("Klicken Sie zum Abbrechen. Die getätigten Eingaben werden verworfen."));
}

void ChecklistForm::done(int result)
{
    // Kept entries serve one way out: a dialog hidden after it was left
    // must not put them back a second time.
    const std::shared_ptr<Kept> kept = std::exchange(kept_, nullptr);
    if (kept && result == Rejected) {
        // Controls first, values second: handlers that react to the restored controls could
        // otherwise overwrite the restored values.
        kept->controls.restore();
        if (kept->values)
            kept->values();
    }
    FormBase::done(result);
}

void ChecklistForm::layOut(const QString &header, QWidget *page, ChecklistGrid &grid, int preferredWidth)
{
    layOut(new QLabel(header), page, preferredWidth);
    if (preferredWidth == 0)
        setMinimumWidth(1000);
    // Comes after the page and the buttons are in the dialog, because setTabOrder only links
    // widgets of the same window.
    grid.finishTabOrder({OKButton, AbbrechenButton});
}

void ChecklistForm::layOut(QLabel *header, QWidget *page, int preferredWidth)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(AbbrechenButton);

    auto *main = new QVBoxLayout(this);
    headerLabel_ = header;
    main->addWidget(headerPanel(headerLabel_));
    auto *body = new ScrollBody(page);
    main->addWidget(body, 1);
    main->addLayout(buttons);
    preferredWidth_ = preferredWidth;
    // The rows scroll where the dialog would not fit a laptop screen; header and buttons stay.
    const int rest = main->totalSizeHint().height() - body->sizeHint().height();
    body->setMaximumHintHeight(LaptopWorkArea.height() - WindowFrameAllowance.height() - rest);
}

QSize ChecklistForm::sizeHint() const
{
    // Raises the width only: 1200 preferred against a hint of 900 gives 1200, while 0 changes
    // nothing. As a hint it does not stop the user from making the dialog narrower.
    return FormBase::sizeHint().expandedTo(QSize(preferredWidth_, 0));
}

void ChecklistForm::opening()
{
    // Taken afresh at each showing, so a cancel returns to the state at this showing, not to that
    // of an earlier one. An empty control list is resolved here, which includes controls created
    // since the constructor ran.
    if (discarding_) {
        // Before the show handler, which may itself change entries: leaving
        // without "OK" takes those back too.
        kept_ = std::make_shared<Kept>(Kept{
            EntrySnapshot(discarding_->controls.empty() ? entryControls(this) : discarding_->controls),
            discarding_->keepValues ? discarding_->keepValues() : ValuesRestorer{}});
    }
    runHandler(ctx.prompt, [this] { FormShow(); });
}

} // namespace rendal
