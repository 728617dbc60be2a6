// Every Word output as the inspector meets it: the new document carries in its
// name what it is and whose, and where nothing opens it, also on a machine
// without any program for ".docx", the document is written all the same and
// one message names the file and its folder, at once or when the opener
// reports its failure.
#include "context/WordOutput.h"
#include "report/WordOutputs.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "support/WrittenDocuments.h"
#include "word/DocxWord.h"
#include "word/WordTestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace rendal;
using test::Output;
using test::outputs;

namespace {

struct Case {
    Output output;
    bool program;  // a program is registered for ".docx"
    bool later;    // the opener starts and fails afterwards
};

class DocumentShownOrNamed : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(DocumentShownOrNamed, NothingOpensItAndOneMessageNamesFileAndFolder)
{
    const Case &c = GetParam();
    test::TestContext t;
    if (c.program)
        t.system.programs[QStringLiteral(".docx")] = QStringLiteral("libreoffice");
    test::writeDocuments(t);
    t.forms().Form1->Standortedit->setText(QStringLiteral("Waschplatz Nord"));
    t.system.opensFail = !c.later;
    t.system.opensFailLater = c.later;

    c.output.run(t);
    if (c.later) {
        EXPECT_TRUE(t.prompt.messages.empty()) << t.prompt.lastText().toStdString();
        t.system.failLater();
    }

    test::expectWrittenAndNamed(t, c.output.title);
    EXPECT_EQ(QDir(t.documentFolder()).entryList(QDir::Files).value(0).mid(c.output.title.size()),
              "2026-12-12 09-30-00.docx");
}

INSTANTIATE_TEST_SUITE_P(Outputs, DocumentShownOrNamed, ::testing::ValuesIn([] {
                             std::vector<Case> cases;
                             for (const Output &o : outputs)
                                 for (bool program : {true, false})
                                     for (bool later : {false, true})
                                         cases.push_back({o, program, later});
                             return cases;
                         }()),
                         [](const auto &info) {
                             return std::string(info.param.output.name) +
                                    (info.param.program ? "" : "WithoutDocxProgram") +
                                    (info.param.later ? "Later" : "AtOnce");
                         });

// A document that cannot be written says so, and nothing speaks of a word
// processor: no program for ".docx" is needed to write one.
TEST(DocumentShownOrNamed, ADocumentThatCannotBeWrittenGetsItsWriteError)
{
    for (const Output &output : outputs) {
        test::TestContext t;
        test::writeDocuments(t);
        // A file where the output folder belongs.
        QDir().mkpath(t.tmp.filePath("documents/Kalvorn"));
        QFile blocker(t.tmp.filePath("documents/Kalvorn/Ausgabe"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        output.run(t);
        ASSERT_EQ(t.prompt.messages.size(), 1u) << output.name << ": " << t.prompt.texts().join("\n").toStdString();
        EXPECT_EQ(t.prompt.lastText(), "Der Ordner \"" + QDir::toNativeSeparators(blocker.fileName()) +
                                           "\" kann nicht angelegt werden.")
            << output.name;
        EXPECT_TRUE(t.system.opened.isEmpty()) << output.name;
    }
}

TEST(OutputTitle, KindProjectOrSiteAndTank)
{
    const struct {
        const char *project, *site, *tank, *title;
    } cases[] = {
        {"Muster.vrx", "Waschplatz Nord", "Schlammfang 1", "Skizze - Muster - Schlammfang 1"},
        {"Muster.VRX", "", "", "Skizze - Muster"},
        {"", "Waschplatz Nord", "LFA Klasse I", "Skizze - Waschplatz Nord - LFA Klasse I"},
        {"", "z.B. Tankstelle Muster - Waschplatz", "", "Skizze"},  // the field's example names no site
        {"", "  ", " Kompaktanlage ", "Skizze - Kompaktanlage"},
    };
    test::TestContext t(false);
    for (const auto &c : cases) {
        t.shared().project.projectFileName = QString::fromUtf8(c.project);
        EXPECT_EQ(outputTitle(*t.ctx, "Skizze", QString::fromUtf8(c.site), QString::fromUtf8(c.tank)),
                  QString::fromUtf8(c.title));
    }
}

// A filling that fails still shows what was filled; where nothing opens it,
// the one message names the missing field and the document's place.
TEST(DocumentShownOrNamed, AFailedFillingAndTheDocumentsPlaceInOneMessage)
{
    test::TestContext t;
    t.system.programs[QStringLiteral(".docx")] = QStringLiteral("libreoffice");
    t.system.opensFail = true;
    t.useDocxWord();
    t.shared().paths.templateFolder = t.tmp.filePath("Vorlagen");
    QDir().mkpath(t.tmp.filePath("Vorlagen/Skizzen"));
    word::test::buildDocx(t.tmp, "Vorlagen/Skizzen/Überhöhungsberechnung.docx", "p {text:Text22} {text:Text23}\n");
    t.shared().project.projectFileName = QStringLiteral("Muster.vrx");
    TUeberhoehungLFAKlasseIIForm *d = t.forms().UeberhoehungLFAKlasseIIForm;
    d->LabeledEdit1->setText("300");
    d->LabeledEdit2->setText("3000");
    runHandler(t.prompt, [&] { d->Button2Click(); });
    t.prompt.messages.clear();
    runHandler(t.prompt, [&] { d->Button3Click(); });

    const QString folder = t.documentFolder();
    const QStringList made = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(made.size(), 1);
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    const QString text = t.prompt.lastText();
    EXPECT_TRUE(text.contains("Text1")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\n\n" + test::notOpenedMessage(made[0], folder))) << text.toStdString();
}
