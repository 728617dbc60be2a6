/*
 * Drives the dialogs for the structural data through their widgets and checks what follows: the
 * computed record Werte, the labels, the eleven-character key Kombination, the error marks and the
 * solution trace. Changing a text or a box takes effect at once, so results are read straight
 * after setText() or setChecked(); leaving a field additionally rewrites its text or reports that
 * it is no number. Messages and modal windows end up in t.prompt, where the tests count them. The
 * dialogs of one context write to the same trace window, FAErweitert, so its lines carry over from
 * one dialog to the next.
 */
#include "capture/SchlammfangMenge.h"
#include "structure/BautechnFA.h"
#include "structure/BautechnFAErweitert.h"
#include "structure/BautechnLFAI.h"
#include "structure/BautechnLFAII.h"
#include "structure/BautechnSF.h"
#include "structure/BautechnSF2.h"
#include "structure/BautechnSF3.h"
#include "structure/BautechnSF4.h"
#include "support/TestContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

// Each test gets a new fixture object and with it a new context, so no text, tick or trace line
// survives from one test to another.
class BautechnikFormTest : public ::testing::Test {
protected:
    // Must stay declared before d: members are initialised in this order, and d refers to a dialog
    // that this context provides.
    test::TestContext t;
    TBautechnikForm &d = *t.forms().BautechnikFA;

    void verlassen(QLineEdit *edit)
    {
        // Sent straight to the edit, so the exit handling runs without the dialog being shown or
        // the edit having had the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
    }
    // A fresh dialog with only the body: diameter 2 m, height 3 m, outlet at 1 m.
    void nurKoerper()
    {
        d.Monolith->Edit1->setText("2");
        d.Monolith->Edit2->setText("3");
        d.AuslaufH->setText("1");
    }
    // Presses "Lösungsweg" and returns the lines the trace window showed.
    QStringList loesungsweg(TBautechnikForm &form)
    {
        QStringList gezeigt;
        // Runs in place of the modal window during the click below, so the lines are read at the
        // moment the inspector would see them, and gezeigt is filled before click() returns.
        t.prompt.onModal = [&](QDialog *fenster) {
            EXPECT_EQ(fenster, t.forms().FAErweitert);
            gezeigt = t.forms().FAErweitert->zeilen();
            return 0;
        };
        form.Button1->click();
        return gezeigt;
    }
    // Looks at the text colour only; a text that is no number is marked through the background
    // colour instead.
    static bool rot(QWidget *w) { return w->palette().color(QPalette::Text) == QColor(255, 0, 0); }
};

TEST_F(BautechnikFormTest, FreshDialogIsUncomputed)
{
    EXPECT_EQ(d.Werte, BautechnikWerte{});
    // The key stays empty until the first change; from then on it has eleven characters.
    EXPECT_EQ(d.Kombination, QString());
    EXPECT_EQ(d.LGesamt->text(), "0 Liter");
    EXPECT_EQ(d.MGesamt->text(), "0,00 Meter");
    EXPECT_EQ(d.EinlaufD->currentText(), "150");
    // isHidden() rather than isVisible(): the dialog itself is not shown here, so isVisible()
    // would be false for every frame.
    EXPECT_TRUE(d.Deckel->isHidden());
    EXPECT_FALSE(d.Monolith->isHidden());
    // A round body needs only diameter and height. The cone uses its third edit for the slant, so
    // that one is on show from the start.
    EXPECT_TRUE(d.Monolith->Edit3->isHidden());
    EXPECT_FALSE(d.Konus->Edit3->isHidden());
    EXPECT_FALSE(d.CheckBox12->isEnabled());
    EXPECT_TRUE(d.CheckBox10->isChecked());
}

