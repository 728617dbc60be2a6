/*
 * Lets the user choose how many sludge traps there are, name them and open their data dialogs. The
 * count enables name fields here and the matching buttons in the structural selection dialog; a
 * changed name is passed on at once to the dialogs that display it. Those dialogs are reached
 * through ctx.forms and sludgeTrap, so they must exist before a handler runs. The installed sludge
 * volume in the shared sizing values is renewed when the count changes and again on "Fertig".
 */
#include "capture/SchlammfangMenge.h"

#include "context/AppContext.h"
#include "capture/SchlammfangTeil.h"
#include "platform/ui/Events.h"
#include "platform/Formats.h"
#include "structure/BautechnSF.h"
#include "structure/BautechnSF2.h"
#include "structure/BautechnSF3.h"
#include "structure/BautechnSF4.h"
#include "structure/BautechnSFAuswahl.h"
#include "structure/BautechnikForm.h"
#include "state/SizingValues.h"
#include "widgets/Header.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace rendal {
namespace {

// The right buttons' pictures: an arrow (normal, hot, disabled) and a tick.
QPixmap rightButtonPicture(int index)
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined content; the transparent ground lets the button show through
    // around the picture.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (index == TWievielSFForm::DoneImage) {
        p.setPen(QPen(QColor(0, 140, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        return pixmap;
    }
    // An index that is neither the hot nor the disabled arrow gives the normal arrow.
    const QColor colour = index == TWievielSFForm::HotArrowImage        ? QColor(40, 120, 230)
                          : index == TWievielSFForm::DisabledArrowImage ? QColor(170, 170, 170)
                                                                        : QColor(30, 80, 160);
    QPainterPath arrow;
    arrow.moveTo(4, 3);
    arrow.lineTo(12, 8);
    arrow.lineTo(4, 13);
    arrow.closeSubpath();
    p.fillPath(arrow, colour);
    return pixmap;
}

// Trap k's button in the sludge-trap selection and its structural dialog.
QPushButton *selectionButton(AppContext &ctx, int trap)
{
    TBautechnikSFAuswahl *selection = ctx.forms.BautechnikSFAuswahl;
    QPushButton *const buttons[] = {selection->Button1, selection->Button2, selection->Button3, selection->Button4};
    // The trap number runs from 1 to 4 and is not checked; the same holds for structuralDialog and
    // nameEdit.
    return buttons[trap - 1];
}

TBautechnikForm *structuralDialog(AppContext &ctx, int trap)
{
    TBautechnikForm *const dialogs[] = {ctx.forms.BautechnikSF, ctx.forms.BautechnikSF2, ctx.forms.BautechnikSF3,
                                        ctx.forms.BautechnikSF4};
    return dialogs[trap - 1];
}

constexpr const char *NameHint = "Bitte klicken Sie auf den Pfeil für die Eingabemaske des Schlammfangs";

} // namespace

ButtonedEdit::ButtonedEdit(const QString &text) : QLineEdit(text)
{
    // The button is a child of the edit, so it is owned by it and is disabled together with it.
    RightButton = new QToolButton(this);
    RightButton->setAutoRaise(true);
    RightButton->setCursor(Qt::ArrowCursor);
    // Makes the button reachable by Tab as well as by click, which the dialog's tab order needs.
    RightButton->setFocusPolicy(Qt::StrongFocus);
    RightButton->setToolTip(QString::fromUtf8(NameHint));
    setToolTip(QString::fromUtf8(NameHint));
    setRightImage(TWievielSFForm::ArrowImage);
    // Keeps the text from running underneath the button, which lies over the right end of the
    // field.
    setTextMargins(0, 0, RightButton->sizeHint().width(), 0);
}

void ButtonedEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    // The button leaves 2 pixels free above, below and at the right. In a field 200 wide, a button
    // 20 wide starts at x = 178.
    const QSize size(RightButton->sizeHint().width(), height() - 4);
    RightButton->setGeometry(QRect(QPoint(width() - size.width() - 2, 2), size));
}

// The given picture is the normal state alone: a tick turns into the hot arrow under the mouse and
// into the grey arrow when the field is disabled.
void ButtonedEdit::setRightImage(int index)
{
    rightImage_ = index;
    QIcon icon;
    icon.addPixmap(rightButtonPicture(index), QIcon::Normal);
    icon.addPixmap(rightButtonPicture(TWievielSFForm::HotArrowImage), QIcon::Active);
    icon.addPixmap(rightButtonPicture(TWievielSFForm::DisabledArrowImage), QIcon::Disabled);
    RightButton->setIcon(icon);
}

