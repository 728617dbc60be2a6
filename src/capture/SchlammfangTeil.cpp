/*
 * Builds the part dialog of one sludge trap and holds the functions that look across all traps in
 * use. The trap number picks the elevation dialog, the name edit and the way a missed question is
 * shown. OK checks the answers, converts the volumes of the counted traps and then stores their
 * sum in the shared sizing values. The type-plate answers feed one finding list in the sludge-trap
 * condition dialog, on a new answer as well as after a change of the count. Count and sibling
 * dialogs are read through ctx.forms at the moment of use, so those forms must exist by then.
 */
#include "capture/SchlammfangTeil.h"

#include "context/AppContext.h"
#include "calc/UeberhoehungSF.h"
#include "calc/UeberhoehungSF2.h"
#include "calc/UeberhoehungSF3.h"
#include "calc/UeberhoehungSF4.h"
#include "capture/Schlammfang.h"
#include "capture/Schlammfang2.h"
#include "capture/Schlammfang3.h"
#include "capture/Schlammfang4.h"
#include "capture/SchlammfangMenge.h"
#include "capture/ZustandSF.h"
#include "platform/ui/Events.h"
#include "widgets/Controls.h"
#include "platform/Formats.h"
#include "state/SizingValues.h"

#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>

namespace rendal {
namespace {

// Both numbers are positions in fittingsItems() of TankCondition.cpp; an entry inserted before
// position 6 there would make these functions select the wrong finding.
constexpr int TypePlateFine = 0;     // "Mängelfrei"
constexpr int TypePlateMissing = 6;  // "Typenschild fehlt/nicht lesbar"

// "Ja", "Nein", and the elevation check's third answer, which the inspector
// cannot pick himself.
QComboBox *elevationAnswer(const char *name)
{
    QComboBox *list = answerList(name, {QStringLiteral("Ja"), QStringLiteral("Nein")});
    list->addItem(QStringLiteral("nicht erforderlich (Warnanlage vorhanden)"));
    // Disabling the item blocks a choice by hand, while setCurrentIndex(2) from code still works.
    if (auto *model = qobject_cast<QStandardItemModel *>(list->model()))
        model->item(2)->setEnabled(false);
    return list;
}

// The type-plate answers of the traps in use and of the trap just answered.
struct TypePlates {
    bool anyNo = false;
    bool anyYes = false;
};

// An unanswered list (index -1) sets neither flag. Answers "Ja", "Nein" and none give anyYes and
// anyNo both true, so the caller decides which one wins.
TypePlates typePlates(AppContext &ctx, const TSchlammfangTeilForm *answered)
{
    TypePlates plates;
    const auto note = [&](const TSchlammfangTeilForm *f) {
        const int answer = f->TypenschildRadioGroup->currentIndex();
        plates.anyNo |= answer == 1;
        plates.anyYes |= answer == 0;
    };
    for (int k = 1; k <= sludgeTrapCount(ctx); ++k)
        note(sludgeTrap(ctx, k));
    // The answered trap may already be counted above or lie beyond the count; noting it twice
    // changes nothing, as the flags are only ever switched on.
    if (answered)
        note(answered);
    return plates;
}

} // namespace

TSchlammfangTeilForm::TSchlammfangTeilForm(AppContext &c, int k, const char *formName, const QString &caption,
                                           const QString &header)
    : ChecklistForm(c, formName, caption), TankPartFields(c.prompt), trap(k)
{
    BaujahrEdit = lineEdit("BaujahrEdit");
    LiterEdit = typingCombo("LiterEdit", sludgeVolumeItems(), 0);
    ÜberhöhungZulaufRadiGroup = elevationAnswer("ÜberhöhungZulaufRadiGroup");
    ÜberhöhungAblaufRadioGroup = elevationAnswer("ÜberhöhungAblaufRadioGroup");
    Button1 = toolButton("Button1", QStringLiteral("Überhöhung berechnen"));

    auto *page = new QWidget;
    ChecklistGrid grid(page);
    // The volume row goes in as a callback, so addProductRows decides where it lands among its own
    // rows.
    addProductRows(grid, BaujahrEdit, [&] { grid.addQuestion(QStringLiteral("Inhalt in Liter"), LiterEdit); });
    addInstallationRows(grid, QStringLiteral("Einbau"));
    grid.addQuestion(QStringLiteral("Überhöhung Zulauf:"), ÜberhöhungZulaufRadiGroup);
    grid.addQuestion(QStringLiteral("Überhöhung Ablauf:"), ÜberhöhungAblaufRadioGroup);
    addRemarksRow(grid);
    grid.addRemark(QString(), rowPanel({Button1}));
    layOut(header, page, grid);
    setMinimumWidth(640);
    // The header's title is the label the count dialog renames.
    Panel2 = named(headerLabel(), "Panel2");

    Prompt &p = ctx.prompt;
    // The handler reads the count dialog and the other part dialogs, so it is connected last,
    // after this dialog's own controls are complete.
    onSelect(TypenschildRadioGroup, p, [this] { TypenschildRadioGroupChange(); });
    onPress(Button1, p, [this] { Button1Click(); });
}

// The trap number is used unchecked: trap 3 reads entry 2, and a number outside 1 to 4 would read
// beyond the table.
FormBase *TSchlammfangTeilForm::elevationDialog() const
{
    FormBase *const dialogs[] = {ctx.forms.UeberhoehungSFForm, ctx.forms.UeberhoehungSF2Form,
                                 ctx.forms.UeberhoehungSF3Form, ctx.forms.UeberhoehungSF4Form};
    return dialogs[trap - 1];
}

// Passing this dialog along makes its answer count even if the trap lies beyond the present count.
void TSchlammfangTeilForm::TypenschildRadioGroupChange()
{
    applyTypePlateFinding(ctx, this);
}

void TSchlammfangTeilForm::Button1Click()
{
    showElevationDialog(ctx, elevationDialog());
}

void TSchlammfangTeilForm::OKButtonClick()
{
    if (LiterEdit->currentText().trimmed().isEmpty()) {
        ctx.prompt.showMessage(QStringLiteral("Bitte ergänzen Sie das Schlammfangvolumen der Anlage"));
        focusAfterMessage(LiterEdit);
        return;
    }
    const QString missed = QStringLiteral("Sie haben einen Punkt übersehen: ");
    const struct {
        QComboBox *list;
        QString topic;
        bool dropDown;  // only the first trap's dialog opens the list
    } questions[] = {
        {EinbauortRadioGroup, QStringLiteral("Einbauort...!"), false},
        {TypenschildRadioGroup, QStringLiteral("Typenschild...!"), trap == 1},
        {ÜberhöhungZulaufRadiGroup, QStringLiteral("Überhöhung Zulauf...!"), trap == 1},
        {ÜberhöhungAblaufRadioGroup, QStringLiteral("Überhöhung Ablauf...!"), trap == 1},
    };
    // Index -1 means unanswered. The first gap ends the attempt, so the inspector gets one message
    // per press, in table order.
    for (const auto &q : questions) {
        if (q.list->currentIndex() >= 0)
            continue;
        markUnanswered(q.list);
        ctx.prompt.showMessage(missed + q.topic);
        if (q.dropDown)
            dropAfterMessage(q.list);
        else
            focusAfterMessage(q.list);
        return;
    }
    // Every volume in use is converted before anything is stored: a wrong
    // number leaves the installed volume and the done mark as they were.
    fmt::toFloat(LiterEdit->currentText());
    // Another trap in use whose volume is no number (left with "Abbrechen"):
    // named first, so the inspector knows which dialog to correct.
    for (int k = 1; k <= sludgeTrapCount(ctx); ++k) {
        double ignored = 0;
        if (k != trap && !fmt::tryToFloat(sludgeTrap(ctx, k)->LiterEdit->currentText(), ignored)) {
            ctx.prompt.showMessage(QStringLiteral("Das Schlammfangvolumen von „%1“ ist keine gültige Zahl.")
                                       .arg(ctx.forms.WievielSFForm->nameEdit(k)->text()));
            break;
        }
    }
    // If the loop above has named a trap, this sum meets the same text and raises the conversion
    // error. That leaves the method here, with nothing stored and the dialog still open.
    const double volume = sludgeVolumeInUse(ctx);
    ctx.shared.sizing.installedSludgeVolume = volume;
    ctx.forms.WievielSFForm->nameEdit(trap)->setRightImage(TWievielSFForm::DoneImage);
    accept();
}

// With no entry chosen the index is -1 and the count 0, so loops over the traps in use do nothing.
int sludgeTrapCount(AppContext &ctx)
{
    return ctx.forms.WievielSFForm->ComboBox1->currentIndex() + 1;
}

TSchlammfangTeilForm *sludgeTrap(AppContext &ctx, int trap)
{
    TSchlammfangTeilForm *const traps[] = {ctx.forms.SFForm, ctx.forms.SF2Form, ctx.forms.SF3Form, ctx.forms.SF4Form};
    return traps[trap - 1];
}

// Two traps with "1000" and "2500" give 3500. A trap beyond the count adds nothing, whatever its
// edit holds.
double sludgeVolumeInUse(AppContext &ctx)
{
    double sum = 0;
    for (int k = 1; k <= sludgeTrapCount(ctx); ++k)
        sum += fmt::toFloat(sludgeTrap(ctx, k)->LiterEdit->currentText());
    return sum;
}

// The answered dialog must not be null here. One "Nein" outweighs every "Ja": trap 1 "Nein" and
// trap 2 "Ja" still give the missing type plate. If the answer is neither and no trap says "Nein",
// the finding stays as it is.
void applyTypePlateFinding(AppContext &ctx, const TSchlammfangTeilForm *answered)
{
    QComboBox *finding = ctx.forms.BaulicherZustandSF->sfeinbauedit1;
    const TypePlates plates = typePlates(ctx, answered);
    if (plates.anyNo)
        finding->setCurrentIndex(TypePlateMissing);
    else if (answered->TypenschildRadioGroup->currentIndex() == 0)
        finding->setCurrentIndex(TypePlateFine);
}

// Example: trap 1 has "Ja", trap 2 "Nein", and the count drops from 2 to 1. Trap 2 is no longer
// asked, so the finding moves from 6 to 0. If no trap in use is answered, it stays unchanged.
void reapplyTypePlateFinding(AppContext &ctx)
{
    QComboBox *finding = ctx.forms.BaulicherZustandSF->sfeinbauedit1;
    const int current = finding->currentIndex();
    if (current != TypePlateFine && current != TypePlateMissing)
        return;
    const TypePlates plates = typePlates(ctx, nullptr);
    if (plates.anyNo)
        finding->setCurrentIndex(TypePlateMissing);
    else if (plates.anyYes)
        finding->setCurrentIndex(TypePlateFine);
}

} // namespace rendal