TEST_F(BautechnikFormTest, TypingRecalculatesValuesAndLabels)
{
    nurKoerper();
    // The formula works with 3.14159 as pi: 3.14159 * 1² * 3 * 1000 = 9424.77. A more exact pi
    // gives about 9424.78 and misses the tolerance. The outlet height of 1 m in place of 3 m gives
    // the operating volume of 3141.59.
    EXPECT_NEAR(d.Werte.MonolithV, 9424.77, 1e-9);
    EXPECT_NEAR(d.Werte.Betriebsvolumen, 3141.59, 1e-9);
    EXPECT_EQ(d.LBetrieb->text(), "3142 Liter");
    EXPECT_EQ(d.LGesamt->text(), "9425 Liter");
    EXPECT_EQ(d.MGesamt->text(), "3,00 Meter");
    EXPECT_EQ(d.MBetrieb->text(), "1,00 Meter");
    EXPECT_EQ(d.QMGesamt->text(), "0,00 m²");
    // The '1' at index 9 is the number of openings, not a part; with the body alone the other
    // characters are '0'.
    EXPECT_EQ(d.Kombination, "00000000010");

    // the DN combo and the inlet height take part too
    d.EinlaufH->setText("0,5");
    EXPECT_NEAR(d.Werte.MonolithM, 2 * 1 * 3.14159 * 2.25, 1e-9);
    d.EinlaufD->setEditText("200");
    // The nominal diameter enters in metres and in full: from DN 150 to DN 200 the height factor
    // drops by 0.05, from 2.25 to 2.2.
    EXPECT_NEAR(d.Werte.MonolithM, 2 * 1 * 3.14159 * 2.2, 1e-9);
    EXPECT_TRUE(t.prompt.messages.empty());
}

TEST_F(BautechnikFormTest, ExitRewritesWithThreeDecimals)
{
    const struct {
        const char *getippt, *danach;
    } faelle[] = {{"1,5", "1,500"}, {"2", "2,000"}, {"12,3456", "12,346"}, {"0", "0,000"}, {"01,5", "1,500"}};
    for (QLineEdit *edit : {d.Monolith->Edit1, d.Konus->Edit3, d.EinlaufH, d.AuslaufH})
        for (const auto &f : faelle) {
            edit->setText(f.getippt);
            verlassen(edit);
            EXPECT_EQ(edit->text(), f.danach) << edit->objectName().toStdString() << " " << f.getippt;
        }
    EXPECT_TRUE(t.prompt.messages.empty());

    // The rewrite is a change: it recalculates.
    d.Monolith->Edit1->setText("2");
    d.Monolith->Edit2->setText("3");
    d.AuslaufH->setText("1");
    verlassen(d.AuslaufH);
    EXPECT_EQ(d.AuslaufH->text(), "1,000");
    EXPECT_EQ(d.LBetrieb->text(), "3142 Liter");
}

TEST_F(BautechnikFormTest, ExitWithNoNumberShowsTheConversionMessageOnce)
{
    // The decimal separator is the comma, so "1.5" is no number. Typing it stays silent; only
    // leaving the field raises the message, exactly one, and the text is left for correction.
    d.Monolith->Edit1->setText("1.5");
    EXPECT_TRUE(t.prompt.messages.empty());
    verlassen(d.Monolith->Edit1);
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_EQ(t.prompt.lastText(), "'1.5' ist kein gültiger Gleitkommawert");
    EXPECT_EQ(d.Monolith->Edit1->text(), "1.5");
}

TEST_F(BautechnikFormTest, EmptiedEditBecomesZero)
{
    nurKoerper();
    d.Monolith->Edit2->setText("");
    // The zero appears with the change itself, without the field being left, so an emptied edit
    // never counts as a text that is no number.
    EXPECT_EQ(d.Monolith->Edit2->text(), "0");
    EXPECT_EQ(d.Werte.MonolithH, 0.0);
    EXPECT_EQ(d.LGesamt->text(), "0 Liter");
}

TEST_F(BautechnikFormTest, PresenceBoxesShowFramesAndEnterTheKey)
{
    // The cover has a box and a frame but no character in the key, hence -1: no index equals it,
    // so the loop below demands that ticking CheckBox1 changes nothing in the key.
    const struct {
        QCheckBox *box;
        TDeckelKreis *frame;
        int stelle;  // -1: not in the key
    } faelle[] = {{d.CheckBox1, d.Deckel, -1}, {d.CheckBox2, d.Hals, 0}, {d.CheckBox5, d.Konus, 1},
                  {d.CheckBox6, d.Platte, 2}, {d.CheckBox8, d.Aufsatz, 3}};
    for (const auto &f : faelle) {
        const std::string name = f.box->objectName().toStdString();
        f.box->setChecked(true);
        EXPECT_FALSE(f.frame->isHidden()) << name;
        const QString mit = d.Kombination;
        f.box->setChecked(false);
        EXPECT_TRUE(f.frame->isHidden()) << name;
        const QString ohne = d.Kombination;
        // Fatal, because the loop below indexes all eleven positions.
        ASSERT_EQ(ohne.size(), 11) << name;
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(mit[i] != ohne[i], i == f.stelle) << name << " position " << i;
    }
}

