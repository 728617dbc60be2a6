#include "app/Hauptfenster.h"
#include "platform/ui/Events.h"
#include "platform/ui/Skins.h"
#include "support/TestContext.h"
#include "widgets/Checklist.h"

#include <QApplication>
#include <QLabel>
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
