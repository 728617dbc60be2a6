// The selection calls: bookmarks, pages, pictures, backspace, range removal.
#include "WordTestSupport.h"

#include "platform/Formats.h"
#include "word/Ooxml.h"
#include "word/Package.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace rendal;
using namespace rendal::word;
using namespace rendal::word::test;

namespace {

const QString kSmall = QStringLiteral(
    "p Eins{bookmark:A}zwei\n"
    "p {bookmark:B}Drei\n"
    "pagebreak\n"
    "p {bookmark:C}Vier {begin:R}weg damit{end:R} bleibt\n"
    "table 50 50\n"
    "row {bookmark:Zelle}links | rechts\n"
    "end\n"
    "p {bookmark:NachTabelle}Ende\n");

class DocxEdit : public ::testing::Test {
protected:
    void SetUp() override { doc = std::make_unique<DocxDocument>(buildDocx(dir, "klein.docx", kSmall)); }
    QString outline() { return doc->outline(); }

    QTemporaryDir dir;
    std::unique_ptr<DocxDocument> doc;
};

TEST_F(DocxEdit, OutlineOfTheFixture)
{
    EXPECT_EQ(outline(), "Einszwei¶Drei¶[Seite]¶Vier weg damit bleibt¶{links¶ | rechts¶}Ende¶");
    EXPECT_EQ(doc->pageCount(), 2);
}

TEST_F(DocxEdit, BackspaceRemovesTheCharacterBefore)
{
    doc->goToBookmark("A");
    doc->typeBackspace();
    doc->typeBackspace();
    EXPECT_TRUE(outline().startsWith("Eizwei¶Drei¶"));
}

TEST_F(DocxEdit, BackspaceAtParagraphStartJoinsTheParagraphs)
{
    doc->goToBookmark("B");
    doc->typeBackspace();
    EXPECT_TRUE(outline().startsWith("EinszweiDrei¶[Seite]¶"));
}

TEST_F(DocxEdit, BackspacesRemoveAPageBreakAndItsParagraph)
{
    doc->goToBookmark("C");
    doc->typeBackspace(); // the mark of the break's paragraph
    EXPECT_TRUE(outline().startsWith("Einszwei¶Drei¶[Seite]Vier "));
    EXPECT_EQ(doc->pageCount(), 2);
    doc->typeBackspace(); // the page break
    EXPECT_TRUE(outline().startsWith("Einszwei¶Drei¶Vier "));
    EXPECT_EQ(doc->pageCount(), 1);
}

TEST_F(DocxEdit, BackspaceRemovesAPicture)
{
    doc->goToBookmark("A");
    doc->insertPicture(writePicture(dir, "p.jpg", 32, 24, "JPEG"));
    EXPECT_TRUE(outline().startsWith("Eins[Bild]zwei¶"));
    doc->typeBackspace();
    EXPECT_TRUE(outline().startsWith("Einszwei¶"));
}

TEST_F(DocxEdit, BackspaceRemovesASelectionAndRangeRemovalKeepsTheBookmark)
{
    doc->goToBookmark("R");
    doc->typeBackspace();
    EXPECT_TRUE(outline().contains("¶Vier  bleibt¶"));

    SetUp();
    doc->removeBookmarkRange("R");
    EXPECT_TRUE(outline().contains("¶Vier  bleibt¶"));
    EXPECT_TRUE(doc->hasBookmark("R"));
    doc->goToBookmark("R");
    doc->insertPicture(writePicture(dir, "p.png", 8, 8, "PNG"));
    EXPECT_TRUE(outline().contains("¶Vier [Bild] bleibt¶"));
}

TEST_F(DocxEdit, BackspaceDoesNothingAtACellStartOrAfterATable)
{
    const QString before = outline();
    doc->goToBookmark("Zelle");
    doc->typeBackspace();
    doc->goToBookmark("NachTabelle");
    doc->typeBackspace();
    EXPECT_EQ(outline(), before);
}

TEST_F(DocxEdit, BackspaceTakesACharacterOutsideTheBasicPlaneWhole)
{
    QTemporaryDir d2;
    DocxDocument emoji(buildDocx(d2, "e.docx", QStringLiteral("p a\U0001F600{bookmark:X}b\n")));
    emoji.goToBookmark("X");
    emoji.typeBackspace();
    EXPECT_EQ(emoji.outline(), "ab¶");
}

TEST_F(DocxEdit, NewPageAndGoToPage)
{
    doc->goToBookmark("A");
    doc->insertNewPage();
    EXPECT_EQ(doc->pageCount(), 3);
    EXPECT_TRUE(outline().startsWith("Eins[Seite]¶zwei¶Drei¶"));
    doc->goToPage(2);
    doc->insertPicture(writePicture(dir, "p.png", 8, 8, "PNG"));
    EXPECT_TRUE(outline().startsWith("Eins[Seite]¶[Bild]zwei¶"));
    doc->goToPage(3);
    doc->insertPicture(writePicture(dir, "q.png", 8, 8, "PNG"));
    EXPECT_TRUE(outline().contains("[Seite]¶[Bild]Vier"));
    // Beyond the last page goes to the last page.
    doc->goToPage(99);
    doc->goToBookmark("\\page");
    doc->typeBackspace();
    // The last page goes with the break that opened it; the final mark stays.
    EXPECT_TRUE(outline().endsWith("zwei¶Drei¶¶"));
    EXPECT_EQ(doc->pageCount(), 2);
}

TEST_F(DocxEdit, PageBookmarkSelectsThePageTheSelectionIsOn)
{
    doc->goToBookmark("B");
    doc->goToBookmark("\\Page");
    doc->typeBackspace();
    // Page 1 and its closing break are gone; page 2 is the first page now.
    EXPECT_EQ(outline(), "Vier weg damit bleibt¶{links¶ | rechts¶}Ende¶");
    EXPECT_EQ(doc->pageCount(), 1);
}

TEST_F(DocxEdit, MissingBookmarkIsAnErrorNamingIt)
{
    try {
        doc->goToBookmark("Bild1");
        FAIL() << "no error";
    } catch (const RendalError &e) {
        EXPECT_EQ(e.text, "Die Textmarke \"Bild1\" fehlt in der Vorlage \"klein.docx\".");
    }
}

// Extents (cx, cy) of the pictures in a saved document.
std::vector<std::pair<qint64, qint64>> extents(const QString &path)
{
    const QByteArray xml = Package::load(path).part("word/document.xml");
    pugi::xml_document doc;
    doc.load_buffer(xml.constData(), size_t(xml.size()));
    std::vector<std::pair<qint64, qint64>> result;
    for (pugi::xpath_node n : doc.select_nodes("//wp:extent"))
        result.emplace_back(n.node().attribute("cx").as_llong(), n.node().attribute("cy").as_llong());
    return result;
}

TEST_F(DocxEdit, PictureAt96DpiAndNeverWiderThanItsColumn)
{
    doc->goToBookmark("A");
    doc->insertPicture(writePicture(dir, "klein.jpg", 320, 240, "JPEG"));
    doc->goToBookmark("Zelle");
    doc->insertPicture(writePicture(dir, "breit.png", 2000, 1000, "PNG"));
    doc->goToBookmark("C");
    doc->insertPicture(writePicture(dir, "riesig.png", 3000, 300, "PNG"));
    EXPECT_TRUE(outline().contains("{[Bild]links¶"));
    doc->save(dir.filePath("out.docx"));
    const auto e = extents(dir.filePath("out.docx"));
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0], std::make_pair(qint64(320) * 9525, qint64(240) * 9525));
    // Cell of 50 mm less its margins of 2 x 108 twips; page column 210 - 2 x 20 mm.
    const qint64 cell = (qint64(2835) - 216) * 635;
    // In document order: page 1, page 2, then the table.
    EXPECT_EQ(e[1].first, qint64(11906 - 2 * 1134) * 635);
    EXPECT_EQ(e[2].first, cell);
    EXPECT_EQ(e[2].second, cell / 2);
}

