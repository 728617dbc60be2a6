#include "app/Hauptfenster.h"
#include "capture/Dichtheit.h"
#include "platform/ui/Events.h"
#include "platform/ui/Skins.h"
#include "support/TestContext.h"
#include "widgets/Checklist.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QSet>
#include <gtest/gtest.h>

using namespace rendal;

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

// What ticking a box changes on screen: its pixels, and how many of them stand
// out from the unticked box beneath by at least `wanted`.
struct DrawnMark {
    int pixels = 0;
    int standingOut = 0;
    double best = 1.0;
    QColor mark, box;  // the pixel that stands out most, and the box beneath it
};

DrawnMark drawnMark(QAbstractButton *button, double wanted)
{
    const QSignalBlocker quiet(button);
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    // A box in a part of the window not yet shown is drawn at the size it asks for.
    if (!button->isVisible())
        button->resize(button->sizeHint());
    button->setChecked(false);
    const QImage unticked = button->grab().toImage();
    button->setChecked(true);
    const QImage ticked = button->grab().toImage();
    button->setAutoExclusive(exclusive);

    DrawnMark m;
    for (int y = 0; y < ticked.height(); ++y)
        for (int x = 0; x < ticked.width(); ++x) {
            const QColor on = QColor(ticked.pixel(x, y)), off = QColor(unticked.pixel(x, y));
            if (on == off)
                continue;
            ++m.pixels;
            const double ratio = contrastRatio(on, off);
            if (ratio >= wanted)
                ++m.standingOut;
            if (ratio > m.best) {
                m.best = ratio;
                m.mark = on;
                m.box = off;
            }
        }
    return m;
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
    constexpr double MarkContrast = 3.0;
    constexpr int MarkBody = 4;  // pixels: more than the anti-aliased rim of a mark that does not read
    const QString skin = QString::fromLatin1(GetParam());
    test::TestContext t;
    ASSERT_TRUE(skins.setSkinName(skin));

    QSet<QString> measured;
    const auto measureAll = [&](QWidget *window) {
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
            if (!(qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)) || !b->isEnabled())
                continue;
            const DrawnMark m = drawnMark(b, MarkContrast);
            measured.insert(window->objectName() + '.' + b->objectName());
            EXPECT_GE(m.standingOut, MarkBody)
                << qPrintable(skin) << " " << qPrintable(window->objectName()) << "." << qPrintable(b->objectName())
                << " \"" << qPrintable(b->text()) << "\": " << m.standingOut << " of " << m.pixels
                << " changed pixels reach 3 : 1, best " << m.best << " (" << qPrintable(m.mark.name()) << " on "
                << qPrintable(m.box.name()) << ")";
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
