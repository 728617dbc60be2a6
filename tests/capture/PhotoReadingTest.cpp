// The program reads a JPEG photo as Qt's image reader reads it: the same
// pixels at every size asked, the same format, texts, colour profile and
// density, also where the data ends early and the rest is grey. So a photo
// looks alike in the slot after its import and after an open, and a photo
// encoded again keeps what it carried.
#include "capture/PhotoImage.h"

#include "support/JpegFiles.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>

#include <cstring>

#include <gtest/gtest.h>

using namespace rendal;

namespace {

QImage readByQt(const QByteArray &file, QSize scaled)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    return reader.read();
}

// The first row whose pixels differ, or -1.
int firstRowApart(const QImage &a, const QImage &b)
{
    const qsizetype used = qsizetype(a.width()) * a.depth() / 8;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(used)) != 0)
            return y;
    return -1;
}

void expectSame(const QImage &ours, const QImage &qts)
{
    ASSERT_FALSE(qts.isNull());
    ASSERT_EQ(ours.size(), qts.size());
    ASSERT_EQ(ours.format(), qts.format());
    EXPECT_EQ(firstRowApart(ours, qts), -1);
    EXPECT_EQ(ours.colorSpace(), qts.colorSpace());
    EXPECT_EQ(ours.textKeys(), qts.textKeys());
    for (const QString &key : qts.textKeys())
        EXPECT_EQ(ours.text(key), qts.text(key)) << key.toStdString();
    EXPECT_EQ(ours.dotsPerMeterX(), qts.dotsPerMeterX());
    EXPECT_EQ(ours.dotsPerMeterY(), qts.dotsPerMeterY());
}

} // namespace

TEST(PhotoReading, EveryJpegReadsAsQtsReaderReadsIt)
{
    // A camera's photo with what a camera or an editor writes beside the pixels.
    QImage marked = test::detailedPicture({1601, 1203});
    marked.setText(QStringLiteral("Description"), QStringLiteral("Abscheider Hof 3"));
    marked.setText(QStringLiteral("Kamera"), QStringLiteral("Modell 7"));
    marked.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    marked.setDotsPerMeterX(11811);  // 300 dpi
    marked.setDotsPerMeterY(11811);
    const QByteArray baseline = test::qtJpegFile(marked);
    const QByteArray progressive = test::qtJpegFile(test::detailedPicture({1200, 900}), {.progressive = true});
    const struct {
        const char *what;
        QByteArray file;
    } files[] = {
        {"baseline, with comments, colour profile and density", baseline},
        {"grey", test::qtJpegFile(test::detailedPicture({640, 480}).convertToFormat(QImage::Format_Grayscale8))},
        {"progressive", progressive},
        {"CMYK", test::libJpegFile(test::detailedPicture({333, 250}), {.cmyk = true})},
        {"with restart markers", test::libJpegFile(test::detailedPicture({800, 600}), {.restartRows = 2})},
        {"cut short", baseline.left(baseline.size() / 2)},
        {"progressive, cut short", progressive.left(progressive.size() / 2)},
    };
    // The preview's and the print copy's, a zoom, odd steps of eighths.
    const QSize bounds[] = {PreviewBound, PrintCopySize, {1000, 1000}, {700, 700}, {64, 64}};
    for (const auto &f : files) {
        SCOPED_TRACE(f.what);
        const QSize size = readByQt(f.file, {}).size();
        const Photo photo{f.file, {}, size, {}};
        expectSame(fullPicture(photo), readByQt(f.file, {}));
        for (const QSize bound : bounds) {
            SCOPED_TRACE(testing::Message() << "within " << bound.width() << " x " << bound.height());
            expectSame(fittedPicture(photo, bound), readByQt(f.file, fittedSize(size, bound)));
        }
    }
}
