// The template toolkit: descriptions become deterministic .docx files.
#include "WordTestSupport.h"

#include "platform/Formats.h"
#include "word/DocxContents.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace rendal;
using namespace rendal::word;
using namespace rendal::word::test;

namespace {

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TemplateToolkit, SameDescriptionGivesTheSameBytes)
{
    QTemporaryDir dir;
    writePicture(dir, "logo.png", 60, 20, "PNG");
    const QString description = QStringLiteral(
        "page A4 margins 20 15 20 25\nh1 Titel\np {picture:logo.png} {text:A|Name:} {check:B|ja}\n"
        "table 80 80 noborders\nrow:10 x | {begin:Bereich}y{end:Bereich}\nend\n");
    const QString a = buildDocx(dir, "a.docx", description);
    const QString b = buildDocx(dir, "b.docx", description);
    EXPECT_FALSE(bytes(a).isEmpty());
    EXPECT_EQ(bytes(a), bytes(b));
    // And the program folder's template is what the build wrote from its description.
    const QString again = dir.filePath("Fotodokumentation.docx");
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
    EXPECT_EQ(c.bookmarks, (QStringList{"A", "B", "M", "R"}));
    EXPECT_EQ(c.outline, QStringLiteral("[Bild] Name: [A=%1] [B:x] ja ¶x¶").arg(QString(5, QChar(0x2002))));
}

TEST(TemplateToolkit, FaultsNameTheLine)
{
    struct Case {
        QString description;
        QString message;
    };
    const Case cases[] = {
        {"p a\nfoo bar\n", "Zeile 2: Unbekanntes Schlüsselwort \"foo\"."},
        {"p {text:A}\np {check:A}\n", "Zeile 2: Der Name \"A\" kommt doppelt vor."},
        {"table 50 50\nrow a\nend\n", "Zeile 2: Die Zeile hat 1 Zellen, die Tabelle 2 Spalten."},
        {"table 50\nrow a\n", "Zeile 1: Der Tabelle fehlt \"end\"."},
        {"p {text:}\n", "Zeile 1: {text:…} braucht einen Namen."},
        {"p {end:X}\n", "Zeile 1: {end:X} ohne {begin:X}."},
        {"p {picture:fehlt.png}\n", "Zeile 1: Das Bild \""},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        try {
            buildDocx(dir, "t.docx", c.description);
            ADD_FAILURE() << "no error for " << c.description.toStdString();
        } catch (const RendalError &e) {
            EXPECT_TRUE(e.text.startsWith(c.message)) << e.text.toStdString();
        }
    }
}

} // namespace
