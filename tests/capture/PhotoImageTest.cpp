// A photo that its camera turns with an EXIF orientation (a phone held
// upright) comes in standing as the camera's viewer shows it: in its slot, in
// the print copy and in the full-size copy the save writes, which keeps no
// orientation, so that neither another viewer nor a later open turns it again.
#include "capture/PhotoImage.h"

#include "app/Hauptfenster.h"
#include "capture/Bilder.h"
#include "capture/PictureBox.h"
#include "platform/ui/Events.h"
#include "state/Paths.h"
#include "support/ExifJpeg.h"
#include "support/TestContext.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

using namespace rendal;

namespace {

const QColor Red(220, 20, 20), Green(20, 200, 20), Blue(20, 20, 220), Yellow(230, 220, 20);

// The stored pixels, 64 x 32: red top left, green top right, blue bottom
// left, yellow bottom right.
QByteArray storedJpeg()
{
    QImage picture(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixelColor(x, y, y < 16 ? (x < 32 ? Red : Green) : (x < 32 ? Blue : Yellow));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    EXPECT_TRUE(writer.write(picture));
    return bytes;
}

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 50 && std::abs(a.green() - b.green()) < 50 &&
           std::abs(a.blue() - b.blue()) < 50;
}

std::string name(QColor c) { return c.name().toStdString(); }

// A picture's corners as a viewer shows it: size, top left and top right
// (a few pixels in, clear of the JPEG's blurred edges).
void expectShown(const QImage &picture, QSize size, QColor topLeft, QColor topRight)
{
    ASSERT_EQ(picture.size(), size);
    EXPECT_TRUE(near(picture.pixelColor(3, 3), topLeft)) << name(picture.pixelColor(3, 3));
    EXPECT_TRUE(near(picture.pixelColor(size.width() - 4, 3), topRight)) << name(picture.pixelColor(size.width() - 4, 3));
}

} // namespace

TEST(PhotoImage, TurnedPhotosStandAsTheCameraShowsThem)
{
    struct Case {
        int orientation;
        QSize shown;
        QColor topLeft, topRight;
    } const cases[] = {
        {1, {64, 32}, Red, Green},     // as stored
        {3, {64, 32}, Yellow, Blue},   // upside down
        {6, {32, 64}, Blue, Red},      // turned a quarter clockwise to be seen
        {8, {32, 64}, Green, Yellow},  // turned a quarter anticlockwise
        // mirrored, as some front cameras write them
        {2, {64, 32}, Green, Red},
        {4, {64, 32}, Blue, Yellow},
        {5, {32, 64}, Red, Blue},
        {7, {32, 64}, Yellow, Green},
    };
    const QByteArray stored = storedJpeg();
    for (const bool littleEndian : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << (littleEndian ? " II" : " MM"));
            test::TestContext t;
            t.shared().paths.photoRoot = t.tmp.filePath(QStringLiteral("Fotos/"));
            const QString file = t.tmp.filePath(QStringLiteral("Kamera/IMG_0001.JPG"));
            test::writeFile(file, test::withExifOrientation(stored, c.orientation, littleEndian), QDateTime::currentDateTime());
            TBilderForm *photos = t.forms().BilderForm;
            t.prompt.fileAnswers = {file};
            photos->ImageClick(1);
            photos->waitForImports();
            ASSERT_TRUE(photos->hasPhoto(1)) << t.prompt.lastText().toStdString();
            const Photo &photo = photos->photos[0];

            EXPECT_EQ(photo.size, c.shown);
            expectShown(photos->slotImage(1)->picture(), c.shown, c.topLeft, c.topRight);

            // The print copy holds the picture unscaled in its middle, white around it.
            const QImage print = QImage::fromData(photo.printCopy);
            ASSERT_EQ(print.size(), QSize(320, 240));
            const QRect inPrint(QPoint((320 - c.shown.width()) / 2, (240 - c.shown.height()) / 2), c.shown);
            expectShown(print.copy(inPrint), c.shown, c.topLeft, c.topRight);
            EXPECT_TRUE(near(print.pixelColor(inPrint.right() + 4, inPrint.top() + 3), Qt::white));
            EXPECT_TRUE(near(print.pixelColor(inPrint.left() - 4, inPrint.top() + 3), Qt::white));
            EXPECT_TRUE(near(print.pixelColor(inPrint.left() + 3, inPrint.bottom() + 4), Qt::white));
            EXPECT_TRUE(near(print.pixelColor(inPrint.left() + 3, inPrint.top() - 4), Qt::white));

            // "Full_" as saved: shown alike by a viewer that turns by orientation, and nothing to turn.
            t.prompt.fileAnswers.push_back(t.tmp.filePath(QStringLiteral("Hochkant.vrx")));
            runHandler(t.prompt, [&] { t.forms().Form1->Speichern1Click(); });
            EXPECT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();
            const QByteArray full = test::content(t.shared().paths.photoRoot + "Hochkant.vrx/Full_0001.jpg");
            QBuffer buffer;
            buffer.setData(full);
            buffer.open(QIODevice::ReadOnly);
            QImageReader viewer(&buffer);
            viewer.setAutoTransform(true);
            EXPECT_EQ(viewer.transformation(), QImageIOHandler::TransformationNone);
            expectShown(viewer.read(), c.shown, c.topLeft, c.topRight);

            // Opened later, the copy is not turned again.
            const Photo reopened = decodePhoto(full);
            expectShown(reopened.preview, c.shown, c.topLeft, c.topRight);
            expectShown(QImage::fromData(reopened.printCopy).copy(inPrint), c.shown, c.topLeft, c.topRight);
        }
    }
}