TEST_F(BautechnikFormTest, RectangleBoxesSwitchCaptionsAndEnterTheKey)
{
    // Indices 4 to 8 hold the rectangle flags. The boxes are ticked here while cover, neck, slab
    // and ring are absent, and their flags still enter the key; it is findRow() that disregards
    // the flags of absent parts that have a presence character.
    const struct {
        QCheckBox *box;
        TDeckelKreis *frame;
        int stelle;
        const char *rund1, *rund3;
    } faelle[] = {{d.CheckBox3, d.Deckel, 4, "Durchmesser(1)", "Höhe(2)"},
                  {d.CheckBox4, d.Hals, 5, "Durchmesser(4)", "Höhe(3)"},
                  {d.CheckBox7, d.Platte, 6, "Durchmesser(9)", "Höhe(8)"},
                  {d.CheckBox9, d.Aufsatz, 7, "Durchmesser(12)", "Höhe(10)"},
                  {d.CheckBox11, d.Monolith, 8, "Durchmesser(12)", "Höhe(11)"}};
    for (const auto &f : faelle) {
        const std::string name = f.box->objectName().toStdString();
        f.box->setChecked(true);
        EXPECT_EQ(f.frame->Label1->text(), "Länge") << name;
        EXPECT_EQ(f.frame->Label3->text(), "Breite") << name;
        EXPECT_FALSE(f.frame->Edit3->isHidden()) << name;
        EXPECT_EQ(d.Kombination[f.stelle], QLatin1Char('1')) << name;
        f.box->setChecked(false);
        EXPECT_EQ(f.frame->Label1->text(), QString::fromUtf8(f.rund1)) << name;
        EXPECT_EQ(f.frame->Label3->text(), QString::fromUtf8(f.rund3)) << name;
        EXPECT_TRUE(f.frame->Edit3->isHidden()) << name;
        // Back to the key of the body alone, so each case starts without a flag left over from the
        // one before.
        EXPECT_EQ(d.Kombination, "00000000010") << name;
    }
}

TEST_F(BautechnikFormTest, HalfConeBoxFollowsTheConeBox)
{
    d.CheckBox5->setChecked(true);
    EXPECT_TRUE(d.CheckBox12->isEnabled());
    d.CheckBox12->setChecked(true);
    EXPECT_EQ(d.Konus->Label5->text(), "Bauhöhe");
    EXPECT_EQ(d.Kombination, "01000000011");
    d.CheckBox5->setChecked(false);
    EXPECT_FALSE(d.CheckBox12->isEnabled());
    // Taking the cone away disables the half-cone box but keeps its tick, so the key still ends in
    // '1'. The sketch lookup copes with that: 00000000011 finds the same row as the plain round
    // tank.
    EXPECT_TRUE(d.CheckBox12->isChecked());
    EXPECT_EQ(d.Kombination, "00000000011");
    d.CheckBox12->setChecked(false);
    EXPECT_EQ(d.Konus->Label5->text(), "Länge Schräge");
}

TEST_F(BautechnikFormTest, OpeningsOnlyThroughTheArrows)
{
    EXPECT_EQ(d.Anzahl->minimum(), 1);
    EXPECT_EQ(d.Anzahl->maximum(), 5);
    // A typed digit must be swallowed: the value stays 1 and does not become 3. The arrow key then
    // moves it to 2, which shows up at index 9 of the key.
    QKeyEvent ziffer(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, "3");
    QCoreApplication::sendEvent(d.Anzahl, &ziffer);
    EXPECT_EQ(d.Anzahl->value(), 1);
    QKeyEvent hoch(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(d.Anzahl, &hoch);
    EXPECT_EQ(d.Anzahl->value(), 2);
    EXPECT_EQ(d.Kombination, "00000000020");
    // A spin box clamps to its maximum, so the count stays a single digit and the key keeps its
    // eleven characters.
    d.Anzahl->setValue(9);
    EXPECT_EQ(d.Anzahl->value(), 5);
}

TEST_F(BautechnikFormTest, KeyFilterPassesOnlyDigitsCommaAndPoint)
{
    QLineEdit *e = d.Hals->Edit2;
    e->setText("");  // becomes "0"
    for (const char *taste : {"1", ",", "a", "5", "-", "."}) {
        // The key code is 0, so the character alone decides. Starting from "0", the letter and the
        // minus sign are dropped and the rest is appended, giving "01,5.". The filter looks at
        // single characters, not at whether the whole is a number.
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(taste));
        QCoreApplication::sendEvent(e, &k);
    }
    EXPECT_EQ(e->text(), "01,5.");
}

