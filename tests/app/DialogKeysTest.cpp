#include "app/Hauptfenster.h"
#include "calc/Abwasseranfallstellen.h"
#include "capture/Abscheideranlage.h"
#include "capture/Bilder.h"
#include "capture/PhotoImage.h"
#include "support/TestContext.h"
#include "widgets/Controls.h"
#include "widgets/FormBase.h"
#include "widgets/Overview.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOption>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

using namespace rendal;

namespace {

FormBase *dialogNamed(test::TestContext &t, const char *name)
{
    for (QWidget *w : t.forms().all())
        if (w->objectName() == QLatin1String(name))
            return dynamic_cast<FormBase *>(w);
    return nullptr;
}

template <typename W>
W *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<W *>(QString::fromLatin1(name));
}

// Opens a dialog as the user would see it (without blocking the test).
void open(FormBase *dialog)
{
    dialog->show();
    QApplication::processEvents();
}

// The named dialog, opened; null where there is none.
FormBase *openNamed(test::TestContext &t, const char *name)
{
    FormBase *dialog = dialogNamed(t, name);
    if (dialog)
        open(dialog);
    return dialog;
}

struct ReturnInField {
    const char *dialog;
    const char *field;    // a line edit the user types in
    const char *closing;  // the only button Return may press
};

// Return in a text field presses the dialog's closing button and no other action.
const ReturnInField returnInField[] = {
    {"BilderForm", "Edit1", "Button2"},                  // not "Fotodokumentation erzeugen"
    {"OnlineUpdateForm", "sEdit2", "sButton2"},          // not "Download und Update ausführen"
    {"BautechnikSF", "Edit1", "AbbrechenButton"},        // " Fertig", not "Skizze erzeugen"
    {"BautechnikFA", "Edit1", "AbbrechenButton"},
    {"BautechnischLFAI", "Edit1", "AbbrechenButton"},
    {"BerichtsVorlageBearbeitenForm", "JvDirectoryEdit1", "OKButton"},  // not "Speichern"
    {"OrdnungspruefungForm", nullptr, "OKButton"},
};

} // namespace

TEST(DialogKeys, ReturnInATextFieldPressesOnlyTheClosingButton)
{
    for (const ReturnInField &c : returnInField) {
        test::TestContext t;
        FormBase *dialog = dialogNamed(t, c.dialog);
        ASSERT_TRUE(dialog) << c.dialog;
        open(dialog);
        // The photo documentation can be made once a project has photo 1.
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            b->setEnabled(true);
        QWidget *field = c.field ? dialog->findChild<QWidget *>(QString::fromLatin1(c.field)) : nullptr;
        if (!field)
            field = dialog->findChild<QLineEdit *>();
        ASSERT_TRUE(field) << c.dialog;
        if (QWidget *proxy = field->focusProxy())
            field = proxy;
        if (auto *box = field->findChild<QLineEdit *>(); !qobject_cast<QLineEdit *>(field) && box)
            field = box;
        field->setFocus();
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        std::vector<QAbstractButton *> buttons;
        for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
            buttons.push_back(b);
            spies.push_back(std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked));
        }
        QTest::keyClick(field, Qt::Key_Return);
        for (size_t i = 0; i < buttons.size(); ++i) {
            const bool closing = buttons[i]->objectName() == QLatin1String(c.closing);
            EXPECT_EQ(spies[i]->count(), closing ? 1 : 0)
                << c.dialog << ": " << qPrintable(buttons[i]->objectName()) << " "
                << qPrintable(buttons[i]->text());
        }
        dialog->hide();
    }
}

struct ReturnOnButton {
    const char *dialog;
    const char *button;
};

// Return on a focused button presses that button, whatever the dialog's default.
const ReturnOnButton returnOnButton[] = {
    {"OrdnungspruefungForm", "AbbrechenButton"},
    {"BilderForm", "Button3"},  // enlarge photo 2 (a tool button)
    {"OnlineUpdateForm", "sButton1"},
    {"BautechnikSF", "Button1"},  // "Lösungsweg"
    {"AbscheideranlageForm", "SchlammfangButton"},
    {"BerichtsVorlageBearbeitenForm", "sButton6"},
    {"EinstellungenForm", nullptr},
    {"AuftraggeberSQLForm", "sButton5"},
};

