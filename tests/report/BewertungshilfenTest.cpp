// The assessment aids and the help: Word documents from the shipped templates,
// the PDFs written at build time, and the help page.
#include "report/Druck2.h"
#include "app/Hauptfenster.h"
#include "widgets/ProgressDialog.h"
#include "platform/Formats.h"
#include "report/Bewertungshilfen.h"
#include "support/TestContext.h"
#include "support/WrittenDocuments.h"
#include "word/DocxContents.h"
#include "state/Paths.h"

#include <QFile>
#include <QGuiApplication>
#include <QPdfDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

// Holds for good and failed runs alike: dialog hidden, progress back at zero and no override
// cursor left.
void expectRestored(test::TestContext &t)
{
    EXPECT_FALSE(t.forms().Drucken2->JvProgressDialog1->isVisible());
    EXPECT_EQ(t.forms().Drucken2->JvProgressDialog1->position(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Pairs a menu handler of the main form with the file it must open, given relative to the program
// folder.
struct Aid {
    void (TForm1::*handler)();
    QString file;
};

TEST(Bewertungshilfen, EachWordEntryOpensItsAidFromTheProgramFolder)
{
    const Aid aids[] = {{&TForm1::MSWordWxport1Click, "Anlagen/A10_bewertungshilfe_LFA.docx"},
                        {&TForm1::MSWordExport1Click, "Anlagen/A10_massnahmenliste_LFA.docx"}};
    // A new context for each aid starts with an empty call list, so the whole list can be compared
    // below.
    for (const Aid &aid : aids) {
        test::TestContext t;
        // The closing slash is needed, because the file name is appended directly.
        t.shared().paths.programFolder = QStringLiteral(RENDAL_PROGRAM_DIR "/");
        (t.forms().Form1->*aid.handler)();
        // The complete list of calls: the aid is added and shown, with no field filled in between.
        EXPECT_EQ(t.word->calls, (QStringList{"AddDocument(" + t.shared().paths.programFolder + aid.file + ")",
                                              "MakeVisible()"}));
        // The recorded call proves only which path was asked for, so the file's presence is
        // checked separately.
        EXPECT_TRUE(QFileInfo(t.shared().paths.programFolder + aid.file).isFile()) << aid.file.toStdString();
        EXPECT_TRUE(t.prompt.messages.empty());
        expectRestored(t);
    }
}

// No program for ".docx": the aid is written all the same, the one message
// names it and its folder, and everything is restored.
TEST(Bewertungshilfen, NoWordProcessorTheAidIsWrittenAndNamed)
{
    test::TestContext t;
    test::writeDocumentsWithoutViewer(t);
    runHandler(t.prompt, [&] { t.forms().Form1->MSWordExport1Click(); });
    test::expectWrittenAndNamed(t, QStringLiteral("Massnahmenliste - "));
    expectRestored(t);
}

TEST(Bewertungshilfen, AnUnreadableTemplateStillRestoresHourglassAndProgress)
{
    // Keeps the recorder's other calls and fails only when the template is added, after the
    // hourglass and progress dialog may already be up.
    struct Failing : word::RecordingWord {
        void AddDocument(const QString &) override { throw RendalError("Die Vorlage kann nicht gelesen werden."); }
    };
    test::TestContext t;
    t.ctx->word = std::make_unique<Failing>();
    // Called directly and not through the menu handler, so that the exception arrives here. Cursor
    // and dialog must therefore be restored while it passes through, not after a normal return.
    EXPECT_THROW(showAssessmentAidInWord(*t.ctx, BewertungshilfeWord), RendalError);
    expectRestored(t);
}

TEST(Bewertungshilfen, TheShippedPdfsOpenAndTheDocumentsHoldTheirHeadings)
{
    // Names without an ending, since each aid exists both as PDF and as Word document under the
    // same base name.
    const struct {
        const char *name;
        const char *heading;
    } aids[] = {{"A10_bewertungshilfe_LFA", "Bewertungshilfe Leichtflüssigkeitsabscheider"},
                {"A10_massnahmenliste_LFA", "Maßnahmenliste Leichtflüssigkeitsabscheider"}};
    for (const auto &aid : aids) {
        const QString base = QStringLiteral(RENDAL_PROGRAM_DIR "/Anlagen/") + aid.name;
        QPdfDocument pdf;
        EXPECT_EQ(pdf.load(base + ".pdf"), QPdfDocument::Error::None) << aid.name;
        EXPECT_GE(pdf.pageCount(), 1);
        // Text taken from a PDF may break a long heading, so its first twelve characters are
        // enough here, "Bewertungshi" for the first aid. The Word document has to begin with the
        // whole heading.
        EXPECT_TRUE(pdf.getAllText(0).text().contains(QString::fromUtf8(aid.heading).left(12))) << aid.name;
        EXPECT_TRUE(word::readDocxContents(base + ".docx").outline.startsWith(QString::fromUtf8(aid.heading)));
    }
}

TEST(Bewertungshilfen, TheAssessmentAidNamesTheReportSectionsInTheirOrder)
{
    const QString base = QStringLiteral(RENDAL_PROGRAM_DIR "/Anlagen/A10_bewertungshilfe_LFA");
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(base + ".pdf"), QPdfDocument::Error::None);
    QString pdfText;
    // The line break keeps the last word of one page from running into the first of the next.
    for (int page = 0; page < pdf.pageCount(); ++page)
        pdfText += pdf.getAllText(page).text() + '\n';
    const QString outline = word::readDocxContents(base + ".docx").outline;
    const QStringList headings{"2 Ordnungsprüfung", "3 Anlagendaten", "4 Bemessung", "5 Eigenkontrolle und Wartung",
                               "7 Zustand der Anlage", "8 Dichtheit"};
    for (const QString &text : {outline, pdfText}) {
        // Starting at -1 lets a heading at position 0 count. A missing heading also gives -1,
        // which is never greater than last, so absence and wrong order fail the same test. The max
        // then keeps the last good position for the headings that follow.
        qsizetype last = -1;
        for (const QString &heading : headings) {
            const qsizetype at = text.indexOf(heading);
            EXPECT_GT(at, last) << heading.toStdString();
            last = std::max(last, at);
        }
    }
}

TEST(Bewertungshilfen, NoPdfEndsWithANearlyEmptyPage)
{
    for (const char *name : {"A10_bewertungshilfe_LFA", "A10_massnahmenliste_LFA"}) {
        QPdfDocument pdf;
        ASSERT_EQ(pdf.load(QStringLiteral(RENDAL_PROGRAM_DIR "/Anlagen/") + name + ".pdf"), QPdfDocument::Error::None);
        // A single page has no earlier page that its text could have moved to.
        if (pdf.pageCount() < 2)
            continue;
        // A last page with a small table and a sentence would fit on the page before it.
        const qsizetype first = pdf.getAllText(0).text().size(), last = pdf.getAllText(pdf.pageCount() - 1).text().size();
        // The last page needs at least a quarter of the first page's characters: with 2000 on the
        // first, 500 on the last are enough and 499 are not.
        EXPECT_GE(last * 4, first) << name << ": " << last << " characters on the last page";
    }
}

TEST(Hilfe, OpensTheGermanHelpPageWhichNeedsNothingFromOutside)
{
    test::TestContext t;
    t.shared().paths.programFolder = QStringLiteral(RENDAL_PROGRAM_DIR "/");
    t.forms().Form1->Hilfe2Click();
    const QString page = QStringLiteral(RENDAL_PROGRAM_DIR "/Rendal_Hilfe.html");
    // The page goes to the system's viewer by its full path, and nothing else is opened.
    EXPECT_EQ(t.system.opened, QStringList{page});
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains("lang=\"de\""));
    EXPECT_TRUE(html.contains("Inhalt"));
    // These look through the whole source, so even an address in plain text or a comment of the
    // page fails, not just a loaded resource.
    EXPECT_FALSE(html.contains("<script", Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains("http:", Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains("https:", Qt::CaseInsensitive));
    // Every entry of the contents leads to a section of the page.
    static const QRegularExpression link(QStringLiteral("href=\"#([a-z]+)\""));
    // The pattern takes in targets of lower-case letters alone, so a link with a digit, hyphen or
    // capital in its target is not followed here.
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QString id = it.next().captured(1);
        EXPECT_TRUE(html.contains("id=\"" + id + "\"")) << id.toStdString();
    }
}

} // namespace