TEST_F(BautechnikFormTest, ShortSlantShowsTheRedConeTextAndNoMessage)
{
    nurKoerper();
    d.CheckBox5->setChecked(true);
    d.Konus->Edit1->setText("0,6");
    d.Konus->Edit2->setText("1,0");
    // Half the difference of the diameters is (1.0 - 0.6) / 2 = 0.2 m. A slant of 0.1 m cannot
    // span that, so the cone gets height 0 and the total height stays at the body's 3 m.
    d.Konus->Edit3->setText("0,1");
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_EQ(d.Werte.KonusH, 0.0);
    EXPECT_FALSE(d.KonusHinweisLabel->isHidden());
    EXPECT_FALSE(d.KonusHinweisLabel->text().isEmpty());
    EXPECT_EQ(d.KonusHinweisLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(rot(d.Konus->Edit3));
    EXPECT_EQ(d.MGesamt->text(), "3,00 Meter");

    d.Konus->Edit3->setText("0,5");
    EXPECT_TRUE(d.KonusHinweisLabel->isHidden());
    EXPECT_FALSE(rot(d.Konus->Edit3));
    // Height by Pythagoras: slant 0.5 and half difference 0.2 give the root of 0.25 - 0.04, about
    // 0.458 m.
    EXPECT_NEAR(d.Werte.KonusH, std::sqrt(0.25 - 0.04), 1e-12);
}

TEST_F(BautechnikFormTest, NoNumberWhileTypingMarksTheFieldAndKeepsTheValues)
{
    nurKoerper();
    // A copy, to show that a failed conversion leaves the whole record at its last valid state and
    // not half recalculated.
    const BautechnikWerte vorher = d.Werte;
    const QString labelVorher = d.LGesamt->text();
    const QColor normal = d.Monolith->Edit1->palette().color(QPalette::Base);

    d.Monolith->Edit1->setText("2.5");
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_EQ(d.Werte, vorher);
    EXPECT_EQ(d.LGesamt->text(), labelVorher);
    EXPECT_FALSE(d.FehlerLabel->isHidden());
    EXPECT_TRUE(d.FehlerLabel->text().contains("'2.5' ist kein gültiger Gleitkommawert"));
    // Compared with the colour read beforehand rather than a fixed one, so the test does not
    // depend on the palette in use.
    EXPECT_NE(d.Monolith->Edit1->palette().color(QPalette::Base), normal);

    // the key follows the boxes even while a text fails
    d.CheckBox2->setChecked(true);
    EXPECT_EQ(d.Kombination, "10000000010");
    EXPECT_EQ(d.Werte, vorher);

    d.Monolith->Edit1->setText("2,5");
    EXPECT_TRUE(d.FehlerLabel->isHidden());
    EXPECT_EQ(d.Monolith->Edit1->palette().color(QPalette::Base), normal);
    EXPECT_NEAR(d.Werte.MonolithD, 2.5, 1e-12);

    // a nominal diameter typed as text: the combo's edit is marked
    d.AuslaufD->setEditText("DN");
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_NE(d.AuslaufD->lineEdit()->palette().color(QPalette::Base), normal);
    EXPECT_NEAR(d.Werte.MonolithD, 2.5, 1e-12);
}

TEST_F(BautechnikFormTest, SolutionPathShowsTheTraceOfThisRun)
{
    nurKoerper();
    // The click calculates once more with unchanged input. The old trace is cut down to its last
    // line and the new run appended, which is why the same line stands there twice.
    QStringList gezeigt = loesungsweg(d);
    ASSERT_EQ(t.prompt.modalShown, std::vector<QString>{"FAErweitert"});
    // the last line of the earlier trace, then this run
    ASSERT_EQ(gezeigt.size(), 2);
    EXPECT_EQ(gezeigt[0], "Monolith Volumen  /  V = pi * r² * h * 1000  =  9424,77");
    EXPECT_EQ(gezeigt[1], gezeigt[0]);

    // a second dialog in turn: the earlier dialog's last line, then its own trace
    TBautechnikForm &sf = *t.forms().BautechnikSF;
    // Typing into this dialog already rewrites the shared trace, so the line kept at the click is
    // its own: 1 * 2 * 3 * 1000 = 6000.
    sf.CheckBox11->setChecked(true);
    sf.Monolith->Edit1->setText("1");
    sf.Monolith->Edit2->setText("2");
    sf.Monolith->Edit3->setText("3");
    gezeigt = loesungsweg(sf);
    ASSERT_EQ(gezeigt.size(), 2);
    EXPECT_EQ(gezeigt[0], "Monolith Volumen  /  V = l * b * h * 1000  =  6000");
}

TEST_F(BautechnikFormTest, SolutionPathKeepsLinesFromTheCursorOn)
{
    TFAErweitert &trace = *t.forms().FAErweitert;
    d.CheckBox2->setChecked(true);
    d.Hals->Edit1->setText("1");
    d.Hals->Edit2->setText("1");  // trace: Hals V, Hals M, separator, Monolith V
    const QStringList vorher = trace.zeilen();
    ASSERT_GE(vorher.size(), 4);
    // the inspector clicks into the third line from the end
    QTextCursor c(trace.Memo->document()->findBlockByNumber(vorher.size() - 3));
    // The cursor decides how much survives the next run: lines before it go, its own line and
    // those after it stay.
    trace.Memo->setTextCursor(c);
    const QStringList gezeigt = loesungsweg(d);
    // Three kept lines plus the four of the new run. The input has not changed, so the new four
    // equal the last four of the earlier trace.
    ASSERT_EQ(gezeigt.size(), 3 + 4);
    EXPECT_EQ(gezeigt.mid(0, 3), vorher.mid(vorher.size() - 3));
    EXPECT_EQ(gezeigt.mid(3), vorher.mid(vorher.size() - 4));
}

TEST_F(BautechnikFormTest, TraceStaysBoundedWhileTyping)
{
    TFAErweitert &trace = *t.forms().FAErweitert;
    // The texts run through 1 to 9, so each differs from the one before and all 500 really trigger
    // a recalculation. Every run keeps just the cursor's line, the last one, and adds its own.
    for (int i = 0; i < 500; ++i)
        d.Monolith->Edit1->setText(QString::number(i % 9 + 1));
    EXPECT_LE(trace.zeilen().size(), 2);
}

TEST(BautechnikFenster, SevenWindowsShareOneDesign)
{
    test::TestContext t;
    const Forms &f = t.forms();
    // The last column tells whether the title bar has a close button; the windows for traps II to
    // IV go without.
    const struct {
        TBautechnikForm *form;
        const char *name, *caption, *header, *anlage;
        bool schliessfeld;
    } faelle[] = {
        {f.BautechnikFA, "BautechnikFA", "Bautechnische Ausführung der Kompaktanlage",
         "Kompaktanlage Maße und Aufbau zur Skizzenerstellung - Daten erfassen", "Kombianlage LFA", true},
        {f.BautechnischLFAII, "BautechnischLFAII", "Bautechnische Daten Leichtflüssigkeitsabscheider Klasse II",
         "LFA Klasse II Maße und Aufbau zur Skizzenerstellung - Daten erfassen", "LFA Klasse II", true},
        {f.BautechnischLFAI, "BautechnischLFAI", "Bautechnische Daten Leichtflüssigkeitsabscheider Klasse I",
         "LFA Klasse I Maße und Aufbau zur Skizzenerstellung - Daten erfassen", "LFA Klasse I", true},
        {f.BautechnikSF, "BautechnikSF", "Bautechnische Ausführung des Schlammfangs I",
         "Schlammfang I - Maße und Aufbau zur Skizzenerstellung - Daten erfassen", "Schlammfang 1", true},
        {f.BautechnikSF2, "BautechnikSF2", "Bautechnische Ausführung des Schlammfangs II",
         "Schlammfang II - Maße und Aufbau zur Skizzenerstellung - Daten erfassen", "Schlammfang 2", false},
        {f.BautechnikSF3, "BautechnikSF3", "Bautechnische Ausführung des Schlammfangs III",
         "Schlammfang III - Maße und Aufbau zur Skizzenerstellung - Daten erfassen", "Schlammfang 3", false},
        {f.BautechnikSF4, "BautechnikSF4", "Bautechnische Ausführung des Schlammfangs IV",
         "Schlammfang IV - Maße und Aufbau zur Skizzenerstellung - Daten erfassen", "Schlammfang 4", false},
    };
    for (const auto &c : faelle) {
        ASSERT_NE(c.form, nullptr) << c.name;
        EXPECT_EQ(c.form->objectName(), c.name);
        EXPECT_EQ(c.form->windowTitle(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(c.form->Panel2->text(), QString::fromUtf8(c.header)) << c.name;
        EXPECT_EQ(c.form->Anlagentext(), QString::fromUtf8(c.anlage)) << c.name;
        EXPECT_EQ(c.form->windowFlags().testFlag(Qt::WindowCloseButtonHint), c.schliessfeld) << c.name;
    }
    // a trap's plant text is its name as the count dialog shows it; each keeps its own record
    f.WievielSFForm->ButtonedEdit3->setText("Schlammfang Nord");
    EXPECT_EQ(f.BautechnikSF3->Anlagentext(), "Schlammfang Nord");
    f.BautechnikSF2->Monolith->Edit1->setText("1");
    f.BautechnikSF2->Monolith->Edit2->setText("1");
    // Diameter 1 m and height 1 m give about 785 litres here, while the record of the third trap
    // must remain untouched.
    EXPECT_GT(f.BautechnikSF2->Werte.MonolithV, 0);
    EXPECT_EQ(f.BautechnikSF3->Werte, BautechnikWerte{});
}

} // namespace

// Filled with the keyboard alone: key code and text as a real keyboard sends them.
TEST_F(BautechnikFormTest, KeyboardWalksTheFieldsAndClosesTheDialog)
{
    // Passes the control character along with the key code. The edits filter typed characters, and
    // if that filter swallowed the "\t", Tab would no longer leave the field.
    auto taste = [](QWidget *w, Qt::Key key, const char *text, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QTest::sendKeyEvent(QTest::Click, w, key, QString::fromLatin1(text), mod);
    };
    // Real focus changes need a shown and active window, unlike the events sent directly in the
    // other tests. It is used twice because Return closes the dialog.
    auto zeigen = [&] {
        d.show();
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    };
    zeigen();
    QLineEdit *durchmesser = d.Monolith->Edit1;
    durchmesser->setFocus(Qt::TabFocusReason);  // as reached with Tab: the text is selected
    QTest::keyClicks(durchmesser, "2,5");
    taste(durchmesser, Qt::Key_Tab, "\t");
    EXPECT_FALSE(durchmesser->hasFocus());
    EXPECT_EQ(durchmesser->text(), "2,500");  // leaving the field wrote it with three decimals
    EXPECT_NEAR(d.Werte.MonolithD, 2.5, 1e-12);
    // The next field is taken from the application rather than named, so the test holds for any
    // tab order in which Shift+Tab leads back.
    QWidget *naechstes = QApplication::focusWidget();
    ASSERT_NE(naechstes, nullptr);
    taste(naechstes, Qt::Key_Backtab, "\t", Qt::ShiftModifier);
    EXPECT_TRUE(durchmesser->hasFocus());
    EXPECT_TRUE(t.prompt.messages.empty());

    taste(durchmesser, Qt::Key_Return, "\r");  // " Fertig" is the default button
    EXPECT_FALSE(d.isVisible());

    zeigen();
    durchmesser->setFocus(Qt::TabFocusReason);
    taste(durchmesser, Qt::Key_Escape, "\x1b");
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(durchmesser->text(), "2,500");  // closing keeps what was entered
}

TEST_F(BautechnikFormTest, TraceOpensReadableAtItsBeginning)
{
    TFAErweitert &trace = *t.forms().FAErweitert;
    QStringList lange;
    // 80 lines of more than 300 characters, meant to outgrow the window in both directions so that
    // the scroll positions below say something.
    for (int i = 0; i < 80; ++i)
        lange << QStringLiteral("Zeile %1  /  ").arg(i) + QString(300, QLatin1Char('x'));
    trace.zeilenAnhaengen(lange);
    trace.show();
    // Lets pending layout and show events run first; sizes and scroll bars are not settled before
    // that.
    QCoreApplication::processEvents();
    EXPECT_GE(trace.Memo->viewport()->width(), 80 * trace.Memo->fontMetrics().averageCharWidth());
    EXPECT_GE(trace.Memo->viewport()->height(), 10 * trace.Memo->fontMetrics().height());
    // The cursor stands in the last line, yet the view has to start at the top left instead of
    // following it.
    EXPECT_EQ(trace.Memo->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(trace.Memo->verticalScrollBar()->value(), 0);
    // the cursor stays in the last line, so the next recalculation still replaces the lines
    EXPECT_EQ(trace.Memo->textCursor().block(), trace.Memo->document()->lastBlock());
    trace.close();
}
