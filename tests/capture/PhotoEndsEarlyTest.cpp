// A JPEG whose data ends before its picture does (a copy broken off from a
// camera card, a header that claims far more pixels than its few bytes hold)
// is refused at the import with the message for a damaged photo; the decoder
// alone would fill the rest with grey. A picture that decodes whole comes in,
// however little data it needs; the open keeps reading such photos.
#include "capture/PhotoImage.h"

#include "capture/Bilder.h"
#include "capture/PictureBox.h"
#include "support/TestContext.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageWriter>

#include <gtest/gtest.h>

using namespace rendal;

namespace {

QByteArray jpeg(const QImage &picture, bool progressive = false, bool optimized = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    writer.setOptimizedWrite(optimized);
    EXPECT_TRUE(writer.write(picture));
    return bytes;
}

// A photo with detail everywhere, so that its data runs to its last row.
QImage detailed(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            picture.setPixel(x, y, qRgb(x * 255 / size.width(), int(seed >> 24), y * 255 / size.height()));
        }
    return picture;
}

// The JPEG with the size its frame header claims replaced.
QByteArray claiming(QByteArray file, QSize size)
{
    const qsizetype sof = file.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(sof, 0);
    file[sof + 5] = char(size.height() >> 8);
    file[sof + 6] = char(size.height() & 0xFF);
    file[sof + 7] = char(size.width() >> 8);
    file[sof + 8] = char(size.width() & 0xFF);
    return file;
}

struct Case {
    const char *what;
    QByteArray file;
    bool refused;
    QSize size = {};
};

std::vector<Case> cases()
{
    const QByteArray baseline = jpeg(detailed({1200, 900}));
    const QByteArray progressive = jpeg(detailed({1200, 900}), true);
    QImage tiny(16, 16, QImage::Format_Grayscale8);
    tiny.fill(128);
    QImage lensCap(4000, 3000, QImage::Format_RGB32);
    lensCap.fill(QColor(12, 12, 14));
    // Twelve megapixels in as few bytes as the encoder makes them: over a hundred pixels a byte.
    const QByteArray dark = jpeg(lensCap, true, true);
    EXPECT_LT(dark.size(), 4000 * 3000 / 100);
    return {
        {"cut short", baseline.left(baseline.size() * 6 / 10), true},
        {"cut a few bytes before its end", baseline.left(baseline.size() - 40), true},
        {"a small file claiming 65344 x 1256", claiming(jpeg(tiny), {65344, 1256}), true},
        {"progressive, cut short", progressive.left(progressive.size() * 7 / 10), true},
        {"whole", baseline, false, {1200, 900}},
        {"whole, progressive", progressive, false, {1200, 900}},
        {"whole, only its end marker missing", baseline.left(baseline.size() - 2), false, {1200, 900}},
        {"uniform 4000 x 3000 (lens cap on)", dark, false, {4000, 3000}},
    };
}

} // namespace

TEST(PhotoEndsEarly, TheImportRefusesADataEndBeforeThePicturesEnd)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.what);
        QString error;
        const Photo photo = importPhoto(c.file, &error);
        EXPECT_EQ(photo.isNull(), c.refused) << error.toStdString();
        if (c.refused) {
            EXPECT_EQ(error, "das Bild ist unvollständig, seine Daten enden vorzeitig");
            // The open reads a full-size copy as it is, grey where its data is missing.
            EXPECT_FALSE(decodePhoto(c.file).isNull());
        } else {
            EXPECT_EQ(photo.size, c.size);
        }
    }
}

// Through the photo dialog: the damaged photo is named with the import's
// message and its slot stays as it was; the lens-cap photo comes in.
TEST(PhotoEndsEarly, TheDialogNamesTheDamagedPhoto)
{
    test::TestContext t;
    TBilderForm *f = t.forms().BilderForm;
    int k = 0;
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.what);
        ++k;
        const QString file = t.tmp.filePath(QStringLiteral("Karte/IMG_%1.JPG").arg(k));
        test::writeFile(file, c.file, QDateTime::currentDateTime());
        t.prompt.messages.clear();
        t.prompt.fileAnswers = {file};
        f->ImageClick(k);
        f->waitForImports();
        EXPECT_EQ(f->hasPhoto(k), !c.refused);
        if (c.refused) {
            ASSERT_EQ(t.prompt.messages.size(), 1u);
            EXPECT_EQ(t.prompt.lastText(),
                      QStringLiteral("Die Datei \"%1\" ist beschädigt oder kein lesbares Bild (das Bild ist "
                                     "unvollständig, seine Daten enden vorzeitig). Das Foto wurde nicht übernommen.")
                          .arg(QDir::toNativeSeparators(file)));
            EXPECT_TRUE(f->slotImage(k)->isEmpty());
        } else {
            EXPECT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();
            EXPECT_EQ(f->photos[size_t(k - 1)].size, c.size);
        }
    }
}
