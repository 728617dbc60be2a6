#include "app/Hauptfenster.h"
#include "support/TestContext.h"
#include "platform/ui/Events.h"
#include "widgets/FormBase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace rendal;

namespace {

// A closed list, a date or a number field of the window itself (not of a
// list or calendar that pops up from it).
bool isAnswerField(const QWidget *w, const QWidget *window)
{
    return w->window() == window && (qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w));
}

// Everything the window's controls hold, in one readable line each: an
// answer the wheel or a key changed, or any that its handlers changed in
// turn, shows as a difference.
std::vector<QString> values(const QWidget *window)
{
    std::vector<QString> all;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window)
            continue;
        QString value;
        if (auto *list = qobject_cast<const QComboBox *>(w))
            value = QString::number(list->currentIndex()) + QLatin1Char(' ') + list->currentText();
        else if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
            value = spin->text();
        else if (auto *edit = qobject_cast<const QLineEdit *>(w))
            value = edit->text();
        else if (auto *note = qobject_cast<const QPlainTextEdit *>(w))
            value = note->toPlainText();
        else if (auto *rich = qobject_cast<const QTextEdit *>(w))
            value = rich->toPlainText();
        else if (auto *button = qobject_cast<const QAbstractButton *>(w))
            value = button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
        else if (auto *label = qobject_cast<const QLabel *>(w))
            value = label->text();
        else
            continue;
        all.push_back(w->objectName() + QStringLiteral(": ") + value + (w->isEnabled() ? "" : " (disabled)")
                      + (w->isVisibleTo(window) ? "" : " (hidden)"));
    }
    return all;
}

// The first entry that differs, for the failure message.
QString firstChange(const std::vector<QString> &before, const std::vector<QString> &after)
{
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i])
            return before[i] + QStringLiteral(" -> ") + after[i];
    return before.size() == after.size() ? QString() : QStringLiteral("controls added or removed");
}

QString nameOf(const QWidget *window, const QWidget *field)
{
    return window->objectName() + QLatin1Char('.') + field->objectName() + QLatin1Char(' ')
           + QLatin1String(field->metaObject()->className());
}

// Every window as the program shows it on a small screen, where its pages scroll.
void openSmall(QWidget *window, test::TestContext &t)
{
    const QRect area(QPoint(0, 0), SmallWorkArea);
    window->show();
    if (window == t.forms().Form1)
        window->setGeometry(area.marginsRemoved(WindowFrameMargins));
    else
        window->setGeometry(placeWindow(preferredSize(window), leastSize(window), area, WindowFrameMargins,
                                        area.center()));
    QApplication::processEvents();
}

// The vertical scroll bars of the scroll areas that hold `w`, innermost first.
std::vector<QScrollBar *> barsAround(const QWidget *w)
{
    std::vector<QScrollBar *> bars;
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p); area && area->isVisible())
            bars.push_back(area->verticalScrollBar());
    return bars;
}

std::vector<int> positions(const std::vector<QScrollBar *> &bars)
{
    std::vector<int> at;
    for (const QScrollBar *b : bars)
        at.push_back(b->value());
    return at;
}

// Whether one of the bars could move that way (down: towards its maximum).
bool canMove(const std::vector<QScrollBar *> &bars, bool down)
{
    for (const QScrollBar *b : bars)
        if (down ? b->value() < b->maximum() : b->value() > b->minimum())
            return true;
    return false;
}

// One notch of the wheel with the pointer resting on the middle of `over`,
// as the window system delivers it: to the window, which passes it to the
// widget under the pointer (a number field's text part, a list itself).
// Returns false where something else lies under that point.
bool wheelNotch(QWidget *over, bool down)
{
    QWidget *window = over->window();
    const QPoint inWindow = over->mapTo(window, over->rect().center());
    QWidget *under = window->childAt(inWindow);
    if (under != over && !over->isAncestorOf(under))
        return false;
    QWheelEvent wheel(inWindow, over->mapToGlobal(over->rect().center()), QPoint(), QPoint(0, down ? -120 : 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(window->windowHandle(), &wheel);
    return true;
}

// Every window opened small, and in it every shown list, date and number field.
template <typename Drive>
void forEveryField(test::TestContext &t, Drive drive)
{
    for (QWidget *window : t.forms().all()) {
        std::vector<QPointer<QWidget>> fields;
        for (QWidget *w : window->findChildren<QWidget *>())
            if (isAnswerField(w, window))
                fields.emplace_back(w);
        if (fields.empty())
            continue;
        openSmall(window, t);
        for (const QPointer<QWidget> &field : fields)
            if (field && field->isVisible())  // an earlier answer may have hidden it
                drive(window, field.data());
        window->hide();
    }
}

// The scroll bars around a field, once the field is in view.
std::vector<QScrollBar *> barsAroundShown(QWidget *field)
{
    scrollIntoView(field);
    return barsAround(field);
}

// A field's window and the pages around it before one wheel notch or key.
class Step {
public:
    Step(QWidget *window, QWidget *field, bool down)
        : window_(window), bars_(barsAroundShown(field)), values_(values(window)),
          at_(positions(bars_)), movable_(canMove(bars_, down))
    {
    }
    // After it: no value of the window changed, and a page that could move that way did.
    void expectScrolledOnly(const QString &what, bool scrolls, int &scrolled) const
    {
        EXPECT_EQ(firstChange(values_, values(window_)), QString()) << qPrintable(what);
        if (scrolls && movable_) {
            ++scrolled;
            EXPECT_NE(positions(bars_), at_) << qPrintable(what);
        }
    }

private:
    QWidget *window_;
    std::vector<QScrollBar *> bars_;
    std::vector<QString> values_;
    std::vector<int> at_;
    bool movable_;
};

// A control of the window that takes the focus and is no answer field.
QWidget *elsewhere(QWidget *window)
{
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !isAnswerField(w, window) && !qobject_cast<QAbstractScrollArea *>(w))
            return w;
    return nullptr;
}

bool inView(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto *area = qobject_cast<const QScrollArea *>(p)) {
            const QRect at(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            if (!area->viewport()->rect().contains(at))
                return false;
        }
    return true;
}

} // namespace

