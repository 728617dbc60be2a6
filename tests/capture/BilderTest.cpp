#include "capture/Bilder.h"
#include "CaptureTestSupport.h"

#include "capture/GroesserBild.h"
#include "capture/PhotoImage.h"
#include "capture/PictureBox.h"
#include "app/Hauptfenster.h"
#include "state/PhotoCaptions.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

class Bilder : public ::testing::Test {
protected:
    test::ChecklistContext t;
    TBilderForm *f = t.forms().BilderForm;

    // A picture file of the given size, left half red, right half blue.
    QString picture(const QString &name, const char *format, QSize size = {64, 48})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width() / 2; ++x)
                image.setPixelColor(x, y, Qt::red);
        const QString path = t.tmp.filePath(name);
        EXPECT_TRUE(image.save(path, format)) << name.toStdString();
        return path;
    }
    void import(int k, const QString &file)
    {
        t.prompt.fileAnswers = {file};
        f->ImageClick(k);
        f->waitForImports();
    }
};

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

TEST_F(Bilder, SlotsAsNamed)
{
    EXPECT_EQ(f->slotImage(10), f->Image12);
    EXPECT_EQ(f->slotEdit(20), f->sEdit11);
    EXPECT_EQ(f->Edit1->text(), "Lage der Anlage");
    EXPECT_EQ(f->sEdit4->text(), "Beschreibung");
    EXPECT_EQ(f->enlargeButton(10)->objectName(), "Button20");
    EXPECT_EQ(f->removeButton(20)->objectName(), "Button41");
    EXPECT_EQ(f->Image11->objectName(), "Image11");
    EXPECT_TRUE(f->Image11->isHidden());
    EXPECT_FALSE(f->sButton1->isEnabled());
}

