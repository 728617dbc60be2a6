/*
 * Drives the construction dialogs and menu entries that produce sketches and checks what reaches
 * the word processor. A dialog's Kombination is the key that selects a template row, and its Werte
 * are the measures written into that row's text fields. In most tests a RecordingWord logs the
 * calls in order and keeps the last texts, while the context's prompt collects the messages.
 * Around this, the tests cover where a template is looked for, what happens when a row, number,
 * field, template or viewer is missing, and that the wait cursor is taken back.
 */
#include "app/Hauptfenster.h"
#include "app/Settings.h"
#include "capture/SchlammfangMenge.h"
#include "platform/ui/Events.h"
#include "platform/IniFile.h"
#include "sketch/SketchGenerator.h"
#include "structure/BautechnFA.h"
#include "structure/BautechnLFAI.h"
#include "structure/BautechnLFAII.h"
#include "structure/BautechnSF.h"
#include "structure/BautechnSF2.h"
#include "support/TestContext.h"
#include "support/WrittenDocuments.h"
#include "word/DocxWord.h"
#include "state/Paths.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace rendal;
using namespace rendal::sketch;

namespace {

// The worked example: cover 0.625 x 0.12, neck 0.625 x 0.5, cone 0.625 to 1.0
// with slant 0.6 (height 0.56995), slab opening 0.625 and 0.2 thick, ring 0.1,
// body 2.4 x 1.8, inlet DN 150 at 1.35, outlet DN 150 at 1.28.
BautechnikWerte beispiel()
{
    // Lengths are in metres and come out in millimetres: 2.4 is written as "2400" and 0.56995,
    // rounded, as "570". The DN values are written as they are, 150 as "150".
    BautechnikWerte w;
    w.DeckelD = 0.625, w.DeckelH = 0.12;
    w.HalsD = 0.625, w.HalsH = 0.5;
    w.KonusD1 = 0.625, w.KonusD2 = 1.0, w.KonusS = 0.6, w.KonusH = 0.56995;
    w.PlatteD1 = 0.625, w.PlatteH = 0.2;
    w.AufsatzH = 0.1;
    w.MonolithD = 2.4, w.MonolithH = 1.8;
    w.EinlaufDN = 150, w.EinlaufHoehe = 1.35, w.AuslaufDN = 150, w.AuslaufHoehe = 1.28;
    return w;
}

// The word reference is bound once, to the recorder the context starts with, and t must be
// declared before it. A test that puts another word processor into t.ctx->word has to read its
// results from that one.
class SketchGeneratorTest : public ::testing::Test {
protected:
    test::TestContext t;
    word::RecordingWord &word = *t.word;

