#include "app/Hauptfenster.h"
#include "support/TestContext.h"
#include "widgets/Controls.h"
#include "widgets/FormBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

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