TEST(DialogKeys, ReturnOnAFocusedButtonPressesIt)
{
    for (const ReturnOnButton &c : returnOnButton) {
        test::TestContext t;
        FormBase *dialog = dialogNamed(t, c.dialog);
        ASSERT_TRUE(dialog) << c.dialog;
        open(dialog);
        QAbstractButton *button = c.button ? child<QAbstractButton>(dialog, c.button) : nullptr;
        if (!button)  // any push button that is not the default
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (!b->isDefault() && b->isVisible() && b->isEnabled()) {
                    button = b;
                    break;
                }
        ASSERT_TRUE(button) << c.dialog;
        button->setEnabled(true);
        button->setFocus();
        ASSERT_EQ(dialog->focusWidget(), button) << c.dialog;
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QPushButton *closing = dialog->closingButton();
        std::unique_ptr<QSignalSpy> closed;
        if (closing && closing != button)
            closed = std::make_unique<QSignalSpy>(closing, &QAbstractButton::clicked);
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(clicked.count(), 1) << c.dialog << " " << qPrintable(button->objectName());
        if (closed) {
            EXPECT_EQ(closed->count(), 0) << c.dialog;
        }
        dialog->hide();
    }
}

TEST(DialogKeys, EscapeDoesWhatAbbrechenDoes)
{
    test::TestContext t;
    // A checklist: Escape presses "Abbrechen", which closes and keeps the entries.
    FormBase *order = dialogNamed(t, "OrdnungspruefungForm");
    open(order);
    QSignalSpy cancelled(order->cancelButton(), &QAbstractButton::clicked);
    QTest::keyClick(order->focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_FALSE(order->isVisible());

    // The update dialog while it downloads: "Abbrechen" is disabled, and so is Escape.
    FormBase *update = dialogNamed(t, "OnlineUpdateForm");
    open(update);
    update->cancelButton()->setEnabled(false);
    QTest::keyClick(update, Qt::Key_Escape);
    EXPECT_TRUE(update->isVisible());
    update->hide();
}

// "Fertig" is the photo dialog's only way out, many Tabs from the slots:
// Escape does what it does, from a caption as from a slot's button, and
// ticks the tool-bar button once photo 1 is there.
TEST(DialogKeys, EscapeInThePhotoDialogIsFertig)
{
    for (bool photoOne : {false, true}) {
        test::TestContext t;
        TBilderForm *photos = t.forms().BilderForm;
        if (photoOne) {
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            QImage(64, 48, QImage::Format_RGB32).save(&buffer, "JPG");
            photos->setPhoto(1, importPhoto(jpeg));
            ASSERT_TRUE(photos->hasPhoto(1));
        }
        for (QWidget *from : {static_cast<QWidget *>(photos->slotEdit(3)), static_cast<QWidget *>(photos->removeButton(7))}) {
            open(photos);
            from->setFocus();
            QTest::keyClick(from, Qt::Key_Escape);
            EXPECT_FALSE(photos->isVisible()) << qPrintable(from->objectName());
            EXPECT_EQ(t.forms().Form1->imageIndex(overview::PhotosButton) == 9, photoOne);
        }
    }
}

// Every dialog opens with the focus on its first input (or, without any, on
// its closing button), never on a scroll area or a header; and no scroll
// area is a tab stop of its own.
TEST(DialogKeys, EveryDialogOpensWithTheFocusOnAnInput)
{
    test::TestContext t;
    for (QWidget *w : t.forms().all()) {
        auto *dialog = dynamic_cast<FormBase *>(w);
        if (!dialog)
            continue;
        open(dialog);
        for (QScrollArea *area : dialog->findChildren<QScrollArea *>())
            if (area->isVisible()) {
                EXPECT_FALSE(area->focusPolicy() & Qt::TabFocus) << qPrintable(dialog->objectName());
            }
        QWidget *focus = dialog->focusWidget();
        const bool anyInput = [&] {
            for (QWidget *c : dialog->findChildren<QWidget *>())
                if (c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)
                    && !qobject_cast<QAbstractButton *>(c) && !qobject_cast<QScrollArea *>(c))
                    return true;
            return false;
        }();
        if (anyInput) {
            ASSERT_TRUE(focus) << qPrintable(dialog->objectName());
            EXPECT_FALSE(qobject_cast<QScrollArea *>(focus)) << qPrintable(dialog->objectName());
            const bool input = qobject_cast<QCheckBox *>(focus) || !qobject_cast<QAbstractButton *>(focus);
            EXPECT_TRUE(input) << qPrintable(dialog->objectName()) << " opens on "
                               << qPrintable(focus->objectName()) << " " << focus->metaObject()->className();
        }
        dialog->hide();
    }
}

