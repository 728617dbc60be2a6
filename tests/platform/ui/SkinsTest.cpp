#include "platform/ui/Skins.h"
#include "platform/ui/Events.h"
#include "support/Deadline.h"
#include "support/SpecialFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <string>

using namespace rendal;

namespace {

// Whether any pixel of the widget's picture is close to the colour.
bool drawsColour(QWidget *w, const QColor &colour)
{
    const QImage picture = w->grab().toImage();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40
                && std::abs(c.blue() - colour.blue()) < 40)
                return true;
        }
    return false;
}

class SkinsTest : public ::testing::TestWithParam<const char *> {
protected:
    SkinManager skins;
    void SetUp() override { skins.setSkinDirectory(QStringLiteral(RENDAL_PROGRAM_DIR "/Skins")); }
    void TearDown() override { skins.setSkinName(QStringLiteral("Standard.qss")); }
};

} // namespace

TEST_P(SkinsTest, KeepsTheColoursWindowsSetAndGreysDisabledControls)
{
    QWidget window;
    auto *verdict = new QLabel(QStringLiteral("MMMMMMMM erheblicher Mangel"), &window);
    auto *field = new QLabel(QStringLiteral("vorhanden"), &window);
    auto *button = new QPushButton(QStringLiteral("Schlammfang"), &window);
    auto *layout = new QVBoxLayout(&window);
    for (QWidget *w : {static_cast<QWidget *>(verdict), static_cast<QWidget *>(field), static_cast<QWidget *>(button)})
        layout->addWidget(w);
    QFont bold = verdict->font();
    bold.setBold(true);
    bold.setPointSize(16);
    verdict->setFont(bold);
    setTextColor(verdict, vcl::clRed);
    setBackground(field, vcl::clLightGreen);
    button->setEnabled(false);

    ASSERT_TRUE(skins.setSkinName(QString::fromLatin1(GetParam())));
    window.show();

    // The desktop's look shows the red as set; a skin of its own colours keeps it
    // a red that reads on its background.
    const QColor shown = verdict->palette().color(QPalette::WindowText);
    if (GetParam() == std::string("Standard.qss")) {
        EXPECT_EQ(shown, vclColor(vcl::clRed));
    } else {
        const int hue = shown.hslHue();
        EXPECT_TRUE(hue <= 15 || hue >= 345) << qPrintable(shown.name());
        EXPECT_GE(shown.hslSaturation(), 128) << qPrintable(shown.name());
        EXPECT_GE(contrastRatio(shown, backgroundBehind(verdict)), ReadableContrast) << qPrintable(shown.name());
    }
    EXPECT_TRUE(drawsColour(verdict, shown));
    EXPECT_EQ(field->palette().color(QPalette::Window), vclColor(vcl::clLightGreen));
    EXPECT_TRUE(drawsColour(field, vclColor(vcl::clLightGreen)));
    const QPalette p = button->palette();
    EXPECT_NE(p.color(QPalette::Disabled, QPalette::ButtonText), p.color(QPalette::Active, QPalette::ButtonText));
}

INSTANTIATE_TEST_SUITE_P(EverySkin, SkinsTest, ::testing::Values("Standard.qss", "Hell.qss", "Dunkel.qss"));

TEST(Skins, PaletteComesFromTheSheetsOpeningComment)
{
    const QPalette base;
    const QPalette p = skinPalette(QStringLiteral("/* Dunkel\n   palette\n     window-text: #e6e6e6\n"
                                                  "     disabled-window-text: #7a7f85\n*/\nQGroupBox { }"),
                                   base);
    EXPECT_EQ(p.color(QPalette::Active, QPalette::WindowText), QColor("#e6e6e6"));
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::WindowText), QColor("#7a7f85"));
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Base), base.color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(skinPalette(QStringLiteral("/* Standard: the desktop's own look. */"), base), base);
}

// A FIFO or a link to /dev/zero in the skin folder is refused with its reason,
// never waited on or read without end; the look stays as it is.
TEST(Skins, ASkinThatIsNoRegularFileIsRefusedWithItsReason)
{
    for (const test::SpecialEntry &entry : test::specialEntries()) {
        SCOPED_TRACE(entry.what);
        QTemporaryDir dir;
        entry.make(dir.filePath("Kaputt.qss"));
        SkinManager skins;
        skins.setSkinDirectory(dir.path());
        const QString sheet = qApp->styleSheet();
        QString reason;
        QElapsedTimer took;
        took.start();
        {
            const test::Deadline deadline(std::chrono::milliseconds(2000), {dir.filePath("Kaputt.qss")});
            EXPECT_FALSE(skins.setSkinName(QStringLiteral("Kaputt.qss"), &reason));
        }
        EXPECT_LT(took.elapsed(), 2000);
        EXPECT_EQ(reason, "keine gewöhnliche Datei");
        EXPECT_EQ(skins.skinName(), QString());
        EXPECT_EQ(qApp->styleSheet(), sheet);
    }
}
