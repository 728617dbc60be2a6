// The template toolkit: descriptions become deterministic .docx files.
#include "WordTestSupport.h"
#include "support/DocxCheck.h"

#include "platform/Formats.h"
#include "word/DocxContents.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace rendal;
using namespace rendal::word;
using namespace rendal::word::test;

namespace {

// A file that can't be opened comes back as an empty array, so two unreadable files would compare
// equal. Check one side for content before relying on a comparison.
QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TemplateToolkit, SameDescriptionGivesTheSameBytes)
{
    QTemporaryDir dir;
    // The picture has to be on disk before the build, since the description names it by file name
    // and buildDocx passes this folder along for the lookup.
    writePicture(dir, "logo.png", 60, 20, "PNG");
    // Mixes page setup, a picture, both field kinds, a borderless table and a range inside a cell,
    // so the byte comparison covers more than plain paragraphs.
    const QString description = QStringLiteral(
        "page A4 margins 20 15 20 25\nh1 Titel\np {picture:logo.png} {text:A|Name:} {check:B|ja}\n"
        "table 80 80 noborders\nrow:10 x | {begin:Bereich}y{end:Bereich}\nend\n");
    const QString a = buildDocx(dir, "a.docx", description);
    const QString b = buildDocx(dir, "b.docx", description);
    // Without this, two failed reads would pass the comparison that follows.
    EXPECT_FALSE(bytes(a).isEmpty());
    EXPECT_EQ(bytes(a), bytes(b));
    // And the program folder's template is what the build wrote from its description.
    const QString again = dir.filePath("Fotodokumentation.docx");
    // Fails as soon as the description or the builder changes and the program folder's .docx is
    // not rebuilt with it.
    templates::buildTemplateFile(QStringLiteral(RENDAL_TEMPLATES_DIR "/Skizzen/Fotodokumentation.vorlage"), again);
    EXPECT_EQ(bytes(again), bytes(fotodokumentation()));
}

TEST(TemplateToolkit, DescribedNamesAreInTheDocument)
{
    QTemporaryDir dir;
    writePicture(dir, "logo.png", 60, 20, "PNG");
    const DocxContents c = readDocxContents(buildDocx(
        dir, "t.docx", "p {picture:logo.png} {text:A|Name:} {checked:B|ja} {bookmark:M}\np {begin:R}x{end:R}\n"));
    EXPECT_EQ(c.texts.keys(), QStringList{"A"});
    EXPECT_EQ(c.checks.value("B"), true);
    // Fields count as bookmarks too: A and B come from the text field and the check box, M is a
    // single point, R a range.
    EXPECT_EQ(c.bookmarks, (QStringList{"A", "B", "M", "R"}));
    // An empty text field shows as five en spaces (U+2002), a ticked box as "x", and ¶ ends each
    // paragraph. M and R leave no trace in the outline.
    EXPECT_EQ(c.outline, QStringLiteral("[Bild] Name: [A=%1] [B:x] ja ¶x¶").arg(QString(5, QChar(0x2002))));
}

TEST(TemplateToolkit, CatalogueFieldsTakeKindAndLabelAndTheTrapBlockStandsOncePerTrap)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.docx");
    // The last argument asks for three traps. A {field:…} without a bar takes its label from the
    // catalogue, "|Typ" replaces it, and a bare "|" drops it.
    templates::buildTemplate("footer {center}Seite {page}\np {field:Kallibrierung} {field:Prüfer|}\n"
                             "traps\np Schlammfang {trap}: {field:SchlammTyp|Typ}\nendtraps\n",
                             dir.path(), path, 3);
    const DocxContents c = readDocxContents(path);
    EXPECT_EQ(c.checks.keys(), QStringList{"Kallibrierung"});
    // Sorted by name, not in document order: '2' and '3' come before 'T', so the first trap's
    // SchlammTyp is last. Only later traps get their number put into the name.
    EXPECT_EQ(c.texts.keys(), (QStringList{"Prüfer", "Schlamm2Typ", "Schlamm3Typ", "SchlammTyp"}));
    const QString blank(5, QChar(0x2002));
    // The footer's text is not part of the outline.
    EXPECT_EQ(c.outline, QStringLiteral("[Kallibrierung: ] Anlage zum Bericht: Kalibrierzertifikat des Messinstruments [Prüfer=%1]¶"
                                        "Schlammfang 1: Typ [SchlammTyp=%1]¶Schlammfang 2: Typ [Schlamm2Typ=%1]¶"
                                        "Schlammfang 3: Typ [Schlamm3Typ=%1]¶")
                             .arg(blank));
}