TEST(DialogKeys, TabInTheMainWindowGoesFromFieldToField)
{
    test::TestContext t;
    TForm1 *main = t.forms().Form1;
    main->show();
    QApplication::processEvents();
    main->HinweiseMemo->setFocus();
    QTest::keyClick(main->HinweiseMemo, Qt::Key_Tab);
    EXPECT_EQ(main->HinweiseMemo->text(), QString());
    EXPECT_TRUE(main->HinweiseMemo->tabChangesFocus());
    // Nor does the page between the tool bar and "Firma" take a Tab of its own.
    EXPECT_FALSE(main->centralWidget()->focusPolicy() & Qt::TabFocus);
    main->hide();
}

namespace {

// The part of `w` that scroll areas hide, as text ("" when it is in view):
// a control that fits its scroll area's visible part lies wholly inside it,
// a larger one at least reaches into it.
QString hiddenPart(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        auto *area = qobject_cast<const QScrollArea *>(p);
        if (!area)
            continue;
        const QRect visible = area->viewport()->rect();
        const QRect at(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        const bool fits = at.width() <= visible.width() && at.height() <= visible.height();
        if (fits ? !visible.contains(at) : !visible.intersects(at))
            return QStringLiteral("at %1,%2 %3x%4 outside %5x%6")
                .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height()).arg(visible.width()).arg(visible.height());
    }
    return QString();
}

// Opens a dialog on a screen (a small one unless named) as a window manager frames it there.
void openOnSmallScreen(FormBase *dialog, QSize screen = SmallWorkArea)
{
    const QRect area(QPoint(0, 0), screen);
    open(dialog);
    dialog->setGeometry(placeWindow(preferredSize(dialog), leastSize(dialog), area, WindowFrameMargins, area.center()));
    QApplication::processEvents();
}

// A control's name as the tests speak of it: the field of a component frame
// with the frame's name ("Deckel.Edit1"), the box a combo box's text belongs to.
QString stopName(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    if (auto *box = qobject_cast<const QComboBox *>(w->parentWidget()))
        return box->objectName();
    const QString name = w->objectName();
    if (name.startsWith(QLatin1String("Edit")) && w->parentWidget())
        return w->parentWidget()->objectName() + QLatin1Char('.') + name;
    return name;
}

// Whether a scroll area can show the top left corner of its page and `focus`
// together (always where the focus lies outside the area).
bool topFitsWith(const QScrollArea *area, const QWidget *focus)
{
    if (!area->widget() || !area->widget()->isAncestorOf(focus))
        return true;
    const QRect at(focus->mapTo(area->widget(), QPoint(0, 0)), focus->size());
    const QSize visible = area->viewport()->size();
    return at.right() < visible.width() && at.bottom() < visible.height();
}

// The last focus event each control of a dialog received: a text field that
// was last told it has the focus draws its text cursor.
class FocusEvents : public QObject {
public:
    explicit FocusEvents(QWidget *dialog)
    {
        for (QWidget *w : dialog->findChildren<QWidget *>())
            w->installEventFilter(this);
    }
    std::map<QObject *, QEvent::Type> last;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            last[watched] = event->type();
        return false;
    }
};

} // namespace

// A dialog reopens at the top of its page, not where the user left it, as
// far as the control the keys act on allows: that control is in view, in
// every dialog.
TEST(DialogKeys, EveryDialogReopensAtItsTopWithItsFocusInView)
{
    test::TestContext t;
    std::set<QString> scrolled;
    for (QWidget *w : t.forms().all()) {
        auto *dialog = dynamic_cast<FormBase *>(w);
        if (!dialog)
            continue;
        const QString name = dialog->objectName();
        openOnSmallScreen(dialog);
        for (QScrollArea *area : dialog->findChildren<QScrollArea *>()) {
            for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
                if (bar->maximum() > 0) {
                    bar->setValue(bar->maximum());
                    scrolled.insert(name);
                }
        }
        dialog->hide();
        open(dialog);
        QWidget *focus = dialog->focusWidget();
        if (focus) {
            EXPECT_EQ(hiddenPart(focus), QString()) << qPrintable(name) << ": " << qPrintable(stopName(focus));
            for (QScrollArea *area : dialog->findChildren<QScrollArea *>())
                if (area->isVisible() && topFitsWith(area, focus)) {
                    EXPECT_EQ(area->verticalScrollBar()->value(), 0) << qPrintable(name);
                    EXPECT_EQ(area->horizontalScrollBar()->value(), 0) << qPrintable(name);
                }
        }
        dialog->hide();
    }
    // The plant data page is longer than a small screen: the case that acted unseen.
    EXPECT_TRUE(scrolled.count(QStringLiteral("AbscheideranlageForm")));
}

