#include "app/Hauptfenster.h"
#include "capture/Dichtheit.h"
#include "capture/Probenahme.h"
#include "records/Einstellungen.h"
#include "platform/ui/Events.h"
#include "platform/ui/Skins.h"
#include "support/FocusMarks.h"
#include "support/TestContext.h"
#include "widgets/Checklist.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace rendal;
using test::Change;
using test::change;
using test::framed;
using test::ThreeToOne;

namespace {

struct Coloured {
    int overviewLabel;
    const char *text;
    int colour;
};

// The colours the handlers write: a verdict in green, defects in red, "Keine
// Mängel" in the ordinary black.
const Coloured coloured[] = {
    {3, "Mängelfrei", vcl::clGreen},
    {25, "erhebliche Mängel", vcl::clRed},
    {8, "Keine Mängel", vcl::clBlack},
};

int hueDistance(int a, int b)
{
    const int d = std::abs(a - b) % 360;
    return std::min(d, 360 - d);
}

// A box in a part of the window not yet shown is drawn at the size it asks for.
void drawable(QWidget *w)
{
    if (!w->isVisible())
        w->resize(w->sizeHint());
}

// What ticking a box changes on screen.
Change drawnMark(QAbstractButton *button, double wanted)
{
    const QSignalBlocker quiet(button);
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    drawable(button);
    button->setChecked(false);
    const QImage unticked = button->grab().toImage();
    button->setChecked(true);
    const QImage ticked = button->grab().toImage();
    button->setAutoExclusive(exclusive);
    return change(unticked, ticked, wanted);
}

// The controls of a window that Tab reaches, each once: a list's or a
// date's inner edit is the list or the date.
QList<QWidget *> tabStops(QWidget *window)
{
    QList<QWidget *> stops;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (w->focusProxy() || qobject_cast<QComboBox *>(w->parentWidget())
            || qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            continue;
        stops << w;
    }
    return stops;
}

QString described(const QString &skin, const QWidget *w)
{
    QString text;
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text = QStringLiteral(" \"%1\"").arg(b->text());
    return skin + ' ' + w->window()->objectName() + '.' + w->objectName() + " (" +
           QString::fromLatin1(w->metaObject()->className()) + ')' + text;
}

QImage drawnWithFocus(QWidget *w, bool focus)
{
    if (focus)
        w->setFocus(Qt::OtherFocusReason);
    else
        w->clearFocus();
    QApplication::processEvents();
    return w->grab().toImage();
}

// Every tab stop of the window as it stands, and of each page of its page controls.
void forEachTabStop(QWidget *window, const std::function<void(QWidget *)> &measure)
{
    window->show();
    window->activateWindow();
    // Given by the program, not by a key: the focus mark shows all the same.
    window->setAttribute(Qt::WA_KeyboardFocusChange, false);
    QApplication::processEvents();
    QSet<QWidget *> done;
    const auto measureShown = [&] {
        for (QWidget *w : tabStops(window))
            if (!done.contains(w)) {
                done.insert(w);
                measure(w);
            }
    };
    measureShown();
    for (QTabWidget *pages : window->findChildren<QTabWidget *>()) {
        const int shown = pages->currentIndex();
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            QApplication::processEvents();
            measureShown();
        }
        pages->setCurrentIndex(shown);
    }
    window->hide();
}

class SkinContrast : public ::testing::TestWithParam<const char *> {
protected:
    SkinManager skins;
    void SetUp() override { skins.setSkinDirectory(QStringLiteral(RENDAL_PROGRAM_DIR "/Skins")); }
    void TearDown() override { skins.setSkinName(QStringLiteral("Standard.qss")); }
};

} // namespace