// Range markers on lines of their own hold whole tables and page breaks:
// removing a range takes exactly its blocks and leaves no text behind.
TEST(TemplateToolkit, RangesAroundTablesAndPageBreaks)
{
    QTemporaryDir dir;
    const QString path = buildDocx(dir, "t.docx",
                                   "p Vor\n"
                                   "{begin:T}\ntable 50 50\nrow {bookmark:A}a | b\nend\n{end:T}\n"
                                   "{begin:U}\npagebreak\n{end:U}\n"
                                   "{begin:V}\ntable 50\nrow c\nend\n{end:V}\n");
    const QStringList bookmarks = readDocxContents(path).bookmarks;
    for (const char *name : {"T", "A", "U", "V"})
        EXPECT_TRUE(bookmarks.contains(name)) << name;
    const QString tiny = QStringLiteral("¶"); // the page break's paragraph once its break is gone
    struct Case {
        QStringList removed;
        QString outline;
        int pages;
    };
    // The last ¶ lies outside V and survives its removal. With T, U and V gone, three paragraphs
    // remain: "Vor", the emptied page break's and that last one. Removing U takes the count from 2
    // pages to 1.
    const Case cases[] = {
        {{}, "Vor¶{a¶ | b¶}[Seite]¶{c¶}¶", 2},
        {{"T"}, "Vor¶[Seite]¶{c¶}¶", 2},
        {{"T", "U"}, "Vor¶" + tiny + "{c¶}¶", 1},
        {{"U", "V"}, "Vor¶{a¶ | b¶}" + tiny + "¶", 1},
        {{"T", "U", "V"}, "Vor¶" + tiny + "¶", 1},
    };
    for (const Case &c : cases) {
        // Reopened for each case, so removals don't add up from one case to the next.
        DocxDocument doc(path);
        for (const QString &name : c.removed)
            doc.removeBookmarkRange(name);
        EXPECT_EQ(doc.outline(), c.outline) << c.removed.join(',').toStdString();
        EXPECT_EQ(doc.pageCount(), c.pages) << c.removed.join(',').toStdString();
        // A bookmark that lost its start or its end with a range is gone whole.
        doc.save(dir.filePath("out.docx"));
        rendal::test::expectSoundDocx(dir.filePath("out.docx"));
    }
}

TEST(TemplateToolkit, FaultsNameTheLine)
{
    // The message is only the expected beginning; several cases stop early, such as the missing
    // picture's, which ends at the opening quote.
    struct Case {
        QString description;
        QString message;
    };
    // An unclosed table is reported at the line that opens it, an unclosed range only at the end:
    // two lines of text with a final line break give "Zeile 3".
    const Case cases[] = {
        {"p a\nfoo bar\n", "Zeile 2: Unbekanntes Schlüsselwort \"foo\"."},
        {"p {text:A}\np {check:A}\n", "Zeile 2: Der Name \"A\" kommt doppelt vor."},
        {"table 50 50\nrow a\nend\n", "Zeile 2: Die Zeile hat 1 Zellen, die Tabelle 2 Spalten."},
        {"table 50\nrow a\n", "Zeile 1: Der Tabelle fehlt \"end\"."},
        {"p {text:}\n", "Zeile 1: {text:…} braucht einen Namen."},
        {"p {end:X}\n", "Zeile 1: {end:X} ohne {begin:X}."},
        {"p {picture:fehlt.png}\n", "Zeile 1: Das Bild \""},
        {"p {field:Gibtsnicht}\n", "Zeile 1: Das Feld \"Gibtsnicht\" steht nicht im Feldkatalog des Berichts."},
        {"p {field:Text1}\n", "Zeile 1: Das Feld \"Text1\" steht nicht im Feldkatalog"},
        {"traps\np a\nendtraps\n", "Zeile 1: Ein Schlammfang-Block braucht die Zahl der Schlammfänge."},
        {"endtraps\n", "Zeile 1: \"endtraps\" ohne \"traps\"."},
        {"p {bogus}\n", "Zeile 1: Unbekanntes Element {bogus}."},
        {"{begin:X} p a\n", "Zeile 1: Zwischen den Blöcken stehen nur {begin:…} und {end:…}."},
        {"{begin:X}\np a\n", "Zeile 3: Der Textmarke \"X\" fehlt {end:…}."},
        {"table 50\n{end:X}\n", "Zeile 2: In einer Tabelle sind nur"},
        {"table 50 padding\nrow a\nend\n", "Zeile 1: \"padding\" erwartet den Abstand in mm."},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        try {
            buildDocx(dir, "t.docx", c.description);
            // Reached only when the build didn't throw. It records the failure without leaving the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.description.toStdString();
        } catch (const RendalError &e) {
            EXPECT_TRUE(e.text.startsWith(c.message)) << e.text.toStdString();
        }
    }
}

} // namespace