namespace {

// Brings a window to the front as the window manager does when it is clicked
// or when the window in front of it closes: it gets the keys.
void activate(QWidget *window)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << qPrintable(window->objectName());
    // The offscreen platform does not tell the widgets that a window shown
    // again is the one it already counts as active.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(window->isActiveWindow()) << qPrintable(window->objectName());
}

// The plant data of sludge trap, gravity and coalescence separator and
// sampling shaft (S-II-I-P), with their picture and part buttons: its longest page.
void chooseAllFourTanks(TAbscheideranlageForm *plant)
{
    plant->AnordnungCombo->setCurrentIndex(2);
    plant->AnordnungComboChange();
}

// Whether the page of a dialog, as it is shown, is longer than its view.
bool pageScrolls(const FormBase *dialog)
{
    for (const QScrollArea *area : dialog->findChildren<QScrollArea *>())
        if (area->isVisible() && area->verticalScrollBar()->maximum() > 0)
            return true;
    return false;
}

// Tab (or Shift+Tab) once round a dialog from its opening focus: every
// control the focus lands on that the page hides, with the step that
// brought it there.
QStringList stepsOutOfView(FormBase *dialog, Qt::KeyboardModifiers modifiers)
{
    QStringList unseen;
    QWidget *first = dialog->focusWidget();
    for (int i = 0; first && i < 300; ++i) {
        // A window that a field's check opened and closed left none active here.
        if (!dialog->isActiveWindow())
            activate(dialog);
        QWidget *from = dialog->focusWidget();
        QTest::keyClick(from, Qt::Key_Tab, modifiers);
        QWidget *to = dialog->focusWidget();
        if (const QString hidden = hiddenPart(to); !hidden.isEmpty())
            unseen << QStringLiteral("%1 -> %2 %3").arg(stopName(from), stopName(to), hidden);
        if (to == first || to == from)
            break;
    }
    return unseen;
}

} // namespace

// In every dialog whose page scrolls, on a small screen and a laptop's:
// Shift+Tab from the buttons back into the page, Tab round from the last
// button to the first field, and every step between leave the focused
// control in view; the page does not stay where the focus was before.
TEST(DialogKeys, EveryTabStepShowsItsControl)
{
    for (QSize screen : {SmallWorkArea, LaptopWorkArea}) {
        test::TestContext t;
        chooseAllFourTanks(t.forms().AbscheideranlageForm);
        std::set<QString> scrolling;
        for (QWidget *w : t.forms().all()) {
            auto *dialog = dynamic_cast<FormBase *>(w);
            if (!dialog)
                continue;
            const QString name = dialog->objectName();
            for (Qt::KeyboardModifiers backwards : {Qt::ShiftModifier, Qt::NoModifier}) {
                openOnSmallScreen(dialog, screen);
                activate(dialog);
                if (pageScrolls(dialog)) {
                    scrolling.insert(name);
                    for (const QString &step : stepsOutOfView(dialog, backwards))
                        ADD_FAILURE() << screen.width() << " " << qPrintable(name)
                                      << (backwards ? " Shift+Tab " : " Tab ") << qPrintable(step);
                }
                dialog->hide();
            }
        }
        // The plant data and the class II separator, where a typed letter went unseen into a note.
        EXPECT_TRUE(scrolling.count(QStringLiteral("AbscheideranlageForm"))) << screen.width();
        EXPECT_TRUE(scrolling.count(QStringLiteral("FAForm"))) << screen.width();
    }
}

