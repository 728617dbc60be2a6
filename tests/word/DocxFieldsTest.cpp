// Form fields written by name, through a real file and back.
#include "WordTestSupport.h"
#include "support/DocxCheck.h"

#include "platform/Formats.h"
#include "word/DocxContents.h"
#include "word/Package.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace rendal;
using namespace rendal::word;
using namespace rendal::word::test;

namespace {

// Writes Word form fields by name into templates built from a short line-based description, saves
// to a second file and checks what a fresh read of that file returns. Most tests use this form of
// three text fields and four check boxes, one of them ticked from the start and one in a table
// cell. The values go in through DocxDocument and mostly come back through readDocxContents, so
// one that lived only in memory would not pass. Each test works in its own temporary folder, so
// the repeated file names never meet.
const QString kForm = QStringLiteral(
    "h1 Prüfbericht\n"
    "p Betreiber: {text:Betreiber}\n"
    "p Bemerkung: {text:Bemerkung}\n"
    "p {check:Ja3_1|Ja} {check:Nein3_1|Nein} {checked:np3_1|nicht prüfbar}\n"
    "table 60 60\n"
    "row {text:Straße} | {check:Zelle}\n"
    "end\n");

// One written text and what the saved file must give back for it. The two differ only where line
// ends are unified or control characters are dropped.
struct TextCase {
    const char *what;
    QString written;
    QString readBack;
};

class FieldRoundTrip : public ::testing::TestWithParam<TextCase> {};

TEST_P(FieldRoundTrip, TextComesBackFromTheWrittenFile)
{
    QTemporaryDir dir;
    const QString path = buildDocx(dir, "form.docx", kForm);
    {
        // The document is destroyed at the end of this block, before the file is read, so the
        // comparison rests on the saved file alone.
        DocxDocument doc(path);
        doc.setFieldText("Bemerkung", GetParam().written);
        // This field stands in a table cell and has a non-ASCII name, so the lookup has to reach
        // into tables and match such names.
        doc.setFieldText("Straße", "Hauptstraße 1");
        doc.save(dir.filePath("out.docx"));
        rendal::test::expectSoundDocx(dir.filePath("out.docx"));
    }
    const DocxContents back = readDocxContents(dir.filePath("out.docx"));
    // QString treats null and empty as equal, so the empty case passes with either.
    EXPECT_EQ(back.texts.value("Bemerkung"), GetParam().readBack);
    EXPECT_EQ(back.texts.value("Straße"), "Hauptstraße 1");
    // The other field keeps the template's empty result of five en spaces.
    EXPECT_EQ(back.texts.value("Betreiber"), QString(5, QChar(0x2002)));
}

// Three kinds of line end come back as a plain \n. In the control character case the literals are
// split because B and C are hex digits and would otherwise be drawn into the escape before them;
// the tab stays, as XML 1.0 allows it.
INSTANTIATE_TEST_SUITE_P(
    Texts, FieldRoundTrip,
    ::testing::Values(
        TextCase{"umlauts", QStringLiteral("Größe ÄÖÜ äöü ß €"), QStringLiteral("Größe ÄÖÜ äöü ß €")},
        TextCase{"line breaks", QStringLiteral("Zeile 1\r\nZeile 2\nZeile 3\rZeile 4"),
                 QStringLiteral("Zeile 1\nZeile 2\nZeile 3\nZeile 4")},
        TextCase{"empty", QString(), QString()},
        TextCase{"blanks at the ends", QStringLiteral("  eingerückt  "), QStringLiteral("  eingerückt  ")},
        TextCase{"xml specials", QStringLiteral("<a> & \"b\" 'c'"), QStringLiteral("<a> & \"b\" 'c'")},
        TextCase{"control characters dropped", QStringLiteral("A\x01" "B\x1F" "C\tD"), QStringLiteral("AB" "C\tD")},
        TextCase{"long", QString(2000, QChar('x')), QString(2000, QChar('x'))}),
    [](const ::testing::TestParamInfo<TextCase> &info) {
        // GoogleTest accepts only letters, digits and underscores here, so "line breaks" becomes
        // line_breaks. A new case needs a unique name of letters, digits and blanks.
        QString name = QString::fromLatin1(info.param.what);
        name.replace(' ', '_');
        return name.toStdString();
    });

TEST(DocxFields, CheckBoxesTickAndClearAndComeBack)
{
    QTemporaryDir dir;
    const QString path = buildDocx(dir, "form.docx", kForm);
    {
        DocxDocument doc(path);
        doc.setFieldCheck("Ja3_1", true);
        doc.setFieldCheck("np3_1", false); // ticked in the template: a state write clears it
        doc.setFieldCheck("Zelle", true);
        doc.save(dir.filePath("out.docx"));
        rendal::test::expectSoundDocx(dir.filePath("out.docx"));
    }
    const DocxContents back = readDocxContents(dir.filePath("out.docx"));
    EXPECT_EQ(back.checks.value("Ja3_1"), true);
    // This box is never written. value() also gives false for an absent name, so this shows only
    // that it is not ticked; ContentsListTextsChecksAndBookmarks checks that the name is there.
    EXPECT_EQ(back.checks.value("Nein3_1"), false);
    EXPECT_EQ(back.checks.value("np3_1"), false);
    EXPECT_EQ(back.checks.value("Zelle"), true);
}

TEST(DocxFields, LastWriteStands)
{
    QTemporaryDir dir;
    DocxDocument doc(buildDocx(dir, "form.docx", kForm));
    doc.setFieldText("Betreiber", "erst");
    // The middle text has two lines, so the last write must clear more than a single line.
    doc.setFieldText("Betreiber", "zweit\nzeilig");
    doc.setFieldText("Betreiber", "zuletzt");
    EXPECT_EQ(doc.fieldText("Betreiber"), "zuletzt");
}

TEST(DocxFields, MissingOrWrongKindIsAnErrorNamingFieldAndTemplate)
{
    QTemporaryDir dir;
    DocxDocument doc(buildDocx(dir, "BerichtSoloHV.docx", kForm));
    try {
        doc.setFieldText("Gibtsnicht", "x");
        // FAIL returns from the test, so the checks further down do not run if no error comes.
        FAIL() << "no error";
    } catch (const RendalError &e) {
        EXPECT_EQ(e.text, "Das Formularfeld \"Gibtsnicht\" fehlt in der Vorlage \"BerichtSoloHV.docx\".");
    }
    EXPECT_THROW(doc.setFieldCheck("Gibtsnicht", true), RendalError);
    // Both this field and Ja3_1 below exist, but as the other kind; a matching name alone is not
    // enough.
    EXPECT_THROW(doc.setFieldCheck("Betreiber", true), RendalError);
    EXPECT_THROW(doc.setFieldText("Ja3_1", "x"), RendalError);
    // Names are exact, as the program writes them.
    EXPECT_THROW(doc.setFieldText("betreiber", "x"), RendalError);
}

TEST(DocxFields, WrittenDocumentIsAZipOfWellFormedXml)
{
    QTemporaryDir dir;
    const QString path = buildDocx(dir, "form.docx", kForm);
    DocxDocument doc(path);
    doc.setFieldText("Bemerkung", "a\nb");
    doc.setFieldCheck("Zelle", true);
    // The form declares no bookmark of this name: a form field's name serves as its bookmark too.
    doc.goToBookmark("Bemerkung");
    doc.insertPicture(writePicture(dir, "p.png", 40, 30, "PNG"));
    doc.save(dir.filePath("out.docx"));
    rendal::test::expectSoundDocx(dir.filePath("out.docx"));

    const Package package = Package::load(dir.filePath("out.docx"));
    int xmlParts = 0;
    for (const QString &name : package.partNames()) {
        // Pictures and other binary parts are not XML and are passed over.
        if (!name.endsWith(".xml") && !name.endsWith(".rels"))
            continue;
        const QByteArray data = package.part(name);
        pugi::xml_document xml;
        EXPECT_TRUE(xml.load_buffer(data.constData(), size_t(data.size()))) << name.toStdString();
        ++xmlParts;
    }
    // Without a lower bound the loop would also pass on a package with no XML parts at all.
    EXPECT_GE(xmlParts, 5);
    // The picture has its content type.
    EXPECT_TRUE(package.part("[Content_Types].xml").contains("Extension=\"png\""));
}

TEST(DocxFields, TemplateFileStaysUntouched)
{
    QTemporaryDir dir;
    const QString path = buildDocx(dir, "form.docx", kForm);
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    {
        DocxDocument doc(path);
        doc.setFieldText("Betreiber", "geändert");
        doc.save(dir.filePath("out.docx"));
        rendal::test::expectSoundDocx(dir.filePath("out.docx"));
    }
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

TEST(DocxFields, ContentsListTextsChecksAndBookmarks)
{
    QTemporaryDir dir;
    const DocxContents c = readDocxContents(buildDocx(dir, "form.docx", kForm + "p {bookmark:NeueSeite}\n"));
    // Keys come sorted, not in document order, and capitals sort before small letters, which puts
    // np3_1 last below.
    EXPECT_EQ(c.texts.keys(), (QStringList{"Bemerkung", "Betreiber", "Straße"}));
    EXPECT_EQ(c.checks.keys(), (QStringList{"Ja3_1", "Nein3_1", "Zelle", "np3_1"}));
    EXPECT_TRUE(c.bookmarks.contains("NeueSeite"));
    EXPECT_TRUE(c.hasField("Zelle"));
}

TEST(DocxFields, UnreadableFileIsAClearError)
{
    QTemporaryDir dir;
    QFile junk(dir.filePath("kaputt.docx"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("kein zip");
    // Closing flushes the buffered bytes, so the constructor below meets the junk and not an empty
    // file.
    junk.close();
    EXPECT_THROW(DocxDocument doc(junk.fileName()), RendalError);
    EXPECT_THROW(DocxDocument doc(dir.filePath("fehlt.docx")), RendalError);
}

} // namespace