// Messages name a photo by its slot and its caption; the text that only asks
// for a caption ("Beschreibung") is none, the first slot's "Lage der Anlage" is one.
TEST(PhotoCaptions, APhotoInWords)
{
    const struct {
        int slot;
        const char *caption, *words;
    } cases[] = {
        {3, "Zulauf", "Foto 3 \"Zulauf\""},
        {2, "Beschreibung", "Foto 2"},
        {20, "Beschreibung", "Foto 20"},
        {5, "", "Foto 5"},
        {1, "Lage der Anlage", "Foto 1 \"Lage der Anlage\""},
        {1, "Beschreibung", "Foto 1 \"Beschreibung\""},
        {4, "Beschreibung ", "Foto 4 \"Beschreibung \""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(photoInWords(c.slot, QString::fromUtf8(c.caption)), QString::fromUtf8(c.words)) << c.slot << c.caption;
}

// Endings in any case load; whatever the format, the slot's file name is its
// four-digit number with ".jpg".
TEST_F(Bilder, ImportsInAnyCase)
{
    struct Case {
        const char *file;
        const char *format;
    };
    const Case cases[] = {{"a.jpg", "JPG"}, {"b.JPG", "JPG"}, {"c.Jpg", "JPG"},
                          {"d.jpeg", "JPG"}, {"e.bmp", "BMP"}, {"f.BMP", "BMP"}};
    int k = 2;
    for (const Case &c : cases) {
        import(k, picture(c.file, c.format));
        EXPECT_EQ(f->photoFileNames[k - 1], QStringLiteral("%1.jpg").arg(k, 4, 10, QLatin1Char('0'))) << c.file;
        EXPECT_EQ(f->fullPicture(k).size(), QSize(64, 48)) << c.file;
        EXPECT_FALSE(f->slotImage(k)->isEmpty());
        ++k;
    }
    EXPECT_TRUE(t.prompt.messages.empty());
    f->RemoveClick(3);
    import(3, picture("g.BMP", "BMP"));
    EXPECT_EQ(f->photoFileNames[3 - 1], "0003.jpg");
}

TEST_F(Bilder, DamagedFileCancelAndOtherTypesLeaveTheSlot)
{
    import(4, picture("gut.jpg", "JPG"));
    const QImage before = f->fullPicture(4);

    QFile bad(t.tmp.filePath("kaputt.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("kein Bild, nur Text");
    bad.close();
    import(4, bad.fileName());
    EXPECT_TRUE(t.prompt.lastText().contains("kaputt.jpg"));
    EXPECT_TRUE(t.prompt.lastText().contains("beschädigt"));

    import(4, picture("anders.png", "PNG"));
    EXPECT_TRUE(t.prompt.lastText().contains("anders.png"));

    t.prompt.messages.clear();
    f->ImageClick(4);  // cancelled
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_EQ(f->photoFileNames[3], "0004.jpg");
    EXPECT_EQ(f->fullPicture(4), before);

    f->ImageClick(5);
    f->waitForImports();
    EXPECT_TRUE(f->photoFileNames[4].isEmpty());
    EXPECT_TRUE(f->photos[4].isNull());
}

// One factor for both directions: a larger picture is reduced until it fits,
// a smaller one keeps its size; either stands in the middle, white around it.
TEST_F(Bilder, ResizeImageToThePrintSize)
{
    struct Case {
        QSize size;
        QRect picturePart;
    };
    for (const Case &c : {Case{{4000, 3000}, {0, 0, 320, 240}}, Case{{200, 150}, {60, 45, 200, 150}},
                          Case{{640, 150}, {0, 82, 320, 75}}}) {
        QImage image(c.size, QImage::Format_RGB32);
        image.fill(Qt::red);
        f->Image11->setPicture(image);
        f->ResizeImage(320, 240, f->Image11);
        const QImage out = f->Image11->picture();
        ASSERT_EQ(out.size(), QSize(320, 240)) << c.size.width();
        EXPECT_TRUE(near(out.pixelColor(c.picturePart.topLeft()), Qt::red));
        EXPECT_TRUE(near(out.pixelColor(c.picturePart.bottomRight()), Qt::red));
        if (c.picturePart.width() < 320) {
            EXPECT_EQ(out.pixelColor(c.picturePart.left() - 1, 120), QColor(Qt::white));
            EXPECT_EQ(out.pixelColor(c.picturePart.right() + 1, 120), QColor(Qt::white));
        }
        if (c.picturePart.height() < 240) {
            EXPECT_EQ(out.pixelColor(160, c.picturePart.top() - 1), QColor(Qt::white));
            EXPECT_EQ(out.pixelColor(160, c.picturePart.bottom() + 1), QColor(Qt::white));
        }
    }
}

// The print copy decoded directly at its size equals the one made from the full picture.
TEST_F(Bilder, PrintCopyFromThePhotoMatchesTheFullPicturesCopy)
{
    import(1, picture("gross.jpg", "JPG", {1600, 1200}));
    const Photo &photo = f->photos[0];
    EXPECT_EQ(photo.size, QSize(1600, 1200));
    EXPECT_LE(photo.preview.width(), PreviewBound.width());
    const QImage direct = resizedPicture(photo, 320, 240);
    f->Image11->setPicture(f->fullPicture(1));
    f->ResizeImage(320, 240, f->Image11);
    ASSERT_EQ(direct.size(), QSize(320, 240));
    for (QPoint p : {QPoint(10, 10), QPoint(300, 200)})
        EXPECT_TRUE(near(direct.pixelColor(p), f->Image11->picture().pixelColor(p)));
}

// The print copy is made at import from the full picture: exactly 320 x 240,
// baseline JPEG; a new photo replaces it, removing the photo drops it.
TEST_F(Bilder, PrintCopyMadeAtImportFromTheFullPicture)
{
    import(3, picture("gross.jpg", "JPG", {1600, 1200}));
    const QByteArray copy = f->photos[2].printCopy;
    ASSERT_FALSE(copy.isEmpty());
    QImage shown, fromFull;
    ASSERT_TRUE(shown.loadFromData(copy, "JPG"));
    ASSERT_TRUE(fromFull.loadFromData(makePrintCopy(f->fullPicture(3)), "JPG"));
    for (QPoint p : {QPoint(10, 10), QPoint(158, 120), QPoint(162, 120), QPoint(310, 230)})
        EXPECT_TRUE(near(shown.pixelColor(p), fromFull.pixelColor(p))) << p.x();
    EXPECT_EQ(shown.size(), QSize(320, 240));
    EXPECT_TRUE(near(shown.pixelColor(10, 120), Qt::red));
    EXPECT_TRUE(near(shown.pixelColor(310, 120), Qt::blue));
    // Baseline: a start-of-frame 0 marker, no progressive one.
    EXPECT_TRUE(copy.contains(QByteArray("\xFF\xC0", 2)));
    EXPECT_FALSE(copy.contains(QByteArray("\xFF\xC2", 2)));

    import(3, picture("klein.bmp", "BMP", {64, 48}));
    ASSERT_NE(f->photos[2].printCopy, copy);
    ASSERT_TRUE(shown.loadFromData(f->photos[2].printCopy, "JPG"));
    EXPECT_EQ(shown.size(), QSize(320, 240));
    // 64 x 48, unscaled in the middle (128, 96): red at its left, white around it.
    EXPECT_TRUE(near(shown.pixelColor(132, 120), Qt::red));
    EXPECT_TRUE(near(shown.pixelColor(10, 10), Qt::white));
    EXPECT_TRUE(near(shown.pixelColor(200, 200), Qt::white));

    f->RemoveClick(3);
    EXPECT_TRUE(f->photos[2].printCopy.isEmpty());
}

// Any photo, not only slot 1, enables both ways to the photo documentation;
// removing photos never disables them.
TEST_F(Bilder, AnyPhotoEnablesThePhotoDocumentation)
{
    QAction *menu = t.forms().Form1->BilderBlatterstellen1;
    ASSERT_FALSE(menu->isEnabled());
    import(7, picture("sieben.jpg", "JPG"));
    EXPECT_TRUE(f->sButton1->isEnabled());
    EXPECT_TRUE(menu->isEnabled());
    f->RemoveClick(7);
    EXPECT_FALSE(f->anyPhoto());
    EXPECT_TRUE(f->sButton1->isEnabled());
    EXPECT_TRUE(menu->isEnabled());
}

TEST_F(Bilder, FertigTicksOnlyWithPhotoOneAndRemovingItClearsTheMainWindow)
{
    import(2, picture("zwei.jpg", "JPG"));
    f->Button2Click();
    EXPECT_FALSE(test::hasDoneTick(t, 8));

    import(1, picture("eins.jpg", "JPG"));
    EXPECT_FALSE(t.forms().Form1->Image1->pixmap().isNull());
    f->Edit1->setText("Lage");
    f->Button2Click();
    EXPECT_TRUE(test::hasDoneTick(t, 8));

    f->RemoveClick(1);
    EXPECT_TRUE(f->photoFileNames[0].isEmpty());
    EXPECT_TRUE(f->slotImage(1)->isEmpty());
    EXPECT_TRUE(t.forms().Form1->Image1->pixmap().isNull());
    EXPECT_EQ(f->Edit1->text(), "Lage");
    EXPECT_TRUE(test::hasDoneTick(t, 8));
}

TEST_F(Bilder, EnlargeShowsTheSlotOrAnEmptyWindow)
{
    import(7, picture("sieben.jpg", "JPG", {800, 600}));
    f->EnlargeClick(7);
    EXPECT_EQ(t.prompt.modalShown, std::vector<QString>{"GroesserForm"});
    EXPECT_FALSE(t.forms().GroesserForm->groesser->isEmpty());
    f->EnlargeClick(8);
    EXPECT_TRUE(t.forms().GroesserForm->groesser->isEmpty());
}

// Twenty clicks in a row return at once and decode side by side; each photo
// lands in the slot clicked with the same print copy and preview as an import
// of its own; a damaged file is named and the others come in; a slot removed
// or imported into again meanwhile ends with what the inspector did last.
TEST_F(Bilder, ImportsDecodeInTheBackgroundAndLandWhereClicked)
{
    std::vector<QString> files;
    for (int k = 1; k <= TBilderForm::SlotCount; ++k)
        files.push_back(picture(QStringLiteral("foto%1.%2").arg(k).arg(k % 5 == 0 ? "bmp" : "jpg"),
                                k % 5 == 0 ? "BMP" : "JPG", {640 + 40 * k, k % 3 == 0 ? 1200 : 480}));
    QFile bad(t.tmp.filePath("kaputt.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("kein Bild");
    bad.close();
    files[6] = bad.fileName();

    for (int k = 1; k <= TBilderForm::SlotCount; ++k) {
        t.prompt.fileAnswers = {files[size_t(k - 1)]};
        f->ImageClick(k);
    }
    // The clicks came back before any decode was put into its slot.
    EXPECT_EQ(f->importsRunning(), TBilderForm::SlotCount);
    EXPECT_FALSE(f->hasPhoto(1));
    EXPECT_TRUE(f->slotImage(7)->emptyCaption().contains("geladen"));
    EXPECT_FALSE(f->importProgress()->isHidden());
    EXPECT_TRUE(f->importProgress()->text().contains("20"));
    EXPECT_FALSE(f->grab().isNull());  // the dialog paints meanwhile
    f->removeButton(4)->click();       // and takes clicks
    t.prompt.fileAnswers = {files[0]};
    f->ImageClick(3);

    f->waitForImports();
    EXPECT_TRUE(f->importProgress()->isHidden());
    EXPECT_EQ(f->slotImage(7)->emptyCaption(), "Hier klicken...\nFoto 7");
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.lastText().contains("kaputt.jpg"));
    for (int k = 1; k <= TBilderForm::SlotCount; ++k) {
        SCOPED_TRACE(k);
        if (k == 4 || k == 7) {
            EXPECT_FALSE(f->hasPhoto(k));
            EXPECT_TRUE(f->slotImage(k)->isEmpty());
            continue;
        }
        QFile file(files[size_t(k == 3 ? 0 : k - 1)]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const Photo alone = importPhoto(file.readAll());
        const Photo &photo = f->photos[size_t(k - 1)];
        EXPECT_EQ(f->photoFileNames[size_t(k - 1)], QStringLiteral("%1.jpg").arg(k, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(photo.size, alone.size);
        EXPECT_EQ(photo.printCopy, alone.printCopy);
        EXPECT_EQ(photo.preview, alone.preview);
        EXPECT_EQ(photo.encoded, alone.encoded);
    }
}
