// A JPEG whose data ends before its picture does (a copy broken off from a
// camera card, a header that claims more rows than its data holds, a few or
// ten times as many) is refused at the import with the message for a damaged
// photo; the decoder alone would fill the rest with grey. A picture that
// decodes whole comes in, however little data it needs; the open keeps
// reading such photos.
#include "capture/PhotoImage.h"

#include "capture/Bilder.h"
#include "capture/PictureBox.h"
#include "support/JpegFiles.h"
#include "support/TestContext.h"
#include "support/TestFiles.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace rendal;

namespace {

// The JPEG with the size its frame header claims replaced.
QByteArray claiming(QByteArray file, QSize size)
{
    qsizetype at = 2;  // the segments after the start marker, up to the frame header
    while (at + 4 < file.size() && !(uchar(file[at + 1]) >= 0xC0 && uchar(file[at + 1]) <= 0xC2))
        at += 2 + (uchar(file[at + 2]) << 8 | uchar(file[at + 3]));
    EXPECT_LT(at + 9, file.size());
    file[at + 5] = char(size.height() >> 8);
    file[at + 6] = char(size.height() & 0xFF);
    file[at + 7] = char(size.width() >> 8);
    file[at + 8] = char(size.width() & 0xFF);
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
    const QByteArray baseline = test::qtJpegFile(test::detailedPicture({1200, 900}));
    const QByteArray progressive = test::qtJpegFile(test::detailedPicture({1200, 900}), {.progressive = true});
    // 1800 rows of data, each of its data's rows of blocks 16 pixels high.
    const QImage photo = test::detailedPicture({2400, 1800});
    const QByteArray large = test::qtJpegFile(photo);
    const QByteArray largeProgressive = test::qtJpegFile(photo, {.progressive = true, .optimized = true});
    const QByteArray restarts = test::libJpegFile(photo, {.restartRows = 1});
    QImage tiny(16, 16, QImage::Format_Grayscale8);
    tiny.fill(128);
    QImage lensCap(4000, 3000, QImage::Format_RGB32);
    lensCap.fill(QColor(12, 12, 14));
    // Twelve megapixels in as few bytes as the encoder makes them: over a hundred pixels a byte.
    const QByteArray dark = test::qtJpegFile(lensCap, {.progressive = true, .optimized = true});
    const QByteArray darkBaseline = test::qtJpegFile(lensCap);
    EXPECT_LT(dark.size(), 4000 * 3000 / 100);
    return {
        {"cut short", baseline.left(baseline.size() * 6 / 10), true},
        {"cut a few bytes before its end", baseline.left(baseline.size() - 40), true},
        {"a small file claiming 65344 x 1256", claiming(test::qtJpegFile(tiny), {65344, 1256}), true},
        {"progressive, cut short", progressive.left(progressive.size() * 7 / 10), true},
        // Whole files, end marker and all, whose header claims more rows than their data holds.
        {"claiming 16 rows more", claiming(large, {2400, 1816}), true},
        {"claiming ten times the rows", claiming(large, {2400, 18000}), true},
        {"progressive, claiming four times the rows", claiming(largeProgressive, {2400, 7200}), true},
        {"with restart markers, claiming 16 rows more", claiming(restarts, {2400, 1816}), true},
        {"uniform, claiming 16 rows more", claiming(darkBaseline, {4000, 3016}), true},
        {"whole", baseline, false, {1200, 900}},
        {"whole, progressive", progressive, false, {1200, 900}},
        {"whole, only its end marker missing", baseline.left(baseline.size() - 2), false, {1200, 900}},
        {"uniform 4000 x 3000 (lens cap on)", dark, false, {4000, 3000}},
        {"uniform 4000 x 3000, baseline", darkBaseline, false, {4000, 3000}},
        {"with restart markers", restarts, false, {2400, 1800}},
        // The encoder fills the last row of blocks from the picture's edge: rows the data holds.
        {"claiming 8 rows more, within its last row of blocks", claiming(large, {2400, 1808}), false, {2400, 1808}},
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
