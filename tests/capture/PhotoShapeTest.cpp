// A photo keeps its shape: in the print copy, whatever the photo's shape, it
// stands in the middle of the white 320 x 240 picture, scaled by one factor
// so that it fits and never enlarged; the main window shows photo 1 alike.
#include "capture/PhotoImage.h"

#include "app/Hauptfenster.h"
#include "capture/Bilder.h"
#include "capture/PictureBox.h"
#include "support/TestContext.h"

#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

using namespace rendal;

namespace {

const QColor Frame(220, 20, 20), Inside(70, 110, 150);

// A photo of the given shape: bluish grey inside a red frame at its very edge,
// so that a copy cut off or squeezed at any side shows.
QImage framed(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Frame);
    const int f = std::max(2, std::min(size.width(), size.height()) / 10);
    QPainter(&picture).fillRect(QRect(f, f, size.width() - 2 * f, size.height() - 2 * f), Inside);
    return picture;
}

bool white(QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }
bool reddish(QColor c) { return c.red() > c.green() + 60 && c.red() > c.blue() + 40; }

// The box of everything that is not white.
QRect photoBox(const QImage &picture)
{
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (!white(picture.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The photo of `source` stands whole in the middle of `picture`, in a box of
// its shape that fits and is never larger than the photo (`slack` pixels for
// the blur of a JPEG's edges).
void expectShapeKept(const QImage &picture, QSize source, QSize canvas, int slack)
{
    ASSERT_EQ(picture.size(), canvas);
    const QRect box = photoBox(picture);
    ASSERT_FALSE(box.isEmpty());
    const qint64 w = source.width(), h = source.height(), bw = box.width(), bh = box.height();
    SCOPED_TRACE(testing::Message() << "box " << bw << " x " << bh << " at " << box.x() << ", " << box.y());
    // Not enlarged; fitting on one side at least (a small photo keeps its size).
    EXPECT_LE(bw, w + slack);
    EXPECT_LE(bh, h + slack);
    if (w <= canvas.width() && h <= canvas.height()) {
        EXPECT_NEAR(bw, w, slack);
        EXPECT_NEAR(bh, h, slack);
    } else {
        EXPECT_TRUE(bw >= canvas.width() - slack || bh >= canvas.height() - slack);
    }
    // The source's aspect ratio: one side within a pixel (plus slack) of what the other gives.
    EXPECT_LE(std::abs(bw * h - bh * w), std::max(w, h) * (1 + slack));
    // Centred: as much white left as right, above as below.
    EXPECT_LE(std::abs(box.left() - (canvas.width() - 1 - box.right())), 1 + 2 * slack);
    EXPECT_LE(std::abs(box.top() - (canvas.height() - 1 - box.bottom())), 1 + 2 * slack);
    // Whole: the frame shows on all four sides.
    const QPoint mid = box.center();
    for (const QPoint p : {QPoint(box.left() + slack, mid.y()), QPoint(box.right() - slack, mid.y()),
                           QPoint(mid.x(), box.top() + slack), QPoint(mid.x(), box.bottom() - slack)})
        EXPECT_TRUE(reddish(picture.pixelColor(p))) << p.x() << ", " << p.y() << " " << picture.pixelColor(p).name().toStdString();
}

struct Shape {
    const char *what;
    QSize size;
};
const Shape Shapes[] = {
    {"4 : 3", {1600, 1200}},      {"3 : 4 (portrait)", {1200, 1600}}, {"16 : 9", {1920, 1080}},
    {"1 : 4", {300, 1200}},       {"4 : 1 (wide)", {800, 200}},       {"1366 x 768", {1366, 768}},
    {"smaller", {200, 150}},      {"smaller portrait", {90, 200}},    {"exactly the print size", {320, 240}},
};

} // namespace

// Checked on the picture before it is encoded: made from the whole photo
// (ResizeImage's way) and from the reduced decode the import and the open
// make; the copy written is a 320 x 240 JPEG showing the same.
TEST(PhotoShape, ThePrintCopyKeepsThePhotosShapeInTheMiddle)
{
    for (const Shape &s : Shapes) {
        SCOPED_TRACE(s.what);
        const QImage photo = framed(s.size);
        expectShapeKept(resizedPicture(photo, 320, 240), s.size, {320, 240}, 0);

        const QByteArray file = jpegBytes(photo);
        QString error;
        const Photo imported = importPhoto(file, &error);
        ASSERT_FALSE(imported.isNull()) << error.toStdString();
        expectShapeKept(printPicture(fittedPicture(imported, PreviewBound), imported.size), s.size, {320, 240}, 0);
        expectShapeKept(resizedPicture(imported, 320, 240), s.size, {320, 240}, 0);

        // The copies written: at import and as the open makes them anew from "Full_".
        for (const Photo &p : {imported, decodePhoto(imported.encoded)}) {
            QImage written;
            ASSERT_TRUE(written.loadFromData(p.printCopy, "JPG"));
            expectShapeKept(written, s.size, {320, 240}, 2);
        }
    }
}

// The dialog's ResizeImage on its work picture follows the same rule for any target.
TEST(PhotoShape, ResizeImageKeepsTheShapeForAnyTarget)
{
    test::TestContext t;
    TBilderForm *f = t.forms().BilderForm;
    for (const QSize target : {QSize(320, 240), QSize(240, 320), QSize(100, 100)}) {
        for (const Shape &s : Shapes) {
            SCOPED_TRACE(testing::Message() << s.what << " into " << target.width() << " x " << target.height());
            f->Image11->setPicture(framed(s.size));
            f->ResizeImage(target.width(), target.height(), f->Image11);
            expectShapeKept(f->Image11->picture(), s.size, target, 0);
        }
    }
}

// The main window shows photo 1 with its shape, in the middle of its place,
// and the page scrolls down to all of it.
TEST(PhotoShape, TheMainWindowShowsPhotoOneWithItsShape)
{
    test::TestContext t;
    TBilderForm *f = t.forms().BilderForm;
    QLabel *shown = t.forms().Form1->Image1;
    const QSize place = shown->size();
    // The page scrolls to all of its place.
    EXPECT_LE(shown->geometry().bottom(), t.forms().Form1->findChild<QWidget *>("ProjektPanel")->minimumHeight());
    for (const Shape &s : Shapes) {
        SCOPED_TRACE(s.what);
        f->setPhoto(1, decodePhoto(jpegBytes(framed(s.size))));
        // The label's own white ground, so that what is left of it shows as white.
        shown->setStyleSheet(QStringLiteral("background: white"));
        const QImage painted = shown->grab().toImage().scaled(place);
        expectShapeKept(painted, s.size, place, 1);
    }
}