// A picture is never higher than the page's text area (257 mm here) nor larger
// than the room its caller gives, in either direction; the side that meets its
// bound first scales both, so the shape stays. One within all bounds keeps
// its 96 pixels a inch.
TEST_F(DocxEdit, PictureWithinTheRoomGivenAndThePageShapeKept)
{
    const struct {
        const char *name;
        int width, height;
        PictureRoom room;
        double widthMm, heightMm;
    } cases[] = {
        {"upright, no room given", 500, 4000, {}, 257.0 / 8, 257},
        {"3:4", 1500, 2000, {170, 180}, 135, 180},
        {"1:4", 500, 2000, {170, 180}, 45, 180},
        {"4:1", 2000, 500, {170, 180}, 170, 42.5},
        {"width only", 2000, 1000, {100, 0}, 100, 50},
        {"small", 40, 30, {170, 180}, 40 * 25.4 / 96, 30 * 25.4 / 96},
    };
    for (const auto &c : cases) {
        DocxDocument fresh(buildDocx(dir, "klein.docx", kSmall));
        fresh.goToBookmark("A");
        fresh.insertPicture(writePicture(dir, "p.png", c.width, c.height, "PNG"), c.room);
        fresh.save(dir.filePath("out.docx"));
        const auto e = extents(dir.filePath("out.docx"));
        ASSERT_EQ(e.size(), 1u) << c.name;
        EXPECT_NEAR(double(e[0].first) / kEmuPerMm, c.widthMm, 0.01) << c.name;
        EXPECT_NEAR(double(e[0].second) / kEmuPerMm, c.heightMm, 0.01) << c.name;
    }
}