// Two notches down and two up over every list, date and number field of every
// window, the focus elsewhere: no value of the window changes, the focus
// stays, and the page around the field scrolls as it does over a label.
TEST(ScrollKeys, TheWheelOverAnAnswerScrollsAndNeverChooses)
{
    test::TestContext t;
    int turned = 0, scrolled = 0;
    forEveryField(t, [&](QWidget *window, QWidget *field) {
        if (QWidget *focus = elsewhere(window))
            focus->setFocus();
        QWidget *focused = window->focusWidget();
        for (bool down : {true, true, false, false}) {
            const Step step(window, field, down);
            if (!wheelNotch(field, down))
                continue;
            ++turned;
            const QString what = nameOf(window, field) + (down ? " down" : " up");
            step.expectScrolledOnly(what, true, scrolled);
            EXPECT_EQ(window->focusWidget(), focused) << qPrintable(what);
        }
    });
    // Turns over the lists of the checklists and the part dialogs at least,
    // and over fields on pages that could scroll.
    EXPECT_GT(turned, 600);
    EXPECT_GT(scrolled, 150);
}

// Page Down, Page Up, Home and End on every list, date and number field with
// the focus, as a key press arrives: no value of the window changes, and the
// page keys scroll the page that holds the field where it can move.
TEST(ScrollKeys, ThePageKeysOnAnAnswerScrollAndNeverChoose)
{
    test::TestContext t;
    int pressed = 0, scrolled = 0;
    forEveryField(t, [&](QWidget *window, QWidget *field) {
        if (!field->isEnabled())
            return;
        field->setFocus();
        QWidget *target = window->focusWidget();
        ASSERT_TRUE(target) << qPrintable(nameOf(window, field));
        for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End}) {
            const bool paging = key == Qt::Key_PageDown || key == Qt::Key_PageUp;
            const Step step(window, field, key == Qt::Key_PageDown);
            QTest::keyClick(target, key);
            ++pressed;
            step.expectScrolledOnly(nameOf(window, field) + QLatin1Char(' ') + QKeySequence(key).toString(), paging,
                                    scrolled);
        }
    });
    EXPECT_GT(pressed, 600);
    EXPECT_GT(scrolled, 100);
}

struct TypingAfterPaging {
    const char *window;
    const char *field;
    Qt::Key key;  // a key that changes what the field holds
};

const TypingAfterPaging typingAfterPaging[] = {
    {"Form1", "AuftraggeberFirmaEdit", Qt::Key_Z},
    {"Form1", "AuftraggeberFirmaEdit", Qt::Key_Backspace},
    {"FAForm", "TypenschildRadioGroup", Qt::Key_Down},
    {"FAForm", nullptr, Qt::Key_Z},  // its first text field
};

// After Page Down (or Page Up) the focus lies outside the view: the key
// that changes the field brings it back into view first, and the change
// lands there.
TEST(ScrollKeys, TypingBringsTheFieldIntoView)
{
    for (const TypingAfterPaging &c : typingAfterPaging) {
        test::TestContext t;
        QWidget *window = nullptr;
        for (QWidget *w : t.forms().all())
            if (w->objectName() == QLatin1String(c.window))
                window = w;
        ASSERT_TRUE(window) << c.window;
        openSmall(window, t);
        if (window != t.forms().Form1)  // small enough that its page scrolls
            window->resize(window->width(), 360);
        QApplication::processEvents();
        QWidget *field = c.field ? window->findChild<QWidget *>(QLatin1String(c.field)) : window->findChild<QLineEdit *>();
        ASSERT_TRUE(field) << c.window;
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->setText(QStringLiteral("Muster"));
        field->setFocus();
        const QString name = nameOf(window, field);
        // A field low on the page goes out of sight upwards.
        for (Qt::Key page : {Qt::Key_PageDown, Qt::Key_PageUp})
            for (int i = 0; i < 5 && inView(field); ++i)
                QTest::keyClick(window->focusWidget(), page);
        ASSERT_FALSE(inView(field)) << qPrintable(name) << ": the page keys leave it in view";
        const std::vector<QString> before = values(window);
        QTest::keyClick(window->focusWidget(), c.key);
        EXPECT_TRUE(inView(field)) << qPrintable(name);
        EXPECT_EQ(window->focusWidget(), field) << qPrintable(name);
        EXPECT_NE(firstChange(before, values(window)), QString()) << qPrintable(name) << ": the key changed nothing";
        window->hide();
    }
}