// Every text of every window against the colour behind it, from the palette
// the skin resolves: in "Hell" and "Dunkel" at least 4.5 : 1, verdicts keeping
// their meaning; in "Standard" the colours exactly as the handlers set them.
TEST_P(SkinContrast, VerdictsHeadersAndEveryTextReadable)
{
    const QString skin = QString::fromLatin1(GetParam());
    const bool standard = skin == QLatin1String("Standard.qss");
    test::TestContext t;
    TForm1 *main = t.forms().Form1;
    // Coloured before and after the skin is chosen: both are drawn as the skin wants.
    showClassification(main->overviewLabel(coloured[0].overviewLabel), QString::fromUtf8(coloured[0].text),
                       coloured[0].colour);
    ASSERT_TRUE(skins.setSkinName(skin));
    for (const Coloured &c : coloured)
        showClassification(main->overviewLabel(c.overviewLabel), QString::fromUtf8(c.text), c.colour);

    for (const Coloured &c : coloured) {
        QLabel *label = main->overviewLabel(c.overviewLabel);
        const QColor shown = label->palette().color(QPalette::WindowText);
        if (standard) {
            EXPECT_EQ(shown, vclColor(c.colour)) << c.text;
        } else if (c.colour != vcl::clBlack) {
            EXPECT_LE(hueDistance(shown.hslHue(), vclColor(c.colour).hslHue()), 15) << c.text;
            EXPECT_GE(shown.hslSaturation(), 128) << c.text;
        }
    }
    if (standard)
        return;

    for (QWidget *window : t.forms().all()) {
        window->show();
        QApplication::processEvents();
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->isVisible() || !label->isEnabled() || label->text().trimmed().isEmpty())
                continue;
            const QColor text = label->palette().color(QPalette::WindowText);
            const QColor behind = backgroundBehind(label);
            EXPECT_GE(contrastRatio(text, behind), ReadableContrast)
                << qPrintable(skin) << " " << qPrintable(window->objectName()) << "." << qPrintable(label->objectName())
                << " \"" << qPrintable(label->text().left(40)) << "\" " << qPrintable(text.name()) << " on "
                << qPrintable(behind.name());
        }
        window->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(EverySkin, SkinContrast, ::testing::Values("Standard.qss", "Hell.qss", "Dunkel.qss"));

TEST(SkinContrast, ContrastAsTheWcagMeasuresIt)
{
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(contrastRatio(QColor("#777777"), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(contrastRatio(vclColor(vcl::clRed), QColor("#2b2f33")), 3.4, 0.1);
}

// Every check box and radio button that can be ticked, drawn ticked and
// unticked: the mark reads against its box at 3 : 1 at least, also where a
// handler colours the caption (the tightness verdicts green and red).
TEST_P(SkinContrast, TickedMarksStandOutFromTheirBox)
{
    constexpr int MarkBody = 4;  // pixels: more than the anti-aliased rim of a mark that does not read
    const QString skin = QString::fromLatin1(GetParam());
    test::TestContext t;
    ASSERT_TRUE(skins.setSkinName(skin));

    QSet<QString> measured;
    const auto measureAll = [&](QWidget *window) {
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
            if (!(qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)) || !b->isEnabled())
                continue;
            const Change m = drawnMark(b, ThreeToOne);
            measured.insert(window->objectName() + '.' + b->objectName());
            EXPECT_GE(m.standingOut, MarkBody)
                << qPrintable(described(skin, b)) << ": " << m.standingOut << " of " << m.pixels
                << " changed pixels reach 3 : 1, best " << m.best << " (" << qPrintable(m.mark.name()) << " on "
                << qPrintable(m.beneath.name()) << ")";
        }
    };
    for (QWidget *window : t.forms().all()) {
        window->show();
        QApplication::processEvents();
        measureAll(window);
        window->hide();
    }

    // The tightness dialog shows its verdict pairs only once the kind of test
    // is chosen; each is drawn as after the user's answer, on its answered colour.
    TDichtheitForm *d = t.forms().DichtheitForm;
    d->show();
    d->AdvOfficeRadioGroup7->setCurrentIndex(0);  // "liegen vor": the pipe pages, each "geprüft"
    d->AdvOfficeRadioGroup7Click();
    for (QComboBox *page : {d->AdvOfficeRadioGroup11, d->AdvOfficeRadioGroup10, d->AdvOfficeRadioGroup9}) {
        page->setCurrentIndex(0);
        Q_EMIT page->activated(0);
    }
    for (int mode : {0, 1}) {  // "gemeinsam", "getrennt"
        d->AdvOfficeRadioGroup1->setCurrentIndex(mode);
        d->AdvOfficeRadioGroup1Click();
        for (QRadioButton *passed : {d->AdvOfficeRadioButton1, d->AdvOfficeRadioButton3, d->AdvOfficeRadioButton5,
                                     d->AdvOfficeRadioButton7, d->AdvOfficeRadioButton9, d->AdvOfficeRadioButton11,
                                     d->AdvOfficeRadioButton13})
            passed->setChecked(true);
        QApplication::processEvents();
        measureAll(d);
    }
    d->hide();
    for (int k = 1; k <= 14; ++k)
        EXPECT_TRUE(measured.contains(QStringLiteral("DichtheitForm.AdvOfficeRadioButton%1").arg(k))) << k;
}

