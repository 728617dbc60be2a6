// The photo documentation template: its names, its pages, and the page
// removals that the photo documentation and the report's photo appendix make.
#include "WordTestSupport.h"
#include "support/DocxCheck.h"

#include "word/DocxContents.h"
#include "word/Ooxml.h"
#include "word/Package.h"

#include <gtest/gtest.h>

using namespace rendal;
using namespace rendal::word;
using namespace rendal::word::test;

namespace {

QStringList numbered(const QString &stem, int from, int to)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << stem + QString::number(i);
    return names;
}

// The picture places, number and caption fields of one group, as the outline shows them.
QString group(int from, int to)
{
    QStringList rows;
    for (int k = from; k <= to; k += 2) {
        QStringList cells;
        for (int n = k; n <= std::min(k + 1, to); ++n)
            cells << QStringLiteral("¶[FotoNr%1=%2] [Text%1=%2]¶").arg(n).arg(QString(5, QChar(0x2002)));
        rows << cells.join(" | ");
    }
    return "{" + rows.join(" / ") + "}";
}

const QString kBreak = QStringLiteral("[Seite]¶");

TEST(Fotodokumentation, HoldsItsTwentyPlacesAndCaptionsOnFourPages)
{
    DocxDocument doc(fotodokumentation());
    const DocxContents c = readDocxContents(fotodokumentation());
    for (const QString &name : numbered("Bild", 1, 20))
        EXPECT_TRUE(c.bookmarks.contains(name)) << name.toStdString();
    for (const QString &name : numbered("Text", 1, 20) + numbered("FotoNr", 1, 20))
        EXPECT_TRUE(c.texts.contains(name)) << name.toStdString();
    EXPECT_EQ(c.texts.size(), 40);
    EXPECT_TRUE(c.checks.isEmpty());
    for (const QString &name : numbered("Gruppe", 1, 4) + numbered("Umbruch", 1, 3))
        EXPECT_TRUE(c.bookmarks.contains(name)) << name.toStdString();
    EXPECT_EQ(c.bookmarks.size(), 20 + 40 + 7);
    EXPECT_EQ(doc.pageCount(), 4);
    EXPECT_EQ(doc.outline(), "Fotodokumentation¶" + group(1, 6) + kBreak + group(7, 12) + kBreak + group(13, 18) + kBreak
                                 + group(19, 20) + "¶");
}

TEST(Fotodokumentation, EachGroupStandsOnItsOwnPage)
{
    // Going to page n and inserting there lands before the group's first place.
    for (int page = 1; page <= 4; ++page) {
        QTemporaryDir dir;
        DocxDocument doc(fotodokumentation());
        doc.goToPage(page);
        doc.goToBookmark("\\page");
        doc.typeBackspace();
        const int first = page == 1 ? 1 : 6 * (page - 1) + 1;
        EXPECT_FALSE(doc.hasBookmark("Bild" + QString::number(first))) << page;
        if (page > 1) {
            EXPECT_TRUE(doc.hasBookmark("Bild" + QString::number(first - 1))) << page;
        }
        if (page < 4) {
            EXPECT_TRUE(doc.hasBookmark("Bild" + QString::number(6 * page + 1))) << page;
        }
    }
}

// Each group range holds exactly its group's places and captions, each break
// range exactly the page break after its group; neither leaves text behind.
TEST(Fotodokumentation, RangesHoldTheirGroupOrTheirPageBreak)
{
    const int first[] = {1, 7, 13, 19}, last[] = {6, 12, 18, 20};
    for (int g = 1; g <= 4; ++g) {
        DocxDocument doc(fotodokumentation());
        doc.removeBookmarkRange("Gruppe" + QString::number(g));
        for (int k = 1; k <= 20; ++k)
            EXPECT_EQ(doc.hasBookmark("Bild" + QString::number(k)), k < first[g - 1] || k > last[g - 1]) << g << " " << k;
        const QString outline = doc.outline();
        EXPECT_FALSE(outline.contains(group(first[g - 1], last[g - 1]))) << g;
        EXPECT_EQ(outline.count("[Seite]"), 3) << g;
    }
    for (int b = 1; b <= 3; ++b) {
        DocxDocument doc(fotodokumentation());
        doc.removeBookmarkRange("Umbruch" + QString::number(b));
        EXPECT_EQ(doc.pageCount(), 3) << b;
        QStringList groups{group(1, 6), group(7, 12), group(13, 18), group(19, 20)};
        groups[0].prepend("Fotodokumentation¶");
        QString expected;
        for (int g = 0; g < 4; ++g)
            expected += groups[g] + (g == 3 ? "¶" : g == b - 1 ? "¶" : kBreak);
        EXPECT_EQ(doc.outline(), expected) << b;
    }
}

