#include "platform/ui/Skins.h"
#include "platform/ui/Events.h"
#include "support/Deadline.h"
#include "support/SpecialFiles.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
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

// A window with a verdict in red, a field on light green, a greyed button.
struct ColouredWindow {
    QWidget window;
    QLabel *verdict = new QLabel(QStringLiteral("MMMMMMMM erheblicher Mangel"), &window);
    QLabel *field = new QLabel(QStringLiteral("vorhanden"), &window);
    QPushButton *button = new QPushButton(QStringLiteral("Schlammfang"), &window);
    QWidget *panel = new QWidget(&window);

    ColouredWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(verdict), static_cast<QWidget *>(field),
                           static_cast<QWidget *>(button), panel})
            layout->addWidget(w);
        panel->setMinimumSize(40, 20);
        QFont bold = verdict->font();
        bold.setBold(true);
        bold.setPointSize(16);
        verdict->setFont(bold);
        setTextColor(verdict, vcl::clRed);
        setBackground(field, vcl::clLightGreen);
        button->setEnabled(false);
    }
};

// The desktop's look shows the red as set; a skin of its own colours keeps it
// a red that reads on its background. The light green field, a panel
// painted once shown, and the greyed button stay so in every skin.
void expectSkinColours(const std::string &skin, ColouredWindow &w)
{
    w.window.show();
    QApplication::processEvents();
    const QColor shown = w.verdict->palette().color(QPalette::WindowText);
    if (skin == "Standard.qss") {
        EXPECT_EQ(shown, vclColor(vcl::clRed)) << skin;
    } else {
        const int hue = shown.hslHue();
        EXPECT_TRUE(hue <= 15 || hue >= 345) << skin << " " << qPrintable(shown.name());
        EXPECT_GE(shown.hslSaturation(), 128) << skin << " " << qPrintable(shown.name());
        EXPECT_GE(contrastRatio(shown, backgroundBehind(w.verdict)), ReadableContrast)
            << skin << " " << qPrintable(shown.name());
    }
    EXPECT_TRUE(drawsColour(w.verdict, shown)) << skin;
    EXPECT_EQ(w.field->palette().color(QPalette::Window), vclColor(vcl::clLightGreen)) << skin;
    EXPECT_TRUE(drawsColour(w.field, vclColor(vcl::clLightGreen))) << skin;
    EXPECT_EQ(w.panel->palette().color(QPalette::Window), vclColor(vcl::clMaroon)) << skin;
    EXPECT_TRUE(drawsColour(w.panel, vclColor(vcl::clMaroon))) << skin;
    const QPalette p = w.button->palette();
    EXPECT_NE(p.color(QPalette::Disabled, QPalette::ButtonText), p.color(QPalette::Active, QPalette::ButtonText))
        << skin;
}

} // namespace

// Every skin after every other one in one program, on a window coloured
// before the first skin and shown all along, and on one made anew and
// coloured before each skin is set.
TEST(Skins, KeepTheColoursWindowsSetAndGreyDisabledControlsOneAfterAnother)
{
    SkinManager skins;
    skins.setSkinDirectory(QStringLiteral(RENDAL_PROGRAM_DIR "/Skins"));
    ColouredWindow kept;
    kept.window.show();
    QApplication::processEvents();
    setPanelColour(kept.panel, vcl::clMaroon);
    for (const char *skin : {"Standard.qss", "Hell.qss", "Dunkel.qss", "Hell.qss", "Standard.qss", "Dunkel.qss",
                             "Standard.qss"}) {
        ColouredWindow fresh;
        fresh.window.show();
        QApplication::processEvents();
        setPanelColour(fresh.panel, vcl::clMaroon);
        ASSERT_TRUE(skins.setSkinName(QString::fromLatin1(skin)));
        expectSkinColours(skin, kept);
        expectSkinColours(skin, fresh);
    }
}

// A control whose colours a window took back keeps the skin's own in the
// skins that follow.
TEST(Skins, AColourTakenBackDoesNotComeBackWithTheNextSkin)
{
    SkinManager skins;
    skins.setSkinDirectory(QStringLiteral(RENDAL_PROGRAM_DIR "/Skins"));
    ASSERT_TRUE(skins.setSkinName(QStringLiteral("Standard.qss")));
    QWidget window;
    auto *label = new QLabel(QStringLiteral("Nenngröße"), &window);
    auto *edit = new QLineEdit(QStringLiteral("1,200"), &window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(label);
    window.layout()->addWidget(edit);
    window.show();
    setTextColor(label, vcl::clRed);
    setBackground(edit, vcl::clRed);
    clearColours(label);
    clearColours(edit);
    for (const char *skin : {"Dunkel.qss", "Hell.qss", "Standard.qss"}) {
        ASSERT_TRUE(skins.setSkinName(QString::fromLatin1(skin)));
        QApplication::processEvents();
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText))
            << skin;
        EXPECT_EQ(edit->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base)) << skin;
    }
}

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
        {
            test::Deadline deadline(std::chrono::milliseconds(2000), {dir.filePath("Kaputt.qss")});
            EXPECT_FALSE(skins.setSkinName(QStringLiteral("Kaputt.qss"), &reason));
            EXPECT_FALSE(deadline.releasedAReader()) << "a step waited on a pipe";
        }
        EXPECT_EQ(reason, "keine gewöhnliche Datei");
        EXPECT_EQ(skins.skinName(), QString());
        EXPECT_EQ(qApp->styleSheet(), sheet);
    }
}
