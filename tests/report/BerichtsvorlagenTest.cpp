// The twelve report templates in the program folder: exactly the catalogue's
// fields for their trap count, and room for the photo documentation.
#include "TemplateBuilder.h"
#include "report/Berichtsfelder.h"
#include "report/ReportTemplates.h"
#include "support/DocxCheck.h"
#include "word/DocxContents.h"
#include "word/DocxDocument.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

QString programFile(const QString &name)
{
    return QStringLiteral(RENDAL_PROGRAM_DIR "/") + name;
}

// A file that cannot be opened gives an empty array, the same as an empty file. Two missing files
// would therefore compare equal, so a caller has to check for content before comparing.
QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The range is fixed at 1 to 20: "Bild" gives Bild1 up to Bild20.
QStringList numbered(const QString &stem)
{
    QStringList names;
    for (int i = 1; i <= 20; ++i)
        names << stem + QString::number(i);
    return names;
}

TEST(Berichtsvorlagen, EachHoldsExactlyTheCatalogueFieldsForItsTrapCount)
{
    // Indexed by trap count less one. Each further trap adds 26 fields: 690, 716, 742, 768.
    const int expectedCount[] = {690, 716, 742, 768};
    for (const ReportTemplate &t : reportTemplates()) {
        SCOPED_TRACE(t.file);
        const word::DocxContents c = word::readDocxContents(programFile(t.file));
        // The total catches a surplus field, which the loop over the expected names below would
        // pass over.
        EXPECT_EQ(c.texts.size() + c.checks.size(), expectedCount[t.traps - 1]);
        const QStringList expected = reportTemplateFieldNames(t.traps);
        for (const QString &name : expected) {
            // Text fields and boxes are read into separate maps, so the catalogue's kind decides
            // where a name is looked up. A field present with the wrong kind fails as if it were
            // missing.
            const bool text = findReportField(name)->kind == ReportFieldKind::Text;
            EXPECT_TRUE(text ? c.texts.contains(name) : c.checks.contains(name)) << name.toStdString();
        }
        for (auto it = c.checks.begin(); it != c.checks.end(); ++it)
            EXPECT_FALSE(it.value()) << it.key().toStdString();
        // U+2002 is the en space; five of them are Word's usual placeholder in an unfilled text
        // form field.
        for (const QString &text : c.texts)
            EXPECT_TRUE(text.trimmed().isEmpty() || text == QString(5, QChar(0x2002)));
        EXPECT_EQ(c.bookmarks.count(NeueSeiteBookmark), 1);
        // These names have to stay free in the template, because the photo documentation inserted
        // later brings its own Bild and Text names.
        for (const QString &name : numbered("Bild") + numbered("Text"))
            EXPECT_FALSE(c.bookmarks.contains(name) || c.hasField(name)) << name.toStdString();
    }
}

TEST(Berichtsvorlagen, NeueSeiteStandsInAnEmptyLastParagraph)
{
    const QString outline = word::readDocxContents(programFile("BerichtSoloHV-4SF-1.docx")).outline;
    // The appendix's last table, then the one empty paragraph that holds the bookmark.
    EXPECT_TRUE(outline.endsWith(QStringLiteral("Ort¶ | Datum¶ | Prüfer¶}¶"))) << outline.right(80).toStdString();
}

TEST(Berichtsvorlagen, PhotoDocumentationInsertedAtNeueSeiteLeavesBothNameSetsFillable)
{
    for (const char *file : {"BerichtSoloHV.docx", "BerichtSoloHV-4SF-3.docx"}) {
        SCOPED_TRACE(file);
        // t still points into the list after the loop, so reportTemplates() has to hand out a list
        // that outlives it.
        const ReportTemplate *t = nullptr;
        for (const ReportTemplate &r : reportTemplates())
            if (QByteArray(r.file) == file)
                t = &r;
        ASSERT_NE(t, nullptr);
        QTemporaryDir dir;
        word::DocxDocument doc(programFile(file));
        doc.goToBookmark(NeueSeiteBookmark);
        doc.insertFile(programFile("Skizzen/Fotodokumentation.docx"));
        // The template's own fields are filled after the insertion, so a name that the inserted
        // file had disturbed would show up here.
        for (const QString &name : reportTemplateFieldNames(t->traps)) {
            if (findReportField(name)->kind == ReportFieldKind::Text)
                doc.setFieldText(name, "x");
            else
                doc.setFieldCheck(name, true);
        }
        for (const QString &name : numbered("Text"))
            doc.setFieldText(name, "Bildtext");
        for (const QString &name : numbered("FotoNr"))
            doc.setFieldText(name, "Foto:");
        for (const QString &name : numbered("Bild"))
            EXPECT_TRUE(doc.hasBookmark(name)) << name.toStdString();
        const QString out = dir.filePath("filled.docx");
        doc.save(out);
        rendal::test::expectSoundDocx(out);
        const word::DocxContents c = word::readDocxContents(out);
        // Read back from the saved file: the last name of each inserted series, then one text and
        // one box of the template itself.
        EXPECT_EQ(c.texts.value("Text20"), "Bildtext");
        EXPECT_EQ(c.texts.value("FotoNr20"), "Foto:");
        EXPECT_EQ(c.texts.value("Berichtnr1"), "x");
        EXPECT_TRUE(c.checks.value("Kallibrierung"));
    }
}

TEST(Berichtsvorlagen, TwoGenerationsGiveTheSameBytesAsTheProgramFolder)
{
    QTemporaryDir dir;
    const QString description = QStringLiteral(RENDAL_TEMPLATES_DIR "/Bericht/Bericht.vorlage");
    for (int traps : {1, 4}) {
        const QString a = dir.filePath("a.docx"), b = dir.filePath("b.docx");
        templates::buildTemplateFile(description, a, traps);
        templates::buildTemplateFile(description, b, traps);
        // Rules out that the comparisons below pass on two empty arrays.
        EXPECT_FALSE(bytes(a).isEmpty());
        EXPECT_EQ(bytes(a), bytes(b));
        // The shipped files must equal a fresh build byte for byte, so a change to the description
        // or the builder also needs the program folder built anew.
        EXPECT_EQ(bytes(a), bytes(programFile(traps == 1 ? "BerichtSoloHV3.docx" : "BerichtSoloHV-4SF-2.docx")));
    }
}

} // namespace