// The program puts the focus on a note below the view of the plant data: by
// itself, after a message, or while a message stood in front of the dialog;
// each time the note comes into view. A dialog that only gets its focus back
// on the same control keeps the view the user scrolled to.
TEST(DialogKeys, TheFocusTheProgramSetsComesIntoView)
{
    test::TestContext t;
    TAbscheideranlageForm *plant = t.forms().AbscheideranlageForm;
    chooseAllFourTanks(plant);
    openOnSmallScreen(plant);
    activate(plant);
    QWidget *first = plant->focusWidget();
    QLineEdit *note = plant->ReinigungsgeräteBemerkungEdit;
    QScrollBar *down = plant->findChild<QScrollArea *>()->verticalScrollBar();
    ASSERT_NE(hiddenPart(note), QString());
    const auto backToTheTop = [&] {
        first->setFocus(Qt::OtherFocusReason);
        down->setValue(0);
        ASSERT_NE(hiddenPart(note), QString());
    };

    note->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(hiddenPart(note), QString()) << "set by the program";

    backToTheTop();
    focusAfterMessage(note);
    QApplication::processEvents();
    EXPECT_EQ(plant->focusWidget(), note);
    EXPECT_EQ(hiddenPart(note), QString()) << "after a message";

    backToTheTop();
    QWidget message;
    message.show();
    activate(&message);
    note->setFocus(Qt::OtherFocusReason);
    message.hide();
    activate(plant);
    EXPECT_EQ(hiddenPart(note), QString()) << "while a message stood in front";

    // The user scrolls away from the focus with the wheel; a message comes and goes.
    backToTheTop();
    down->setValue(down->maximum());
    ASSERT_NE(hiddenPart(first), QString());
    message.show();
    activate(&message);
    message.hide();
    activate(plant);
    EXPECT_EQ(plant->focusWidget(), first);
    EXPECT_EQ(down->value(), down->maximum());
    plant->hide();
}

// "Abwasseranfallstellen" left from "Bemerkungen" with OK opens again at its
// heading, and no control but its focused first list is told it has the
// focus: no text cursor stays in "Bemerkungen".
TEST(DialogKeys, AReopenedDialogShowsNoCursorBesideItsFocus)
{
    test::TestContext t;
    auto *sources = t.forms().AbwasseranfallstellenForm;
    open(sources);
    sources->resize(sources->width(), 450);  // a page taller than the window
    QApplication::processEvents();
    QScrollArea *page = sources->findChild<QScrollArea *>();
    ASSERT_TRUE(page);
    sources->LabeledEdit1->setFocus();
    scrollIntoView(sources->LabeledEdit1);
    ASSERT_GT(page->verticalScrollBar()->value(), 0);
    QTest::keyClick(sources->LabeledEdit1, Qt::Key_Return);  // "OK"
    ASSERT_FALSE(sources->isVisible());

    FocusEvents focus(sources);
    open(sources);
    EXPECT_EQ(sources->focusWidget(), sources->ComboBox1);
    EXPECT_EQ(page->verticalScrollBar()->value(), 0);
    for (const auto &[control, type] : focus.last)
        if (type == QEvent::FocusIn) {
            EXPECT_EQ(control, sources->focusWidget()) << qPrintable(control->objectName());
        }
    EXPECT_FALSE(focus.last.count(sources->LabeledEdit1) && focus.last[sources->LabeledEdit1] == QEvent::FocusIn);
    sources->hide();
}

// Whatever control takes the opening focus shows its focus mark at once, not
// only after the first Tab.
TEST(DialogKeys, TheOpeningFocusIsMarkedAtOnce)
{
    test::TestContext t;
    for (QWidget *w : t.forms().all()) {
        auto *dialog = dynamic_cast<FormBase *>(w);
        if (!dialog)
            continue;
        open(dialog);
        if (QWidget *focus = dialog->focusWidget()) {
            QStyleOption drawn;
            drawn.initFrom(focus);
            EXPECT_TRUE(drawn.state & QStyle::State_KeyboardFocusChange)
                << qPrintable(dialog->objectName()) << ": " << qPrintable(stopName(focus));
        }
        dialog->hide();
    }
}

struct OpeningFocus {
    const char *dialog;
    const char *control;
};