// A picture given as bytes goes in as those very bytes, without a file.
TEST_F(DocxEdit, PictureFromBytesIsEmbeddedUnchanged)
{
    QFile file(writePicture(dir, "druck.jpg", 320, 240, "JPEG"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray jpeg = file.readAll();
    file.close();
    file.remove();
    doc->goToBookmark("A");
    doc->insertPicture(jpeg, "Bild1.jpg");
    EXPECT_TRUE(outline().startsWith("Eins[Bild]zwei¶"));
    doc->save(dir.filePath("out.docx"));
    EXPECT_EQ(mediaParts(dir.filePath("out.docx")), QList<QByteArray>{jpeg});
    EXPECT_EQ(extents(dir.filePath("out.docx")).at(0), std::make_pair(qint64(320) * 9525, qint64(240) * 9525));

    try {
        doc->insertPicture(QByteArray("kein Bild"), "Bild2.jpg");
        ADD_FAILURE() << "no error for bytes that are no picture";
    } catch (const RendalError &e) {
        EXPECT_EQ(e.text, "Das Bild \"Bild2.jpg\" kann nicht gelesen werden.");
    }
}

TEST_F(DocxEdit, UnreadablePictureIsAnError)
{
    QFile junk(dir.filePath("Print_kaputt.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("kein Bild");
    junk.close();
    // A BMP header of 10 x 10 pixels without its pixel data: the size can be read, the picture not.
    QByteArray bmp("BM");
    auto le = [&bmp](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp.append(char((v >> (8 * i)) & 0xFF));
    };
    le(54 + 300, 4), le(0, 4), le(54, 4);                   // file header: size, reserved, pixel offset
    le(40, 4), le(10, 4), le(10, 4), le(1, 2), le(24, 2);  // info header: 10 x 10, 24 bits
    le(0, 4), le(300, 4), le(2835, 4), le(2835, 4), le(0, 4), le(0, 4);
    QFile header(dir.filePath("nur_Kopf.bmp"));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    header.write(bmp);
    header.close();

    doc->goToBookmark("A");
    // A file that is not there says so; one that is there but no picture names no reason.
    const std::pair<QString, QString> cases[] = {{junk.fileName(), ""},
                                                 {dir.filePath("fehlt.jpg"), " (nicht vorhanden)"},
                                                 {header.fileName(), ""}};
    for (const auto &[path, why] : cases) {
        try {
            doc->insertPicture(path);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const RendalError &e) {
            EXPECT_EQ(e.text, "Das Bild \"" + path + "\" kann nicht gelesen werden" + why + ".");
        }
    }
    EXPECT_TRUE(outline().startsWith("Einszwei¶"));
}

} // namespace

namespace {

TEST_F(DocxEdit, PagesFollowParagraphsThatEditsAdd)
{
    // Paragraph order is known from the first bookmark on; the inserted file and
    // the new page add paragraphs before the ones already counted.
    doc->goToBookmark("NachTabelle");
    doc->goToBookmark("A");
    QTemporaryDir d2;
    doc->insertFile(buildDocx(d2, "einschub.docx", QStringLiteral("p Neu\npagebreak\np {bookmark:Innen}Innen\n")));
    doc->goToBookmark("Innen");
    doc->goToBookmark("\\page");
    doc->typeBackspace();
    EXPECT_EQ(outline(), "EinsNeu¶[Seite]¶Vier weg damit bleibt¶{links¶ | rechts¶}Ende¶");
}

} // namespace