namespace {

struct Colours {
    QColor base, button, text;
    bool ownPalette, autoFill;
    bool operator==(const Colours &) const = default;
};

Colours coloursOf(const QWidget *w)
{
    const QPalette &p = w->palette();
    return {p.color(QPalette::Base), p.color(QPalette::Button), p.color(QPalette::Text),
            w->testAttribute(Qt::WA_SetPalette), w->autoFillBackground()};
}

std::ostream &operator<<(std::ostream &os, const Colours &c)
{
    return os << qPrintable(c.base.name()) << "/" << qPrintable(c.button.name()) << "/" << qPrintable(c.text.name())
              << (c.ownPalette ? " own palette" : "") << (c.autoFill ? " filled" : "");
}

// The list the keys go to: its open list where it has dropped, else itself.
void answerWithKeys(QComboBox *list)
{
    if (list->view()->isVisible()) {
        QWidget *popup = QApplication::activePopupWidget();
        QWidget *keys = popup && popup->focusWidget() ? popup->focusWidget() : list->view();
        QTest::keyClick(keys, Qt::Key_Down);
        QTest::keyClick(keys, Qt::Key_Return);
    } else {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
    }
}

} // namespace

struct RedList {
    const char *dialog;
    const char *list;  // a list its "OK" paints red
};

const RedList redLists[] = {
    {"FAForm", "TypenschildRadioGroup"},
    {"KlasseIForm", "TypenschildRadioGroup"},
    {"KombianlageForm", "TypenschildRadioGroup"},
    {"SFForm", "TypenschildRadioGroup"},
    {"SF2Form", "TypenschildRadioGroup"},
    {"SonstigeAnlageForm", "TypenschildRadioGroup"},
    {"PForm", "ProbenahmeArtRadioGroup"},
    {"WasserkreislaufForm", "RadioGroup3"},
};

// The list a refusal named: the one it dropped or gave the focus.
QComboBox *namedList(QWidget *dialog)
{
    if (QWidget *popup = QApplication::activePopupWidget())
        for (QWidget *p = popup; p; p = p->parentWidget())
            if (auto *list = qobject_cast<QComboBox *>(p))
                return list;
    auto *focus = qobject_cast<QComboBox *>(dialog->focusWidget());
    return focus && focus->currentIndex() < 0 ? focus : nullptr;
}

// Each "OK" that refuses for a list left unanswered: the user answers it
// with the keys; a list that turned red has the colours it had before the
// refusal once it is answered.
TEST(ScrollKeys, AnAnsweredListLosesItsRed)
{
    const QColor red = vclColor(vcl::clRed);
    for (const RedList &c : redLists) {
        test::TestContext t;
        FormBase *dialog = nullptr;
        for (QWidget *w : t.forms().all())
            if (w->objectName() == QLatin1String(c.dialog))
                dialog = dynamic_cast<FormBase *>(w);
        ASSERT_TRUE(dialog) << c.dialog;
        dialog->show();
        QApplication::processEvents();
        // A sludge trap's volume is asked first; the sampling facility is there.
        if (auto *volume = dialog->findChild<QComboBox *>(QStringLiteral("LiterEdit")))
            volume->setCurrentText(QStringLiteral("2000"));
        if (auto *present = dialog->findChild<QComboBox *>(QStringLiteral("RadioGroup1"));
            present && QLatin1String(c.dialog) == QLatin1String("PForm")) {
            present->setCurrentIndex(0);
            emit present->activated(0);
        }
        std::map<QComboBox *, Colours> before;
        for (QComboBox *list : dialog->findChildren<QComboBox *>())
            before[list] = coloursOf(list);
        QStringList reddened;
        for (int round = 0; round < 12 && dialog->isVisible(); ++round) {
            dialog->findChild<QPushButton *>(QStringLiteral("OKButton"))->click();
            QApplication::processEvents();
            QComboBox *named = namedList(dialog);
            if (!named)
                break;
            const bool isRed = named->palette().color(QPalette::Base) == red;
            answerWithKeys(named);
            QApplication::processEvents();
            ASSERT_GE(named->currentIndex(), 0) << c.dialog << " " << qPrintable(named->objectName());
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            if (!isRed)
                continue;
            reddened << named->objectName();
            EXPECT_EQ(coloursOf(named), before[named]) << c.dialog << " " << qPrintable(named->objectName());
        }
        EXPECT_TRUE(reddened.contains(QLatin1String(c.list))) << c.dialog << ": " << qPrintable(reddened.join(", "));
        dialog->hide();
    }
}