// Dialogs open where the work starts: on the first protocol to choose, on the
// first tank to choose, on the cover box at the top of the drawing.
const OpeningFocus openingFocus[] = {
    {"PrufProtokoll1Form", "Button1"},  {"PrufProtokoll2Form", "Button1"},    {"PrufProtokoll3Form", "Button1"},
    {"BautechnErfassen", "JvNavPanelButton1"}, {"BautechnikSFAuswahl", "Button1"},
    {"BautechnikFA", "CheckBox1"},      {"BautechnischLFAII", "CheckBox1"},   {"BautechnischLFAI", "CheckBox1"},
    {"BautechnikSF", "CheckBox1"},      {"BautechnikSF2", "CheckBox1"},       {"BautechnikSF3", "CheckBox1"},
    {"BautechnikSF4", "CheckBox1"},
};

TEST(DialogKeys, DialogsOpenWhereTheWorkStarts)
{
    for (const OpeningFocus &c : openingFocus) {
        test::TestContext t;
        FormBase *dialog = openNamed(t, c.dialog);
        ASSERT_TRUE(dialog) << c.dialog;
        EXPECT_EQ(stopName(dialog->focusWidget()), QLatin1String(c.control)) << c.dialog;
        // Again after the user has moved on and closed it.
        if (QPushButton *closing = dialog->closingButton())
            closing->setFocus();
        dialog->hide();
        open(dialog);
        EXPECT_EQ(stopName(dialog->focusWidget()), QLatin1String(c.control)) << c.dialog << " reopened";
        dialog->hide();
    }
}

// Space at the opening of a protocol dialog chooses the first protocol; it
// no longer closes the dialog.
TEST(DialogKeys, SpaceInAProtocolDialogChoosesTheFirstProtocol)
{
    test::TestContext t;
    FormBase *dialog = openNamed(t, "PrufProtokoll2Form");
    ASSERT_TRUE(dialog);
    t.prompt.fileAnswers.push_back(t.tmp.filePath("Leitung.pdf"));
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(t.prompt.fileAnswers.empty());
    EXPECT_TRUE(child<QPushButton>(dialog, "Button2")->isEnabled());
    dialog->hide();
}

// With every component present, Tab walks the tank as the drawing shows it,
// top down: each component's boxes, then its values, then inlet, outlet and
// the buttons.
TEST(DialogKeys, TabInAStructuralDialogFollowsTheDrawing)
{
    const char *const expected[] = {
        "CheckBox1", "CheckBox3", "Deckel.Edit1", "Deckel.Edit2", "Anzahl",
        "CheckBox2", "CheckBox4", "Hals.Edit1", "Hals.Edit2",
        "CheckBox5", "CheckBox12", "Konus.Edit1", "Konus.Edit2", "Konus.Edit3",
        "CheckBox6", "CheckBox7", "Platte.Edit1", "Platte.Edit2",
        "CheckBox8", "CheckBox9", "Aufsatz.Edit1", "Aufsatz.Edit2",
        "CheckBox11", "Monolith.Edit1", "Monolith.Edit2",
        "EinlaufH", "EinlaufD", "AuslaufH", "AuslaufD", "Button1", "JvXPButton1", "AbbrechenButton",
    };
    for (const char *form : {"BautechnikFA", "BautechnikSF4"}) {
        test::TestContext t;
        FormBase *dialog = dialogNamed(t, form);
        ASSERT_TRUE(dialog) << form;
        for (const char *box : {"CheckBox1", "CheckBox2", "CheckBox5", "CheckBox6", "CheckBox8"})
            child<QCheckBox>(dialog, box)->setChecked(true);
        open(dialog);
        for (const char *stop : expected) {
            QWidget *focus = dialog->focusWidget();
            ASSERT_EQ(stopName(focus), QLatin1String(stop)) << form;
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        dialog->hide();
    }
}

namespace {

// The control a focus stop belongs to: the combo box or spin box whose
// text field holds the focus.
QWidget *control(QWidget *w)
{
    for (QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p))
            return p;
    return w;
}

// The innermost panel or group box a control lies in (its parent, past the
// inner parts of scroll areas), or its window: the group whose reading order
// Tab follows.
QWidget *groupOf(const QWidget *w)
{
    QWidget *p = w->parentWidget();
    const auto scrollPart = [](const QWidget *x) {
        return qobject_cast<QAbstractScrollArea *>(x->parentWidget()) || qobject_cast<const QAbstractScrollArea *>(x);
    };
    while (p && !p->isWindow() && scrollPart(p))
        p = p->parentWidget();
    return p;
}

QString describe(const QWidget *w, const QRect &at)
{
    return QStringLiteral("%1 (%2) at %3,%4 %5x%6")
        .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
        .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
}

// The Tab stops of a window from its focus on, once round (a date field's
// sections are one stop).
std::vector<QWidget *> tabWalk(QWidget *window)
{
    std::vector<QWidget *> stops;
    QWidget *first = window->focusWidget();
    if (!first)
        return stops;
    stops.push_back(control(first));
    for (int i = 0; i < 300; ++i) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QWidget *now = window->focusWidget();
        if (!now || now == first)
            break;
        if (control(now) != stops.back())
            stops.push_back(control(now));
    }
    return stops;
}

