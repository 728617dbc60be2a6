#include "app/Hauptfenster.h"
#include "support/TestContext.h"
#include "widgets/Controls.h"
#include "widgets/FormBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOption>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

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

    // The photo dialog has "Fertig" as its only way out: Escape leaves it open.
    FormBase *photos = dialogNamed(t, "BilderForm");
    open(photos);
    QTest::keyClick(photos->focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(photos->isVisible());
    photos->hide();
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

// Opens a dialog on a small screen as a window manager frames it there.
void openOnSmallScreen(FormBase *dialog)
{
    const QRect area(QPoint(0, 0), SmallWorkArea);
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

} // namespace

// A dialog reopens scrolled where the user left it; the control the keys act
// on is in view all the same, in every dialog.
TEST(DialogKeys, EveryDialogReopensWithItsFocusInView)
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
        }
        dialog->hide();
    }
    // The plant data page is longer than a small screen: the case that acted unseen.
    EXPECT_TRUE(scrolled.count(QStringLiteral("AbscheideranlageForm")));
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