// Every control that Tab reaches in every window, drawn without and with the
// keyboard focus: the focus adds a frame that stands out at 3 : 1 from what
// it covers, closed all round and at least half the control's height. A
// button with the focus differs so from the same button as the default one,
// so that Return's button and Space's button tell apart, and the default
// button with the focus from the default button without.
TEST_P(SkinContrast, TheFocusStandsOutOnEveryControl)
{
    const QString skin = QString::fromLatin1(GetParam());
    test::TestContext t;
    ASSERT_TRUE(skins.setSkinName(skin));
    int buttons = 0, stops = 0;
    const auto expectMark = [&](const Change &m, QWidget *w, const char *what) {
        EXPECT_TRUE(framed(m) && 2 * m.around.height() >= w->height())
            << qPrintable(described(skin, w)) << " " << what << ": " << m.standingOut << " of " << m.pixels
            << " changed pixels reach 3 : 1 in " << m.around.width() << " x " << m.around.height() << " of "
            << w->width() << " x " << w->height() << ", best " << m.best << " (" << qPrintable(m.mark.name())
            << " on " << qPrintable(m.beneath.name()) << ")";
    };
    for (QWidget *window : t.forms().all())
        forEachTabStop(window, [&](QWidget *w) {
            ++stops;
            const QImage without = drawnWithFocus(w, false);
            const QImage with = drawnWithFocus(w, true);
            if (!w->hasFocus()) {
                ADD_FAILURE() << qPrintable(described(skin, w)) << " takes no focus";
                return;
            }
            expectMark(change(without, with, ThreeToOne), w, "focused");
            auto *button = qobject_cast<QPushButton *>(w);
            if (!button || button->isDefault())
                return;
            ++buttons;
            button->clearFocus();
            button->setDefault(true);
            const QImage asDefault = drawnWithFocus(button, false);
            button->setDefault(false);
            expectMark(change(asDefault, with, ThreeToOne), w, "focused against the default");
        });
    EXPECT_GT(stops, 500);
    EXPECT_GT(buttons, 50);
}

// An empty check box or radio button shows where it is: walking out from
// the middle of every box a window shows, in every direction, its outline
// stands out from the window beside it at 3 : 1 before the box ends.
TEST_P(SkinContrast, EmptyBoxesShowTheirOutline)
{
    const QString skin = QString::fromLatin1(GetParam());
    test::TestContext t;
    ASSERT_TRUE(skins.setSkinName(skin));
    int boxes = 0;
    for (QWidget *window : t.forms().all()) {
        window->show();
        QApplication::processEvents();
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
            const bool radio = qobject_cast<QRadioButton *>(b);
            if (!(radio || qobject_cast<QCheckBox *>(b)) || !b->isEnabled() || !b->isVisible())
                continue;
            const QSignalBlocker quiet(b);
            const bool exclusive = b->autoExclusive(), ticked = b->isChecked();
            b->setAutoExclusive(false);
            b->setChecked(false);
            const QImage drawn = b->grab().toImage();
            b->setChecked(ticked);
            b->setAutoExclusive(exclusive);

            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            const QRect box = b->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator
                                                               : QStyle::SE_CheckBoxIndicator,
                                                         &option, b);
            // The window beside the box, between it and its caption; a box
            // without caption has none beside it.
            const QPoint beside(box.right() + 2, box.center().y());
            const QColor window = drawn.rect().contains(beside) ? QColor(drawn.pixel(beside)) : backgroundBehind(b);
            ++boxes;
            for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1), QPoint(1, 1),
                                      QPoint(-1, -1), QPoint(1, -1), QPoint(-1, 1)}) {
                double best = 1.0;
                for (QPoint p = box.center(); box.contains(p); p += step)
                    best = std::max(best, contrastRatio(QColor(drawn.pixel(p)), window));
                EXPECT_GE(best, ThreeToOne) << qPrintable(described(skin, b)) << " towards " << step.x() << ","
                                              << step.y() << " on " << qPrintable(window.name());
            }
        }
        window->hide();
    }
    EXPECT_GT(boxes, 100);
}

namespace {

// The controls in `window` (or in a panel of one) that Tab reaches now,
// given the focus by the program one after the other: each is marked as it stands.
void expectEveryFocusMarked(const QString &skin, QWidget *window, const QString &where, int &measured)
{
    window->window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
    for (QWidget *w : tabStops(window->window())) {
        if (!window->isWindow() && !window->isAncestorOf(w))
            continue;
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ++measured;
        EXPECT_TRUE(test::focusMarkedAsItStands(w)) << qPrintable(described(skin, w)) << " " << qPrintable(where);
    }
}

} // namespace