    void SetUp() override
    {
        // Settings and templates point into the test's temporary folder. This path ends in a slash
        // and the template folder's does not, so tests that build paths from them must add their
        // own slash only for the latter.
        t.shared().paths.userSettingsFolder = t.tmp.filePath("user") + '/';
        QDir().mkpath(t.shared().paths.userSettingsFolder);
        t.shared().paths.templateFolder = t.tmp.filePath("Vorlagen");
        t.forms().Form1->Standortedit->setText("Waschplatz Nord");
    }
    // Runs the handler as a click does: an error ends in the default error box.
    void klick(TBautechnikForm &form) { runHandler(t.prompt, [&] { form.JvXPButton1Click(); }); }
    // Puts key and measures straight into the form instead of typing them into its edits, then
    // clicks.
    void skizze(TBautechnikForm &form, const char *kombination, const BautechnikWerte &werte)
    {
        form.Kombination = QString::fromLatin1(kombination);
        form.Werte = werte;
        klick(form);
    }
    // The field writes after "Anlage" and "Standort", as "name=text".
    QStringList felder() const
    {
        QStringList out;
        for (const QString &c : word.calls)
            if (c.startsWith("SetFieldText(Text"))
                out << c.mid(13).chopped(1).replace(", ", "=");
        return out;
    }
};

// Compares the writes as one string, so their order counts as well as their values. The same
// measure goes to different fields depending on the row: the slab thickness 0.2 is Text100 under
// "11100000010", Text4 under "01110000010" and Text6 under "10110000010".
TEST_F(SketchGeneratorTest, WorkedExamplesFillTheirRowsFields)
{
    BautechnikWerte rechteckig;
    rechteckig.DeckelL = 0.8, rechteckig.DeckelB = 0.6, rechteckig.DeckelH = 0.1;
    rechteckig.MonolithL = 2.5, rechteckig.MonolithB = 1.2, rechteckig.MonolithH = 2.0;
    rechteckig.EinlaufDN = 150, rechteckig.EinlaufHoehe = 1.6, rechteckig.AuslaufDN = 150, rechteckig.AuslaufHoehe = 1.55;
    BautechnikWerte hals = rechteckig;
    // 0.8126 checks the rounding to whole millimetres, "813". The cone and slab measures stay
    // unset in this example, and the expected Text1 to Text3 are 0.
    hals.HalsL = 0.8126, hals.HalsB = 0.6, hals.HalsH = 0.35;
    BautechnikWerte halb = beispiel();
    // Slant and height are equal here, and the rows for this example write the height to Text7 but
    // no slant to Text6.
    halb.KonusS = halb.KonusH = 0.45;

    struct Case {
        const char *kombination;
        BautechnikWerte werte;
        const char *felder;
    };
    // The tail shared by the cases with a round tank, put in for %1. The two rectangular cases
    // spell out their own tail, and arg() leaves them unchanged.
    const char *rund = "Text9=150 Text10=1800 Text11=150 Text12=2400 Text13=1350 Text14=1280";
    const Case cases[] = {
        {"11000000010", beispiel(),
         "Text1=625 Text2=120 Text3=625 Text4=500 Text5=625 Text6=600 Text7=570 Text8=1000 %1"},
        {"11100000010", beispiel(),
         "Text1=625 Text2=120 Text3=625 Text4=500 Text6=600 Text7=570 Text8=1000 Text5=625 Text100=200 %1"},
        {"11110000010", beispiel(),
         "Text1=625 Text2=120 Text3=625 Text4=500 Text6=600 Text7=570 Text8=1000 Text5=625 Text100=200 Text20=100 %1"},
        {"01110000010", beispiel(), "Text1=625 Text2=120 Text6=600 Text7=570 Text8=1000 Text5=625 Text4=200 Text20=100 %1"},
        {"10110000010", beispiel(), "Text1=625 Text2=120 Text3=625 Text4=500 Text5=625 Text6=200 Text20=100 %1"},
        {"00000000020", beispiel(), "Text1=625 Text25=625 Text2=120 Text26=120 %1"},
        {"00001000110", rechteckig,
         "Text1=800 Text2=600 Text3=100 Text9=150 Text10=2000 Text11=150 Text12=1200 Text15=2500 Text13=1600 Text14=1550"},
        {"10101110110", hals,
         "Text4=800 Text5=600 Text6=100 Text7=813 Text8=600 Text16=350 Text1=0 Text2=0 Text3=0 Text9=150 Text10=2000 "
         "Text11=150 Text12=1200 Text15=2500 Text13=1600 Text14=1550"},
        {"01000000011", halb, "Text1=625 Text2=120 Text5=625 Text7=450 Text8=1000 %1"},
        {"01100000011", halb, "Text1=625 Text2=120 Text7=450 Text8=1000 Text5=625 Text4=200 %1"},
    };
    for (const Case &c : cases) {
        // The recorder adds to its list from call to call, so felder() would otherwise return the
        // earlier cases too.
        word.calls.clear();
        skizze(*t.forms().BautechnikFA, c.kombination, c.werte);
        EXPECT_EQ(felder().join(' '), QString::fromLatin1(c.felder).arg(QLatin1String(rund))) << c.kombination;
        EXPECT_EQ(word.texts.value("Anlage"), "Kombianlage LFA");
        EXPECT_EQ(word.texts.value("Standort"), "Waschplatz Nord");
        EXPECT_EQ(word.calls.back(), "MakeVisible()");
    }
    EXPECT_TRUE(t.prompt.messages.empty());
}

TEST_F(SketchGeneratorTest, KeysWithoutRowShowTheMessageAndLeaveWordAlone)
{
    for (const char *key : {"", "00000000040", "10000000010", "00010001010"}) {
        t.prompt.messages.clear();
        skizze(*t.forms().BautechnikFA, key, beispiel());
        ASSERT_EQ(t.prompt.messages.size(), 1u) << key;
        EXPECT_EQ(t.prompt.lastText(), NoRowMessage);
    }
    // Checked after the loop, so it covers all four keys: the row is looked up before the word
    // processor is touched.
    EXPECT_TRUE(word.calls.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// This key must lead to Deckel.doc, the same template that "00000000010" selects in the path test
// below.
TEST_F(SketchGeneratorTest, ShapeBoxesOfAbsentPartsFindTheirRow)
{
    skizze(*t.forms().BautechnikFA, "00000111011", beispiel());
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_TRUE(word.calls.first().endsWith("Skizzen/Deckel.doc)")) << word.calls.first().toStdString();
}

// Types the measures with decimal commas instead of setting Kombination and Werte, so it also
// covers the way from the inputs to key and measures. The DN values are not typed; the expected
// 150 in Text9 and Text11 is what the dialogs start with.
TEST_F(SketchGeneratorTest, TheThreeSeparatorDialogsDifferOnlyInThePlantText)
{
    QStringList anlagen;
    QList<QStringList> felderJeDialog;
    for (TBautechnikForm *d : std::initializer_list<TBautechnikForm *>{
             t.forms().BautechnikFA, t.forms().BautechnischLFAII, t.forms().BautechnischLFAI}) {
        d->CheckBox1->setChecked(true);
        d->Deckel->Edit1->setText("0,625");
        d->Deckel->Edit2->setText("0,12");
        d->Monolith->Edit1->setText("2,4");
        d->Monolith->Edit2->setText("1,8");
        d->EinlaufH->setText("1,35");
        d->AuslaufH->setText("1,28");
        word.calls.clear();
        klick(*d);
        anlagen << word.texts.value("Anlage");
        felderJeDialog << felder();
    }
    // The order follows the list of dialogs in the loop above.
    EXPECT_EQ(anlagen, QStringList({"Kombianlage LFA", "LFA Klasse II", "LFA Klasse I"}));
    EXPECT_EQ(felderJeDialog[0].join(' '),
              "Text1=625 Text2=120 Text9=150 Text10=1800 Text11=150 Text12=2400 Text13=1350 Text14=1280");
    EXPECT_EQ(felderJeDialog[1], felderJeDialog[0]);
    EXPECT_EQ(felderJeDialog[2], felderJeDialog[0]);
}

TEST_F(SketchGeneratorTest, TrapsWriteTheNameTheCountDialogShows)
{
    // Trap I's name was never edited: the count dialog still shows its start text.
    EXPECT_EQ(t.forms().BautechnikSF->SchlammfangName, "Schlammfang 1");
    skizze(*t.forms().BautechnikSF, "11000000010", beispiel());
    EXPECT_EQ(word.texts.value("Anlage"), "Schlammfang 1");
    // Row 1 of trap I takes the same way as every other row.
    EXPECT_TRUE(word.calls.first().startsWith("AddDocument(")) << word.calls.first().toStdString();

    // The second trap takes its name from this edit of the count dialog, at the time the sketch is
    // made.
    t.forms().WievielSFForm->ButtonedEdit2->setText("Vorabscheider");
    skizze(*t.forms().BautechnikSF2, "00000000010", beispiel());
    EXPECT_EQ(word.texts.value("Anlage"), "Vorabscheider");
}

// The menu entry works from the Kombination and Werte left in the dialog object, so setting them
// here stands for an earlier use of the dialog. modalShown must stay empty, since no dialog may
// open.
TEST_F(SketchGeneratorTest, MenuEntriesUseTheDialogsLastValuesWithoutShowingIt)
{
    t.forms().BautechnischLFAII->Kombination = "00000000010";
    t.forms().BautechnischLFAII->Werte = beispiel();
    t.forms().Form1->menuItem("LFAKlasseIISkizzeerstellen1")->trigger();
    EXPECT_EQ(word.texts.value("Anlage"), "LFA Klasse II");
    EXPECT_EQ(word.texts.value("Text12"), "2400");
    EXPECT_TRUE(t.prompt.modalShown.empty());

    // Never computed: the key is empty.
    word.calls.clear();
    t.forms().Form1->menuItem("SchlammfangSkizzeerstellen1")->trigger();
    EXPECT_EQ(t.prompt.lastText(), NoRowMessage);
    EXPECT_TRUE(word.calls.isEmpty());
}

TEST_F(SketchGeneratorTest, AnInputThatIsNoNumberStopsTheSketch)
{
    TBautechnikForm &d = *t.forms().BautechnikFA;
    d.Monolith->Edit1->setText("2,4");
    d.Monolith->Edit2->setText("1,8x");
    // The dialog already marks the bad input in its label while it is typed. The click must still
    // refuse with a message of its own and leave the word processor alone.
    ASSERT_FALSE(d.FehlerLabel->text().isEmpty());
    klick(d);
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.lastText().startsWith("'1,8x' ist kein gültiger Gleitkommawert")) << t.prompt.lastText().toStdString();
    EXPECT_TRUE(word.calls.isEmpty());

    // Correcting the input is enough to make the same dialog work again; 1.8 m arrives as "1800".
    d.Monolith->Edit2->setText("1,8");
    klick(d);
    EXPECT_EQ(word.texts.value("Text10"), "1800");
}

// No program for ".docx": the sketch is written all the same, and the one
// message names it and its folder.
TEST_F(SketchGeneratorTest, WithoutWordProcessorTheSketchIsWrittenAndNamed)
{
    // Has to come before the sketch, since it sets up the word processor and system that the click
    // then uses.
    test::writeDocumentsWithoutViewer(t);
    skizze(*t.forms().BautechnikFA, "00000000010", beispiel());
    test::expectWrittenAndNamed(t, QStringLiteral("Skizze - Muster - Kombianlage LFA - "));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The filling stops at the first field the template lacks. Text100 is the last entry because the
// recorder logs the call that fails; Text9 and Text10 are known but come later in the row, so they
// are not written. The user gets one message with the field's name, and the document is still
// shown.
TEST_F(SketchGeneratorTest, AFieldTheTemplateLacksEndsTheFillingButTheDocumentIsShown)
{
    // A template of a tank without cone slab entered under row 7's key.
    word.knownFields = QSet<QString>{"Anlage", "Standort", "Text1", "Text2", "Text3", "Text4", "Text5", "Text6",
                                     "Text7", "Text8", "Text9", "Text10"};
    skizze(*t.forms().BautechnikFA, "11100000010", beispiel());
    EXPECT_EQ(felder().join(' '), "Text1=625 Text2=120 Text3=625 Text4=500 Text6=600 Text7=570 Text8=1000 Text5=625 "
                                  "Text100=200");
    EXPECT_EQ(word.calls.back(), "MakeVisible()");
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.lastText().contains("Text100")) << t.prompt.lastText().toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SketchGeneratorTest, TheHourglassShowsWhileTheDocumentIsMade)
{
    struct CursorWord : word::RecordingWord {
        bool busy = false;
        // Looks at the cursor at the moment the template is opened, since it is back to normal
        // once the click has returned.
        void AddDocument(const QString &path) override
        {
            busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            RecordingWord::AddDocument(path);
        }
    };
    auto cursorWord = std::make_unique<CursorWord>();
    // The reference is taken before the move, because the pointer is empty afterwards while the
    // object lives on in the context.
    CursorWord &w = *cursorWord;
    t.ctx->word = std::move(cursorWord);
    skizze(*t.forms().BautechnikSF, "11000000010", beispiel());
    EXPECT_TRUE(w.busy);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A relative path is looked for in the template folder first and in the program folder second; if
// neither has it, the path in the template folder is used. The files made here end in .docx while
// the expected paths keep .doc, so a .docx file counts as present for a .doc name.
TEST_F(SketchGeneratorTest, TemplatePathsFromTheSettings)
{
    const QString program = t.tmp.filePath("programm") + '/';
    t.shared().paths.programFolder = program;
    QDir().mkpath(program + "Skizzen");
    QFile(program + "Skizzen/Deckel.docx").open(QIODevice::WriteOnly);
    QDir().mkpath(t.shared().paths.templateFolder + "/Skizzen");
    QFile(t.shared().paths.templateFolder + "/Skizzen/DeckelKonus.docx").open(QIODevice::WriteOnly);
    const QString folder = t.shared().paths.templateFolder;
    {
        // The four entries cover an empty value, a relative path with backslashes, a file of the
        // user's own with a space in its name, and an absolute path. Deckel has no entry at all.
        IniFile ini(userSettingsFile(*t.ctx));
        ini.writeString(SettingsSection, "HalsKonus", "");
        ini.writeString(SettingsSection, "DeckelKonus", "Skizzen\\DeckelKonus.doc");
        ini.writeString(SettingsSection, "KonusPlatte", "Eigene\\Meine Skizze.doc");
        ini.writeString(SettingsSection, "HalsPlatte", "/srv/vorlagen/Hals.docx");
    }
    struct Case {
        const char *kombination;
        QString path;
    };
    const Case cases[] = {
        {"11000000010", folder + "/Skizzen/HalsKonus.doc"},        // empty value: the row's default
        {"01000000010", folder + "/Skizzen/DeckelKonus.doc"},      // there in the template folder
        {"01100000010", folder + "/Eigene/Meine Skizze.doc"},      // the user's own file
        {"10100000010", "/srv/vorlagen/Hals.docx"},                 // absolute: as it is
        {"00000000010", program + "Skizzen/Deckel.doc"},            // missing key; missing here, shipped there
    };
    for (const Case &c : cases) {
        word.calls.clear();
        skizze(*t.forms().BautechnikFA, c.kombination, beispiel());
        // Stops here if nothing was recorded, because at(0) needs at least one call.
        ASSERT_GE(word.calls.size(), 1) << c.kombination;
        EXPECT_EQ(word.calls.at(0), "AddDocument(" + c.path + ")") << c.kombination;
    }
}

TEST_F(SketchGeneratorTest, AMissingTemplateIsTheWordLayersMessageAndNothingElse)
{
    // With a program registered for .docx, the one message must come from the missing template and
    // not from a missing viewer. The program folder points to a place without templates, so the
    // fallback finds nothing either.
    t.system.programs[".docx"] = "LibreOffice";
    t.shared().paths.programFolder = t.tmp.filePath("leer") + '/';
    t.useDocxWord();
    skizze(*t.forms().BautechnikFA, "00000000010", beispiel());
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.lastText().contains("wurde nicht gefunden")) << t.prompt.lastText().toStdString();
    EXPECT_TRUE(t.system.opened.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