TWievielSFForm::TWievielSFForm(AppContext &c)
    : FormBase(c, "WievielSFForm", QStringLiteral("Anzahl Schlammfänge"))
{
    Panel1 = named(new QLabel(QStringLiteral("Anzahl Schlammfänge"), this), "Panel1");
    ComboBox1 = named(new QComboBox, "ComboBox1");
    ComboBox1->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    ComboBox1->setCurrentIndex(0);
    ButtonedEdit1 = named(new ButtonedEdit(QStringLiteral("Schlammfang 1")), "ButtonedEdit1");
    ButtonedEdit2 = named(new ButtonedEdit(QStringLiteral("Schlammfang 2")), "ButtonedEdit2");
    ButtonedEdit3 = named(new ButtonedEdit(QStringLiteral("Schlammfang 3")), "ButtonedEdit3");
    ButtonedEdit4 = named(new ButtonedEdit(QStringLiteral("Schlammfang 4")), "ButtonedEdit4");
    // Matches the starting count of 1; ComboBox1Change repeats this rule for later counts.
    for (ButtonedEdit *e : {ButtonedEdit2, ButtonedEdit3, ButtonedEdit4})
        e->setEnabled(false);
    AbbrechenButton = named(new QPushButton(QStringLiteral("Fertig")), "AbbrechenButton");
    AbbrechenButton->setAutoDefault(false);

    auto *countRow = new QHBoxLayout;
    auto *countLabel = new QLabel(QStringLiteral("Anzahl Schlammfänge:"));
    countLabel->setBuddy(ComboBox1);
    countRow->addWidget(countLabel);
    countRow->addWidget(ComboBox1);
    countRow->addWidget(new QLabel(QStringLiteral("Stk.")));
    countRow->addStretch();

    auto *names = new QGroupBox(QStringLiteral("Daten bearbeiten:"));
    auto *nameColumn = new QVBoxLayout(names);
    auto *note = new QLabel(
        QStringLiteral("Vergeben Sie individuelle Bezeichnungen, indem Sie die Schaltflächen bearbeiten."));
    note->setWordWrap(true);
    nameColumn->addWidget(note);
    // nameEdit reads the four members, so the edits must have been created by now.
    for (int k = 1; k <= 4; ++k)
        nameColumn->addWidget(nameEdit(k));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AbbrechenButton);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 10);
    main->addWidget(headerPanel(Panel1));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 6, 12, 0);
    body->addLayout(countRow);
    body->addWidget(names);
    body->addLayout(buttons);
    main->addLayout(body);
    setMinimumWidth(380);

    Prompt &p = ctx.prompt;
    // The handlers are connected after the starting count and names are set, so building the form
    // does not reach into the other dialogs.
    onSelect(ComboBox1, p, [this] { countChosen(); });
    for (int k = 1; k <= 4; ++k) {
        onChange(nameEdit(k), p, [this, k] { ButtonedEditChange(k); });
        QObject::connect(nameEdit(k)->RightButton, &QToolButton::clicked, this,
                         guarded(p, [this, k] { ButtonedEditRightButtonClick(k); }));
        nameEdit(k)->RightButton->setAccessibleName(QStringLiteral("Schlammfang %1 Daten").arg(k));
    }
    // Tab walks each trap's name and then its button.
    QWidget *previous = ComboBox1;
    // The chain runs from the count through name 1, button 1, name 2 and so on to "Fertig";
    // previous holds its last link.
    for (int k = 1; k <= 4; ++k) {
        QWidget::setTabOrder(previous, nameEdit(k));
        QWidget::setTabOrder(nameEdit(k), nameEdit(k)->RightButton);
        previous = nameEdit(k)->RightButton;
    }
    QWidget::setTabOrder(previous, AbbrechenButton);
    onPress(AbbrechenButton, p, [this] { AbbrechenButtonClick(); });
}

ButtonedEdit *TWievielSFForm::nameEdit(int trap) const
{
    ButtonedEdit *const edits[] = {ButtonedEdit1, ButtonedEdit2, ButtonedEdit3, ButtonedEdit4};
    return edits[trap - 1];
}

void TWievielSFForm::ComboBox1Change()
{
    // Index 2 means three traps: 1 to 3 are enabled and 4 is disabled. Disabling leaves a name's
    // text in place, so it is there again when the count rises.
    const int count = ComboBox1->currentIndex() + 1;
    for (int k = 1; k <= 4; ++k) {
        nameEdit(k)->setEnabled(k <= count);
        selectionButton(ctx, k)->setEnabled(k <= count);
    }
}

// Passes one name to the selection button, the structural dialog's stored name and the headings of
// both dialogs of the trap, so these follow while the user types.
void TWievielSFForm::ButtonedEditChange(int trap)
{
    const QString name = nameEdit(trap)->text();
    TBautechnikForm *structural = structuralDialog(ctx, trap);
    selectionButton(ctx, trap)->setText(name);
    // The structural dialog also keeps the plain name, apart from its heading, which has a fixed
    // text appended.
    structural->SchlammfangName = name;
    sludgeTrap(ctx, trap)->Panel2->setText(name + QStringLiteral(" - Daten erfassen"));
    structural->Panel2->setText(name + QStringLiteral(" - Maße und Aufbau zur Skizzenerstellung - Daten erfassen"));
}

void TWievielSFForm::ButtonedEditRightButtonClick(int trap)
{
    sludgeTrap(ctx, trap)->showModalForm();
}

void TWievielSFForm::AbbrechenButtonClick()
{
    // Comes first on purpose: when a volume is no number, the ConvertError leaves the method here,
    // so the stored volume is unchanged and the dialog stays open.
    ctx.shared.sizing.installedSludgeVolume = sludgeVolumeInUse(ctx);
    ComboBox1Change();
    close();
}

// Runs when the user picks a count. It does the same enabling as "Fertig" but also reapplies the
// type plate finding and tolerates an unreadable volume.
void TWievielSFForm::countChosen()
{
    ComboBox1Change();
    reapplyTypePlateFinding(ctx);
    // A volume that is no number is reported by "Fertig"; until then the
    // installed volume stays as it was.
    try {
        // The assignment happens after the sum has been formed, so an exception cannot leave a
        // half-changed value. Exceptions other than ConvertError pass on to the caller.
        ctx.shared.sizing.installedSludgeVolume = sludgeVolumeInUse(ctx);
    } catch (const ConvertError &) {
    }
}

} // namespace rendal