// Where a control stands in its window's focus chain, counted from the window.
int chainIndex(QWidget *window, QWidget *w)
{
    int i = 0;
    for (QWidget *c = window->nextInFocusChain(); c != window; c = c->nextInFocusChain(), ++i)
        if (c == w)
            return i;
    return -1;
}

// Within a group no Tab step goes back up, and a step to the left lands on
// the same row or lower: the next stop never lies on a row above.
QStringList readingOrderFaults(QWidget *window, size_t &stopCount)
{
    QStringList faults;
    const std::vector<QWidget *> stops = tabWalk(window);
    stopCount = stops.size();
    for (size_t i = 1; i < stops.size(); ++i) {
        QWidget *from = stops[i - 1], *to = stops[i];
        if (chainIndex(window, to) < chainIndex(window, from))
            continue;  // round from the last stop to the first
        QWidget *group = groupOf(from);
        if (!group || group != groupOf(to))
            continue;
        const QRect a(from->mapTo(group, QPoint(0, 0)), from->size());
        const QRect b(to->mapTo(group, QPoint(0, 0)), to->size());
        if (b.center().y() < a.top())
            faults << QStringLiteral("%1 -> %2 in %3")
                          .arg(describe(from, a), describe(to, b), group->objectName());
    }
    return faults;
}

} // namespace

// In every dialog Tab follows what the user sees: within a panel or group
// box no step goes back up, and a step to the left lands on the same row or
// lower.
TEST(DialogKeys, EveryDialogIsWalkedInReadingOrder)
{
    test::TestContext t;
    std::map<QString, size_t> walked;
    for (QWidget *w : t.forms().all()) {
        auto *dialog = dynamic_cast<FormBase *>(w);
        if (!dialog)
            continue;
        const QString name = dialog->objectName();
        openOnSmallScreen(dialog);
        size_t stops = 0;
        for (const QString &fault : readingOrderFaults(dialog, stops))
            ADD_FAILURE() << qPrintable(name) << ": " << qPrintable(fault);
        // Again with every control usable, as answers and choices make them.
        for (QWidget *c : dialog->findChildren<QWidget *>())
            c->setEnabled(true);
        QApplication::processEvents();
        for (const QString &fault : readingOrderFaults(dialog, walked[name]))
            ADD_FAILURE() << qPrintable(name) << " (all usable): " << qPrintable(fault);
        // And with every panel shown that a choice brings up.
        for (QWidget *c : dialog->findChildren<QWidget *>())
            if (c->isHidden() && !c->isWindow())
                c->show();
        QApplication::processEvents();
        for (const QString &fault : readingOrderFaults(dialog, stops))
            ADD_FAILURE() << qPrintable(name) << " (all shown): " << qPrintable(fault);
        dialog->hide();
    }
    // The walks went round whole dialogs: the plant data's page, the photos' twenty slots.
    EXPECT_GT(walked[QStringLiteral("AbscheideranlageForm")], 20u);
    EXPECT_GT(walked[QStringLiteral("BilderForm")], 80u);
}

// "Vergrösserung" has no close box: Escape closes it, as Return and a click do.
TEST(DialogKeys, EscapeAndReturnCloseTheEnlargedPhoto)
{
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        test::TestContext t;
        FormBase *zoom = openNamed(t, "GroesserForm");
        ASSERT_TRUE(zoom);
        ASSERT_TRUE(zoom->focusWidget());
        QTest::keyClick(zoom->focusWidget(), key);
        EXPECT_FALSE(zoom->isVisible()) << key;
    }
}