// The removals of the photo documentation, call for call; the pages that stay
// are whole and no empty page follows them.
struct Removal {
    const char *name;
    std::vector<int> jumps;       // page jumps
    std::vector<int> backspaces;  // one "\page" step each, with so many backspaces
    QString remaining;
    int pages;
};

class FotodokumentationRemoval : public ::testing::TestWithParam<Removal> {};

TEST_P(FotodokumentationRemoval, LeavesTheGroupsBeforeWholeAndNoEmptyPage)
{
    QTemporaryDir dir;
    DocxDocument doc(fotodokumentation());
    for (int page = 1; page <= 3; ++page) {
        // A filled first place on every page shows that pictures go too.
        doc.goToBookmark("Bild" + QString::number(6 * page - 5));
        doc.insertPicture(writePicture(dir, "p.jpg", 320, 240, "JPEG"));
    }
    for (int jump : GetParam().jumps)
        doc.goToPage(jump);
    for (int count : GetParam().backspaces) {
        doc.goToBookmark("\\page");
        for (int i = 0; i < count; ++i)
            doc.typeBackspace();
    }
    QString expected = GetParam().remaining;
    expected.replace("G1", "Fotodokumentation¶" + group(1, 6)).replace("G2", group(7, 12)).replace("G3", group(13, 18));
    expected.replace("¶[FotoNr1=", "[Bild]¶[FotoNr1=").replace("¶[FotoNr7=", "[Bild]¶[FotoNr7=").replace("¶[FotoNr13=", "[Bild]¶[FotoNr13=");
    EXPECT_EQ(doc.outline(), expected);
    EXPECT_EQ(doc.pageCount(), GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, FotodokumentationRemoval,
    ::testing::Values(
        // Slot 19 missing: page 4 goes.
        Removal{"C", {4}, {5}, "G1[Seite]¶G2[Seite]¶G3¶", 3},
        // Slot 13 missing: pages 3 and 4 go.
        Removal{"B", {3, 3}, {2, 3}, "G1[Seite]¶G2¶", 2},
        // Slot 7 missing: the photo documentation's own sequence removes two pages only.
        Removal{"A", {3, 3, 3}, {2, 2}, "G1[Seite]¶G2¶", 2}),
    [](const ::testing::TestParamInfo<Removal> &info) { return std::string(info.param.name); });

// A print copy (320 x 240 pixels) at each place stands inside its cell: the
// cell keeps space above and below it, off the borders drawn on the cell's
// edges, and picture, space and caption stay within the row's height, so that
// no row grows and each group keeps its page.
TEST(Fotodokumentation, APrintCopyStaysInsideItsCell)
{
    QTemporaryDir dir;
    DocxDocument doc(fotodokumentation());
    const QString photo = writePicture(dir, "Print_1.jpg", 320, 240, "JPEG");
    for (int k = 1; k <= 20; ++k) {
        doc.goToBookmark("Bild" + QString::number(k));
        doc.insertPicture(photo);
    }
    doc.save(dir.filePath("out.docx"));
    pugi::xml_document xml;
    parseXml(xml, Package::load(dir.filePath("out.docx")).part("word/document.xml"), "word/document.xml");
    int pictures = 0;
    for (pugi::xpath_node found : xml.select_nodes("//wp:inline")) {
        ++pictures;
        const pugi::xml_node inline_ = found.node();
        const pugi::xml_node tr = inline_.select_node("ancestor::w:tr[1]").node();
        const pugi::xml_node mar = tr.parent().child("w:tblPr").child("w:tblCellMar");
        const int top = mar.child("w:top").attribute("w:w").as_int();
        const int bottom = mar.child("w:bottom").attribute("w:w").as_int();
        const int pictureHeight = int(inline_.child("wp:extent").attribute("cy").as_llong() / kEmuPerTwip);
        const int caption = 12 * 20 + 2 * 60;  // one line of 10 points and the paragraphs' space after
        EXPECT_GE(top, 57) << pictures;      // at least 1 mm
        EXPECT_GE(bottom, 57) << pictures;
        EXPECT_LE(top + pictureHeight + caption + bottom, tr.child("w:trPr").child("w:trHeight").attribute("w:val").as_int())
            << pictures;
    }
    EXPECT_EQ(pictures, 20);
}

const QString kReport = QStringLiteral(
    "h1 Prüfbericht\n"
    "p Betreiber: {text:Betreiber} {check:Mangel|Mangel}\n"
    "pagebreak\n"
    "p Anhang {bookmark:NeueSeite}\n");

TEST(Fotodokumentation, InsertedIntoAReportKeepsEveryNameUniqueAndFillable)
{
    QTemporaryDir dir;
    DocxDocument doc(buildDocx(dir, "Bericht.docx", kReport));
    doc.goToBookmark("NeueSeite");
    doc.insertNewPage();
    doc.insertFile(fotodokumentation());
    EXPECT_EQ(doc.pageCount(), 2 + 4);

    const QString photo = writePicture(dir, "Print_1.jpg", 320, 240, "JPEG");
    for (int k = 1; k <= 20; ++k) {
        doc.goToBookmark("Bild" + QString::number(k));
        doc.insertPicture(photo);
        doc.setFieldText("Text" + QString::number(k), "Foto Nr. " + QString::number(k));
    }
    doc.setFieldText("Betreiber", "Muster GmbH");
    doc.setFieldCheck("Mangel", true);
    doc.save(dir.filePath("out.docx"));
    rendal::test::expectSoundDocx(dir.filePath("out.docx"));

    const DocxContents c = readDocxContents(dir.filePath("out.docx"));
    for (int k = 1; k <= 20; ++k)
        EXPECT_EQ(c.texts.value("Text" + QString::number(k)), "Foto Nr. " + QString::number(k));
    EXPECT_EQ(c.texts.value("Betreiber"), "Muster GmbH");
    EXPECT_TRUE(c.checks.value("Mangel"));
    QStringList unique = c.bookmarks;
    EXPECT_EQ(unique.removeDuplicates(), 0);
    EXPECT_EQ(c.bookmarks.size(), 2 + 1 + 60 + 7);
    EXPECT_EQ(c.outline.count("[Bild]"), 20);
    // The appendix starts on a page of its own after the report.
    EXPECT_TRUE(c.outline.startsWith("Prüfbericht¶Betreiber: [Betreiber=Muster GmbH] [Mangel:x] Mangel¶[Seite]¶Anhang [Seite]¶"
                                     "Fotodokumentation¶{[Bild]¶[FotoNr1=\u2002\u2002\u2002\u2002\u2002] [Text1=Foto Nr. 1]¶"));
}

TEST(Fotodokumentation, ReportAppendixCutsRemoveTheGroupsAfterTheLastFilled)
{
    // Report of two pages: the appendix occupies pages 3 to 6; its cuts remove
    // pages from the last backwards after jumping to the page after the last filled group.
    struct Cut {
        int filledGroups, jumpTo;
        std::vector<int> backspaces;
        int pages;
    };
    for (const Cut &cut : {Cut{1, 4, {2, 2, 2}, 3}, Cut{2, 5, {2, 3}, 4}, Cut{3, 6, {5}, 5}}) {
        QTemporaryDir dir;
        DocxDocument doc(buildDocx(dir, "Bericht.docx", kReport));
        doc.goToBookmark("NeueSeite");
        doc.insertNewPage();
        doc.insertFile(fotodokumentation());
        doc.goToPage(cut.jumpTo);
        for (int count : cut.backspaces) {
            doc.goToBookmark("\\page");
            for (int i = 0; i < count; ++i)
                doc.typeBackspace();
        }
        EXPECT_EQ(doc.pageCount(), cut.pages) << cut.filledGroups;
        for (int k = 1; k <= 20; ++k)
            EXPECT_EQ(doc.hasBookmark("Bild" + QString::number(k)), k <= 6 * cut.filledGroups) << k;
        EXPECT_TRUE(doc.outline().endsWith("}¶")) << doc.outline().right(40).toStdString();
    }
}

TEST(Fotodokumentation, ANameTheDocumentHasAlreadyStaysWithTheDocument)
{
    QTemporaryDir dir;
    DocxDocument doc(buildDocx(dir, "Bericht.docx", "p {text:Text1} {bookmark:Bild2}\np {bookmark:NeueSeite}\n"));
    doc.goToBookmark("NeueSeite");
    doc.insertFile(fotodokumentation());
    doc.setFieldText("Text1", "eigenes Feld");
    doc.setFieldText("Text3", "eingefügt");
    EXPECT_TRUE(doc.outline().startsWith("[Text1=eigenes Feld] ¶"));
    EXPECT_EQ(doc.bookmarkNames().count("Bild2"), 1);
    EXPECT_EQ(doc.fieldText("Text3"), "eingefügt");
}

} // namespace