// The tightness dialog's painted panels in both modes and the sampling
// dialog's answered lists on their light green: every control that takes
// the focus there is marked at 3 : 1 against the panel, its face and the dialog.
TEST_P(SkinContrast, TheFocusIsMarkedOnPaintedPanelsAndAnsweredLists)
{
    const QString skin = QString::fromLatin1(GetParam());
    test::TestContext t;
    ASSERT_TRUE(skins.setSkinName(skin));
    int measured = 0;

    TDichtheitForm *d = t.forms().DichtheitForm;
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    for (int mode : {0, 1}) {  // "gemeinsam", "getrennt"
        d->AdvOfficeRadioGroup1->setCurrentIndex(mode);
        d->AdvOfficeRadioGroup1Click();
        for (QComboBox *kind : {d->AdvOfficeRadioGroup4, d->AdvOfficeRadioGroup5, d->AdvOfficeRadioGroup6})
            if (kind->isVisible()) {
                kind->setCurrentIndex(0);
                Q_EMIT kind->activated(0);
            }
        QApplication::processEvents();
        for (QWidget *panel : {static_cast<QWidget *>(d->Panel1), mode == 0 ? d->Panel2 : d->Panel5})
            expectEveryFocusMarked(skin, panel, mode == 0 ? "gemeinsam" : "getrennt", measured);
    }
    d->hide();

    TPForm *sampling = t.forms().PForm;
    sampling->show();
    sampling->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sampling));
    sampling->RadioGroup1->setCurrentIndex(0);  // available: the lists turn light green
    sampling->RadioGroup1Click();
    QApplication::processEvents();
    ASSERT_EQ(backgroundBehind(sampling->ProbenahmeArtRadioGroup), vclColor(vcl::clLightGreen));
    expectEveryFocusMarked(skin, sampling, "answered", measured);
    sampling->hide();
    EXPECT_GT(measured, 15);
}

// The main window after "Einstellungen" closes: the focus it gets back is
// marked, though no key brought it there.
TEST_P(SkinContrast, TheMainWindowMarksTheFocusItGetsBack)
{
    const QString skin = QString::fromLatin1(GetParam());
    test::TestContext t;
    ASSERT_TRUE(skins.setSkinName(skin));
    TForm1 *main = t.forms().Form1;
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    const QList<QWidget *> stops = tabStops(main);
    ASSERT_FALSE(stops.isEmpty());
    stops.front()->setFocus(Qt::OtherFocusReason);
    QWidget *settings = t.forms().EinstellungenForm;
    settings->show();
    settings->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    settings->hide();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    main->setAttribute(Qt::WA_KeyboardFocusChange, false);
    EXPECT_TRUE(test::focusMarkedAsItStands(main->focusWidget())) << qPrintable(skin);
    main->hide();
}

// A skin chosen while the program runs keeps the colours the tightness
// dialog painted: the blue question bar, the green and blue answered panels.
TEST(SkinChange, TheTightnessPanelsKeepTheirColours)
{
    SkinManager skins;
    skins.setSkinDirectory(QStringLiteral(RENDAL_PROGRAM_DIR "/Skins"));
    test::TestContext t;
    TDichtheitForm *d = t.forms().DichtheitForm;
    d->show();
    d->AdvOfficeRadioGroup1->setCurrentIndex(1);  // "getrennt"
    d->AdvOfficeRadioGroup1Click();
    QApplication::processEvents();
    const auto painted = [&] {
        std::vector<std::pair<QWidget *, QColor>> colours;
        for (QWidget *panel : {static_cast<QWidget *>(d->Panel1), static_cast<QWidget *>(d->Panel5),
                               static_cast<QWidget *>(d->Panel6)})
            colours.emplace_back(panel, panel->palette().color(QPalette::Window));
        return colours;
    };
    const auto before = painted();
    ASSERT_EQ(before[1].second, vclColor(vcl::clLightGreen));
    for (const char *skin : {"Dunkel.qss", "Hell.qss", "Standard.qss", "Dunkel.qss"}) {
        ASSERT_TRUE(skins.setSkinName(QString::fromLatin1(skin)));
        QApplication::processEvents();
        for (const auto &[panel, colour] : before) {
            EXPECT_EQ(panel->palette().color(QPalette::Window), colour) << skin << " " << qPrintable(panel->objectName());
            EXPECT_TRUE(panel->autoFillBackground()) << skin << " " << qPrintable(panel->objectName());
            const QImage drawn = panel->grab().toImage();
            EXPECT_EQ(QColor(drawn.pixel(drawn.width() / 2, 2)), colour) << skin << " " << qPrintable(panel->objectName());
        }
        // Its captions stay readable on them where the skin asks for it.
        for (QLabel *label : d->Panel1->findChildren<QLabel *>()) {
            if (readableColours() && label->isVisible() && !label->text().isEmpty()) {
                EXPECT_GE(contrastRatio(label->palette().color(QPalette::WindowText), backgroundBehind(label)),
                          ReadableContrast) << skin << " " << qPrintable(label->text());
            }
        }
    }
    skins.setSkinName(QStringLiteral("Standard.qss"));
}