// On a small screen the project overview lies beyond the page's right edge
// and below its bottom, and it holds only labels: Tab from the last field
// reaches the column, and the arrow keys bring every line of it into view.
TEST(DialogKeys, EveryOverviewLineComesIntoViewByKeys)
{
    for (QSize screen : {SmallWorkArea, LaptopWorkArea}) {
        test::TestContext t;
        TForm1 *main = t.forms().Form1;
        main->show();
        main->setGeometry(QRect(QPoint(0, 0), screen).marginsRemoved(WindowFrameMargins));
        QApplication::processEvents();
        auto *page = static_cast<QScrollArea *>(main->centralWidget());
        main->HinweiseMemo->setFocus();
        QTest::keyClick(main->HinweiseMemo, Qt::Key_Tab);
        ASSERT_EQ(main->focusWidget(), main->UebersichtPanel) << screen.width();
        // The column shows from its caption "Projekt Übersicht", not centred with the caption cut off.
        QApplication::processEvents();
        EXPECT_GE(main->UebersichtPanel->mapTo(page->viewport(), QPoint(0, 0)).y(), 0) << screen.width();

        std::set<QLabel *> seen;
        const auto look = [&] {
            const QRect visible = page->viewport()->rect();
            for (QLabel *line : main->UebersichtPanel->findChildren<QLabel *>())
                if (line->isVisible()
                    && visible.contains(QRect(line->mapTo(page->viewport(), QPoint(0, 0)), line->size())))
                    seen.insert(line);
        };
        look();
        QTest::keyClick(main->UebersichtPanel, Qt::Key_Home);
        look();
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(main->UebersichtPanel, Qt::Key_Down);
            look();
        }
        for (QLabel *line : main->UebersichtPanel->findChildren<QLabel *>())
            if (line->isVisible()) {
                EXPECT_TRUE(seen.count(line)) << screen.width() << ": " << qPrintable(line->objectName()) << " \""
                                              << qPrintable(line->text()) << "\"";
            }
        main->hide();
    }
}

// At 1024 × 700 the foot of the main window's page lies below the view:
// Page Down brings it into view and Page Up goes back, from a field, a box,
// a button, the tool bar or the bare window; the focus stays where it was,
// also from the date and the list. The note uses these keys for its text and
// keeps them.
TEST(DialogKeys, PageDownShowsTheFootOfTheMainWindow)
{
    test::TestContext t;
    TForm1 *main = t.forms().Form1;
    main->show();
    main->setGeometry(QRect(QPoint(0, 0), SmallWorkArea).marginsRemoved(WindowFrameMargins));
    QApplication::processEvents();
    QScrollBar *down = static_cast<QScrollArea *>(main->centralWidget())->verticalScrollBar();
    down->setValue(0);
    const QWidget *foot = main->findChild<QWidget *>(QStringLiteral("BetreiberGroupBox"));
    ASSERT_NE(hiddenPart(foot), QString());

    QToolButton *tool = nullptr;
    for (QToolButton *b : main->findChildren<QToolButton *>())
        if (qobject_cast<QToolBar *>(b->parentWidget()) && b->isVisible())
            tool = b;
    ASSERT_TRUE(tool);
    for (QWidget *from : {static_cast<QWidget *>(main->AuftraggeberFirmaEdit), static_cast<QWidget *>(main->Vorschrift100),
                          static_cast<QWidget *>(main->Button2), static_cast<QWidget *>(tool), static_cast<QWidget *>(main),
                          static_cast<QWidget *>(main->DatumEdit),
                          static_cast<QWidget *>(main->PruefungskriterienRadioGroup)}) {
        from->setFocus();
        QWidget *focus = main->focusWidget();
        down->setValue(0);
        QTest::keyClick(from, Qt::Key_PageDown);
        EXPECT_EQ(hiddenPart(foot), QString()) << qPrintable(from->objectName());
        EXPECT_EQ(main->focusWidget(), focus) << qPrintable(from->objectName());
        QTest::keyClick(from, Qt::Key_PageUp);
        EXPECT_EQ(down->value(), 0) << qPrintable(from->objectName());
    }

    main->HinweiseMemo->setText(QString(200, QLatin1Char('x')));
    main->HinweiseMemo->setFocus();
    const int before = down->value();
    QTest::keyClick(main->HinweiseMemo, Qt::Key_PageDown);
    EXPECT_EQ(down->value(), before);
    main->hide();
}
