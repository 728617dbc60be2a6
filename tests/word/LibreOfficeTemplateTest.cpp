// A template that LibreOffice saved back to .docx (fields and bookmarks come
// out changed, see the fixture's description) is still filled by name.
#include "WordTestSupport.h"
#include "support/DocxCheck.h"

#include "word/DocxContents.h"

#include <gtest/gtest.h>

using namespace rendal;
using namespace rendal::word;
using namespace rendal::word::test;

namespace {

const QString kFixture = QStringLiteral(RENDAL_FIXTURES "/word/LibreOfficeGespeichert.docx");
const QStringList kTexts{"Bemerkung3_1", "Betreiber", "Straße", "Text1", "Text2"};
const QStringList kChecks{"Ja3_1", "KeinMangel", "Mangel", "Nein3_1", "np3_1"};

TEST(LibreOfficeTemplate, ListsTheFieldsUnderTheirOwnNames)
{
    const DocxContents c = readDocxContents(kFixture);
    EXPECT_EQ(c.texts.keys(), kTexts);
    EXPECT_EQ(c.checks.keys(), kChecks);
    // "checked" written without value counts; the lost default does not matter.
    EXPECT_TRUE(c.checks.value("np3_1"));
    EXPECT_FALSE(c.checks.value("Ja3_1"));
    for (const char *name : {"Bild1", "Bild2", "NeueSeite"})
        EXPECT_TRUE(c.bookmarks.contains(name)) << name;
}

TEST(LibreOfficeTemplate, EveryTextFieldAndCheckBoxFillsByName)
{
    QTemporaryDir dir;
    {
        DocxDocument doc(kFixture);
        for (const QString &name : kTexts)
            doc.setFieldText(name, name + " gefüllt\nzweite Zeile");
        for (const QString &name : kChecks)
            doc.setFieldCheck(name, name != "np3_1" && name != "KeinMangel"); // flips every box
        doc.goToBookmark("Bild1");
        doc.insertPicture(writePicture(dir, "p.jpg", 320, 240, "JPEG"));
        doc.goToBookmark("NeueSeite");
        doc.insertNewPage();
        doc.insertFile(fotodokumentation());
        doc.setFieldText("Text3", "aus der Fotodokumentation");
        doc.save(dir.filePath("out.docx"));
        rendal::test::expectSoundDocx(dir.filePath("out.docx"));
    }
    const DocxContents c = readDocxContents(dir.filePath("out.docx"));
    for (const QString &name : kTexts)
        EXPECT_EQ(c.texts.value(name), name + " gefüllt\nzweite Zeile") << name.toStdString();
    for (const QString &name : kChecks)
        EXPECT_EQ(c.checks.value(name), name != "np3_1" && name != "KeinMangel") << name.toStdString();
    EXPECT_EQ(c.texts.value("Text3"), "aus der Fotodokumentation");
    // Text1 of the inserted file clashes with the template's and stays unnamed there.
    EXPECT_EQ(c.texts.value("Text1"), "Text1 gefüllt\nzweite Zeile");
    EXPECT_EQ(c.outline.count("[Bild]"), 1);
}

} // namespace
