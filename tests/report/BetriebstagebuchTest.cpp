/*
 * Runs the logbook from the main form's menu action and checks what reaches Word, in which order,
 * and what the user is told when something fails. The tests set values in the capture, calculation
 * and structure forms, trigger the action and read the calls kept by a recording Word. A derived
 * fixture puts the real document writer in its place and reads the written file back. Recorded
 * calls and opened files pile up from run to run, so a test that looks at one run alone clears
 * them before it.
 */
#include "report/Druck2.h"
#include "app/Hauptfenster.h"
#include "widgets/ProgressDialog.h"
#include "calc/Abwasseranfallstellen.h"
#include "calc/UeberhoehungKompaktanlage.h"
#include "calc/UeberhoehungLFAKlasseI.h"
#include "calc/UeberhoehungLFAKlasseII.h"
#include "capture/Abscheideranlage.h"
#include "capture/Bilder.h"
#include "capture/Fettabscheider.h"
#include "capture/KlasseI.h"
#include "capture/Kombianlage.h"
#include "capture/Probenahme.h"
#include "capture/Schlammfang.h"
#include "capture/Wartung.h"
#include "report/Betriebstagebuch.h"
#include "structure/BautechnFA.h"
#include "structure/BautechnLFAI.h"
#include "structure/BautechnLFAII.h"
#include "structure/BautechnSF.h"
#include "support/TestContext.h"
#include "support/WrittenDocuments.h"
#include "word/DocxWord.h"
#include "word/DocxContents.h"
#include "word/Ooxml.h"
#include "word/Package.h"
#include "state/Paths.h"
#include "state/ProjectState.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QLineEdit>
#include <QSignalBlocker>
#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace rendal;

namespace {

const QString ProgramDir = QStringLiteral(RENDAL_PROGRAM_DIR);

// Both ends are included and the names are joined by blanks, so numbered("Text", 52, 64) gives
// thirteen names. The template test splits the string at the blanks again.
QString numbered(const char *prefix, int from, int to, std::initializer_list<int> skip = {})
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        if (std::find(skip.begin(), skip.end(), i) == skip.end())
            out << QString::fromLatin1(prefix) + QString::number(i);
    return out.join(' ');
}

class Betriebstagebuch : public ::testing::Test {
protected:
    // Has to stay the first member: f and word below are references into it, and members are
    // initialised in the order of their declaration.
    test::TestContext t;
    Forms &f = t.forms();
    word::RecordingWord &word = *t.word;

    void SetUp() override
    {
        t.shared().paths.templateFolder = ProgramDir;  // the built template
        // The closing slash belongs to the value, since the tests append the project name
        // directly.
        t.shared().paths.photoRoot = t.tmp.filePath("Fotos") + '/';
    }
    // The action is found by its object name. If it were renamed, findChild would return null and
    // every test here would crash.
    void run() { f.Form1->findChild<QAction *>(QStringLiteral("BetriebstagebuchVorlage1"))->trigger(); }
    // Field and box names in the order written.
    QStringList written() const
    {
        QStringList out;
        // The prefix takes in texts and boxes alike. Cutting after the first bracket and before
        // the first comma turns "SetFieldText(Text2, ...)" into "Text2", whatever the text itself
        // contains.
        for (const QString &c : word.calls)
            if (c.startsWith("SetField"))
                out << c.section('(', 1).section(',', 0, 0);
        return out;
    }
    // Names written after the general fields (from Text10 on).
    QString blocks() const
    {
        const QStringList all = written();
        // A box ticked after Text9 would appear here too, so comparing with text names alone also
        // shows that none was. Without Text9, indexOf gives -1 and the whole list comes back.
        return all.mid(all.indexOf("Text9") + 1).join(' ');
    }
    // Sets the three choices that decide which blocks the logbook gets; -1 leaves a choice
    // unanswered.
    void plant(int construction, int arrangement, int sampling)
    {
        f.AbscheideranlageForm->AnordnungBehälter->setCurrentIndex(construction);
        f.AbscheideranlageForm->AnordnungCombo->setCurrentIndex(arrangement);
        f.PForm->RadioGroup1->setCurrentIndex(sampling);
    }
    // A null override cursor means that each hourglass set during the run has been taken off
    // again. Holds after failed runs as well as good ones.
    void restored()
    {
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(f.Drucken2->JvProgressDialog1->isVisible());
    }
    // Gives an empty string when there was no message, so a failed expectation prints something
    // instead of calling back() on an empty list.
    QString lastMessage() const { return t.prompt.messages.empty() ? QString() : t.prompt.messages.back().text; }
};

// Names in the order they are written, which the comparison also checks. The template holds
// Text24, Text35, Text48 and Text67 as well, but no block lists them.
const QString Compact = numbered("Text", 10, 23) + " Text25";
const QString Trap = numbered("Text", 26, 34) + " Text36 Text37";
const QString ClassII = numbered("Text", 38, 47) + " Text49 Text50 Text51";
const QString ClassI = numbered("Text", 52, 64);
const QString Sampling = QStringLiteral("Text65 Text66 Text68");

TEST_F(Betriebstagebuch, BlocksFollowConstructionArrangementAndSampling)
{
    struct Case {
        int construction, arrangement, sampling;
        QStringList blocks;
    };
    const Case cases[] = {
        {1, 2, 0, {Compact, Sampling}},
        {1, 5, 1, {Compact}},
        {1, -1, -1, {Compact}},
        {0, 0, 1, {Trap, ClassI}},
        {0, 1, 1, {Trap, ClassII}},
        {0, 2, 0, {Trap, ClassII, ClassI, Sampling}},
        {0, 3, 1, {Trap}},
        {0, 4, -1, {Trap}},
        {0, 5, 1, {Trap}},
        {0, -1, 1, {Trap}},
        {2, 2, 0, {Sampling}},
        {-1, 2, 1, {}},
    };
    for (const Case &c : cases) {
        // Without this, blocks() would find the Text9 of the first case and return the fields of
        // all runs since then.
        word.calls.clear();
        plant(c.construction, c.arrangement, c.sampling);
        run();
        EXPECT_EQ(blocks(), c.blocks.join(' ')) << c.construction << ' ' << c.arrangement << ' ' << c.sampling;
        // Showing the document has to be the last call, after the last field is filled.
        EXPECT_EQ(word.calls.back(), "MakeVisible()");
        EXPECT_TRUE(t.prompt.messages.empty()) << lastMessage().toStdString();
    }
    restored();
}

TEST_F(Betriebstagebuch, ValueFormsOfTheCompactSystem)
{
    // Sampling 1 keeps the sampling block out, so only the compact system's fields follow the
    // general ones.
    plant(1, 2, 1);
    TBautechnikFA *bau = f.BautechnikFA;
    bau->CheckBox11->setChecked(true);
    // Entries are texts with a decimal comma, as typed by the user.
    bau->Monolith->Edit1->setText("2,000");
    bau->Monolith->Edit2->setText("1,500");
    bau->CheckBox3->setChecked(true);
    bau->Deckel->Edit1->setText("0,800");
    bau->Deckel->Edit2->setText("0,600");
    bau->AuslaufH->setText("1,300");
    // These two are set as numbers, in place of a calculation, and show the rounding: 2.5 becomes
    // "2,50" and 3534.29 becomes "3534".
    bau->Werte.Gesamttiefe = 2.5;
    bau->Werte.Betriebsvolumen = 3534.29;
    f.UeberhoehungKompaktanlageForm->LabeledEdit2->setText("1500");
    f.KombianlageForm->BeschichtungCheckBox->setChecked(true);
    f.KombianlageForm->TypenbezeichnungEdit->setText("KA 3");
    f.KombianlageForm->VerschlusseinrichtungRadioGroup->setCurrentIndex(0);
    f.KombianlageForm->ÜberhöhungZulaufRadiGroup->setCurrentIndex(1);
    f.KombianlageForm->WarnanlageRadiogroup->setCurrentIndex(-1);
    run();
    // Text14 joins two entries as typed, while Text25 multiplies by 1000: "0,800" and "0,600"
    // become "800 X 600". Text19 and Text23 are not set by this test, so a change in what the
    // forms start with or in how these values are derived shows here.
    const std::pair<const char *, QString> expected[] = {
        {"Text11", "KA 3"}, {"Text14", "2,000 X 1,500"}, {"Text15", "2,50"}, {"Text16", "1,300"}, {"Text17", "3534"},
        {"Text19", "65"}, {"Text21", "vorhanden"}, {"Text22", "1500"}, {"Text23", "1200"}, {"Text25", "800 X 600"},
    };
    for (const auto &[field, text] : expected)
        EXPECT_EQ(word.texts.value(field), text) << field;
    // The two answered groups tick one box each, and the group at -1 ticks none. The filter leaves
    // out boxes that belong to other parts of the logbook.
    EXPECT_EQ(word.checks.keys().filter(QRegularExpression("^Check(15|16|17|18|19|20)$")),
              QStringList({"Check15", "Check18"}));
}

TEST_F(Betriebstagebuch, ValueFormsOfSingleTanksNeverComputed)
{
    plant(0, 2, 1);
    f.BautechnikSF->Deckel->Edit1->setText("0,625");
    f.BautechnikSF->Monolith->Edit1->setText("1,500");
    run();
    // Only the first of the two edits is filled and no box is ticked, so the text is that one
    // value without an X: "0,625" becomes "625".
    EXPECT_EQ(word.texts.value("Text34"), "625");
    EXPECT_EQ(word.texts.value("Text29"), "1,500");
    EXPECT_EQ(word.texts.value("Text37"), "nicht vorhanden");
    // A result that was never computed goes in as zero in its field's usual form, with two
    // decimals here and as a whole number in the next group, not as a blank.
    for (const char *field : {"Text30", "Text43", "Text57"})
        EXPECT_EQ(word.texts.value(field), "0,00") << field;
    for (const char *field : {"Text45", "Text59", "Text47", "Text61", "Text33"})
        EXPECT_EQ(word.texts.value(field), "0") << field;
    // Asks for the key, not for its value: an unanswered pair must not be written at all, not even
    // as unticked.
    for (int i = 21; i <= 32; ++i)
        EXPECT_FALSE(word.checks.contains(QStringLiteral("Check%1").arg(i))) << "unanswered pair " << i;
}

TEST_F(Betriebstagebuch, OperatorFallsBackOnTheFirmAlone)
{
    // Client and operator both get a full address, so each expected text shows which of the two it
    // came from.
    TForm1 *m = f.Form1;
    m->AuftraggeberFirmaEdit->setText("Auftrag GmbH");
    m->AuftraggeberPLZEdit->setText("10115");
    m->AuftraggeberOrtEdit->setText("Berlin");
    m->AuftraggeberStrasseEdit->setText("Hauptstr. 1");
    m->AuftraggeberAnsprechpartnerEdit->setText("Frau A");
    m->BetreiberPLZEdit->setText("20095");
    m->BetreiberOrtEdit->setText("Hamburg");
    m->BetreiberStrasseEdit->setText("Kai 2");
    m->BetreiberAnsprechpartnerEdit->setText("Herr B");
    m->DatumEdit->setDate(QDate(2026, 3, 5));
    struct Case {
        const char *firm, *text1, *text5, *text9;
    };
    // With the operator's firm empty, address and contact come from the client too, although the
    // operator's own are filled in. The firm alone decides, and the two are never mixed field by
    // field.
    const Case cases[] = {
        {"", "Auftrag GmbH", "10115 Berlin, Hauptstr. 1", "Frau A"},
        {"Betrieb KG", "Betrieb KG", "20095 Hamburg, Kai 2", "Herr B"},
    };
    for (const Case &c : cases) {
        m->BetreiberFirmaEdit->setText(c.firm);
        run();
        // The chosen firm stands in three places of the logbook, which must agree.
        for (const char *field : {"Text1", "Text4", "Text8"})
            EXPECT_EQ(word.texts.value(field), c.text1) << field;
        EXPECT_EQ(word.texts.value("Text5"), c.text5);
        EXPECT_EQ(word.texts.value("Text9"), c.text9);
        EXPECT_EQ(word.texts.value("Text7"), "05.03.2026");
    }
    // A firm without address: blank, comma and blank, not the client's address.
    m->BetreiberPLZEdit->clear(), m->BetreiberOrtEdit->clear(), m->BetreiberStrasseEdit->clear();
    run();
    // The text is postcode, blank, town, comma, blank, street, as in "20095 Hamburg, Kai 2". With
    // all three parts empty, only the separators are left.
    EXPECT_EQ(word.texts.value("Text5"), " , ");
    // The site's example text goes in unchanged.
    EXPECT_EQ(word.texts.value("Text2"), m->Standortedit->text());
    EXPECT_EQ(word.texts.value("Text6"), m->Standortedit->text());
}

TEST_F(Betriebstagebuch, ArrangementConstructionSelfCheckAndDrainageTickOneBox)
{
    // Joins the matching names of the last run, so one comparison proves both that the right box
    // was ticked and that no second one was. An empty string stands for no box.
    const auto ticked = [&](const QRegularExpression &names) {
        QStringList out;
        for (const QString &n : written())
            if (names.match(n).hasMatch())
                out << n;
        return out.join(' ');
    };
    // The closing anchor keeps Check10 to Check14 out of the arrangement group. The drainage boxes
    // are recognised by their common ending.
    const QRegularExpression arrangement("^Check[1-4]$"), construction("^Check[5-7]$"), self("^Check[89]$"),
        drainage("3_3$");
    const char *anordnung[] = {"Check1", "Check2", "Check3", "Check4", "", "", ""};
    const int anordnungIndex[] = {0, 1, 2, 3, 4, 5, -1};
    // Box and index are read from parallel arrays. Indexes 4 and 5 are valid arrangements without
    // a box and give the same result as no choice.
    for (int i = 0; i < 7; ++i) {
        word.calls.clear();
        f.AbscheideranlageForm->AnordnungCombo->setCurrentIndex(anordnungIndex[i]);
        run();
        EXPECT_EQ(ticked(arrangement), anordnung[i]) << anordnungIndex[i];
    }
    const char *behaelter[] = {"Check5", "Check6", "Check7", ""};
    // The fourth round sets -1, no choice at all.
    for (int i = 0; i < 4; ++i) {
        word.calls.clear();
        f.AbscheideranlageForm->AnordnungBehälter->setCurrentIndex(i < 3 ? i : -1);
        run();
        EXPECT_EQ(ticked(construction), behaelter[i]) << i;
    }
    struct Self {
        int wartung, monatlich;
        const char *box;
    };
    // Check8 needs both answers, 1 for maintenance and 0 for the monthly question. Any other pair
    // tried here gives Check9, including an unanswered maintenance.
    for (const Self &s : {Self{-1, 1, "Check9"}, Self{0, 0, "Check9"}, Self{1, 1, "Check9"}, Self{1, 0, "Check8"}}) {
        word.calls.clear();
        f.Wartungform->WartungRadioGroup->setCurrentIndex(s.wartung);
        f.Wartungform->sComboBox1->setCurrentIndex(s.monatlich);
        run();
        EXPECT_EQ(ticked(self), s.box) << s.wartung << ' ' << s.monatlich;
    }
    const char *boxes[] = {"", "KM3_3", "GM3_3", "DM3_3", "KS3_3", "GS3_3", "DS3_3",
                           "KR3_3", "GR3_3", "DR3_3", "KW3_3", "GW3_3"};
    // Index 0 is a valid entry without a box. At -1 the array must not be read, so the expected
    // text is chosen before the lookup.
    for (int i = -1; i < 12; ++i) {
        word.calls.clear();
        f.AbscheideranlageForm->EntwässerungssystemCombo->setCurrentIndex(i);
        run();
        EXPECT_EQ(ticked(drainage), i < 0 ? "" : boxes[i]) << i;
    }
}

TEST_F(Betriebstagebuch, EachSourceBoxFromOneJa)
{
    TAbwasseranfallstellenForm *a = f.AbwasseranfallstellenForm;
    QComboBox *combos[] = {a->ComboBox1, a->ComboBox2, a->ComboBox3, a->ComboBox4, a->ComboBox5, a->ComboBox6,
                           a->ComboBox7, a->ComboBox8, a->ComboBox9, a->ComboBox10, a->ComboBox11, a->ComboBox12,
                           a->ComboBox13, a->ComboBox14, a->ComboBox15, a->ComboBox16};
    // The expected box for each combo, in the order of combos. Several combos share a box, such as
    // ComboBox7 to ComboBox11 with Check10, and the last two have none.
    const char *box[] = {"Check12", "Check12", "Check11", "Check11", "Check14", "Check14", "Check10", "Check10",
                         "Check10", "Check10", "Check10", "Check13", "Check13", "Check13", "", ""};
    const QRegularExpression sources("^Check1[0-4]$");
    const auto ticked = [&] { return written().filter(sources).join(' '); };
    // Puts every combo on an answer that ticks nothing, so that each later round has a single "Ja"
    // (index 0).
    for (QComboBox *c : combos)
        c->setCurrentIndex(2);  // "nicht feststellbar"
    combos[0]->setCurrentIndex(1);
    run();
    EXPECT_EQ(ticked(), "") << "Nein and nicht feststellbar tick nothing";
    for (int i = 0; i < 16; ++i) {
        word.calls.clear();
        combos[i]->setCurrentIndex(0);
        run();
        EXPECT_EQ(ticked(), box[i]) << "ComboBox" << i + 1;
        // Back to "Nein", or this combo's box would also be ticked in the next round.
        combos[i]->setCurrentIndex(1);
    }
    // Their order: Check11, Check14, Check13, Check10, Check12.
    for (QComboBox *c : combos)
        c->setCurrentIndex(0);
    // With all sixteen on "Ja", a box shared by several combos must still be written just once:
    // Check10 has five reasons and appears one time.
    word.calls.clear();
    run();
    EXPECT_EQ(ticked(), "Check11 Check14 Check13 Check10 Check12");
}

TEST_F(Betriebstagebuch, PhotoAfterText2WhenTheSavedCopyIsThere)
{
    // Name and first photo slot are set, but no file exists yet, so the first run has to skip the
    // picture.
    t.shared().project.projectFileName = "Projekt1";
    f.BilderForm->photoFileNames[0] = "0001.jpg";
    run();
    EXPECT_FALSE(word.calls.join('\n').contains("InsertPicture")) << "not saved yet";
    QDir().mkpath(t.shared().paths.photoRoot + "Projekt1");
    // The copy looked for lies in the project's folder under the photo root, with "Full_" before
    // the name in the slot.
    const QString photo = t.shared().paths.photoRoot + "Projekt1/Full_0001.jpg";
    QImage(40, 30, QImage::Format_RGB32).save(photo, "JPG");
    word.calls.clear();
    run();
    const QStringList calls = word.calls;
    // The calls are checked by their place after Text2: jump to the bookmark, insert, go on with
    // Text4. The picture goes in where the cursor stands, so the jump has to come directly before
    // it. value() gives an empty string past the end, so a short list fails without a crash.
    const int text2 = calls.indexOf(QRegularExpression("^SetFieldText\\(Text2,.*"));
    EXPECT_EQ(calls.value(text2 + 1), "GoToBookmark(Foto)");
    // Bounded by the room under "Foto der Anlage:", not by the column alone.
    EXPECT_TRUE(calls.value(text2 + 2).startsWith("InsertPicture(" + photo + ", höchstens 170 x ")) << calls.value(text2 + 2).toStdString();
    EXPECT_TRUE(calls.value(text2 + 3).startsWith("SetFieldText(Text4"));
    // Never the photo root itself for a project never saved, nor an empty slot.
    for (auto [project, file] : {std::pair{"", "0001.jpg"}, std::pair{"Projekt1", ""}}) {
        t.shared().project.projectFileName = project;
        f.BilderForm->photoFileNames[0] = file;
        word.calls.clear();
        run();
        EXPECT_FALSE(word.calls.join('\n').contains("InsertPicture")) << project << file;
        // A photo that is simply not there is no error, and the user hears nothing of it.
        EXPECT_TRUE(t.prompt.messages.empty());
    }
}

// No program for ".docx": the logbook is written all the same, and the one
// message names it and its folder.
TEST_F(Betriebstagebuch, NoWordProcessorTheLogbookIsWrittenAndNamed)
{
    test::writeDocumentsWithoutViewer(t);
    run();
    test::expectWrittenAndNamed(t, QStringLiteral("Betriebstagebuch - Muster - "));
    restored();
}

TEST_F(Betriebstagebuch, MissingTemplateRestoresCursorAndDialogAndNamesTheFile)
{
    // This folder is never created. The expected path also shows that the logbook template lies in
    // Skizzen below the template folder.
    t.shared().paths.templateFolder = t.tmp.filePath("Vorlagen");
    run();
    EXPECT_TRUE(lastMessage().contains(QDir::toNativeSeparators(t.tmp.filePath("Vorlagen/Skizzen/Betriebstagebuch_LFA.docx"))))
        << lastMessage().toStdString();
    // There is no document to show when the template could not be added.
    EXPECT_EQ(word.visibleCount, 0);
    restored();
}

TEST_F(Betriebstagebuch, TemplateWithoutAFieldShowsWhatWasWrittenThenTheError)
{
    auto known = word::readDocxContents(ProgramDir + "/" + report::LogbookTemplate);
    QSet<QString> names;
    // Starting from everything the real template holds makes Text30 the one name that can fail.
    for (const QString &n : known.texts.keys() + known.checks.keys() + known.bookmarks)
        names << n;
    names.remove("Text30");
    word.knownFields = names;
    plant(0, 2, 0);
    run();
    // The recorder notes a call before it refuses the name, so Text30 ends the list of calls but
    // is absent from the texts kept.
    EXPECT_EQ(blocks(), "Text26 Text27 Text28 Text29 Text30") << "the last one tried";
    EXPECT_FALSE(word.texts.contains("Text30"));
    // The half-filled document is still shown, so the user can see how far it got.
    EXPECT_EQ(word.visibleCount, 1);
    EXPECT_TRUE(lastMessage().contains("Text30")) << lastMessage().toStdString();
    restored();
}

TEST_F(Betriebstagebuch, AnEmptyOilVolumeEndsTheFillAfterText22)
{
    // The compact system is needed here, as its block reads the oil volume from this form.
    plant(1, 1, 0);
    // The dialog itself puts "0" into an emptied edit; the text is read as it stands.
    const QSignalBlocker quiet(f.UeberhoehungKompaktanlageForm->LabeledEdit2);
    f.UeberhoehungKompaktanlageForm->LabeledEdit2->setText("");
    run();
    // The entry is first written to Text22 as text. Turning it into a number for what follows then
    // fails on the empty string, so Text23 is never reached.
    EXPECT_TRUE(blocks().endsWith("Text21 Text22")) << blocks().toStdString();
    EXPECT_EQ(word.texts.value("Text22"), "");
    EXPECT_EQ(word.visibleCount, 1);
    EXPECT_EQ(lastMessage(), "'' ist kein gültiger Gleitkommawert");
    restored();
}

TEST_F(Betriebstagebuch, TemplateHoldsExactlyTheNamesTheProgramWrites)
{
    const auto contents = word::readDocxContents(ProgramDir + "/" + report::LogbookTemplate);
    const QStringList texts = numbered("Text", 1, 68).split(' ');
    // Comparing sets finds a name missing from the template as well as one too many.
    EXPECT_EQ(QSet<QString>(contents.texts.keyBegin(), contents.texts.keyEnd()), QSet<QString>(texts.begin(), texts.end()));
    QStringList checks = numbered("Check", 1, 32).split(' ');
    checks << "KM3_3" << "GM3_3" << "DM3_3" << "KS3_3" << "GS3_3" << "DS3_3" << "KR3_3" << "GR3_3" << "DR3_3" << "KW3_3"
           << "GW3_3";
    EXPECT_EQ(QSet<QString>(contents.checks.keyBegin(), contents.checks.keyEnd()), QSet<QString>(checks.begin(), checks.end()));
    for (bool v : contents.checks)
        EXPECT_FALSE(v);
    // A full run with every box ticked somewhere finds every name.
    plant(0, 2, 0);
    // A saved photo makes the run use the photo's bookmark too, not just the fields.
    t.shared().project.projectFileName = "P";
    f.BilderForm->photoFileNames[0] = "0001.jpg";
    QDir().mkpath(t.shared().paths.photoRoot + "P");
    QImage(4, 3, QImage::Format_RGB32).save(t.shared().paths.photoRoot + "P/Full_0001.jpg", "JPG");
    run();
    // Single tanks and the compact system exclude each other, so no single run writes every name.
    // Nothing is cleared between the two, and the recorder holds the names of both.
    plant(1, 2, 0);
    run();
    EXPECT_EQ(word.missingFrom(contents), QStringList());
}

// The document written through the real layer and read back.
class BetriebstagebuchDocx : public Betriebstagebuch {
protected:
    // The base sets the template and photo folders first. A program for ".docx" is then
    // registered, so the finished file is opened and its path can be picked up from the fake
    // system.
    void SetUp() override
    {
        Betriebstagebuch::SetUp();
        t.system.programs[".docx"] = "LibreOffice";
        t.useDocxWord();
    }
    word::DocxContents document()
    {
        // Expects one opened file since the list was last cleared, so a test that runs twice has
        // to clear it in between.
        EXPECT_EQ(t.system.opened.size(), 1u);
        return word::readDocxContents(t.system.opened.value(0));
    }
};

TEST_F(BetriebstagebuchDocx, FullRunWithThePhotoInParagraph13)
{
    plant(0, 2, 0);
    f.Form1->BetreiberFirmaEdit->setText("Betrieb KG");
    f.BautechnikSF->Deckel->Edit1->setText("0,625");
    f.FAForm->WarnanlageRadiogroup->setCurrentIndex(0);
    f.KlasseIForm->ÜberhöhungZulaufRadiGroup->setCurrentIndex(1);
    f.AbscheideranlageForm->EntwässerungssystemCombo->setCurrentIndex(4);
    t.shared().project.projectFileName = "Projekt1";
    f.BilderForm->photoFileNames[0] = "0001.jpg";
    QDir().mkpath(t.shared().paths.photoRoot + "Projekt1");
    QImage(40, 30, QImage::Format_RGB32).save(t.shared().paths.photoRoot + "Projekt1/Full_0001.jpg", "JPG");
    run();
    const auto doc = document();
    EXPECT_EQ(doc.texts.value("Text1"), "Betrieb KG");
    EXPECT_EQ(doc.texts.value("Text34"), "625");
    EXPECT_EQ(doc.texts.value("Text68"), f.PForm->MaterialCombo->currentText());
    // Arrangement 2 ticks Check3, construction 0 Check5 and drainage entry 4 KS3_3. Check21 and
    // Check32 come from the two answers set above; their partners Check22 and Check31 have to stay
    // empty.
    for (const char *box : {"Check3", "Check5", "Check9", "KS3_3", "Check21", "Check32"})
        EXPECT_TRUE(doc.checks.value(box)) << box;
    for (const char *box : {"Check1", "Check22", "Check31", "KM3_3"})
        EXPECT_FALSE(doc.checks.value(box)) << box;
    // The outline ends each paragraph with this mark, so index 12 is the thirteenth paragraph.
    const QStringList paragraphs = doc.outline.split(QChar(0x00B6));
    EXPECT_TRUE(paragraphs.value(12).contains("[Bild]")) << doc.outline.left(600).toStdString();
    EXPECT_EQ(doc.outline.count("[Bild]"), 1);
    EXPECT_TRUE(t.prompt.messages.empty());
}

TEST_F(BetriebstagebuchDocx, NoPhotoAndAnUnreadablePhoto)
{
    t.shared().project.projectFileName = "Projekt1";
    f.Form1->BetreiberFirmaEdit->setText("Betrieb KG");
    run();  // never saved with a photo
    EXPECT_FALSE(document().outline.contains("[Bild]"));
    EXPECT_TRUE(t.prompt.messages.empty());
    // A broken copy: the book is made without it, and the file is named after it is shown.
    f.BilderForm->photoFileNames[0] = "0001.jpg";
    QDir().mkpath(t.shared().paths.photoRoot + "Projekt1");
    // The file exists, so the run tries to insert it and fails only on reading it, unlike the
    // missing photo above.
    QFile broken(t.shared().paths.photoRoot + "Projekt1/Full_0001.jpg");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("kein Bild");
    broken.close();
    t.system.opened.clear();
    run();
    const auto doc = document();
    EXPECT_FALSE(doc.outline.contains("[Bild]"));
    // Text8 is filled after the photo's place, so its value proves that the failure did not end
    // the fill.
    EXPECT_EQ(doc.texts.value("Text8"), "Betrieb KG") << "the fill went on";
    EXPECT_TRUE(lastMessage().contains("Full_0001.jpg")) << lastMessage().toStdString();
    restored();
}

// The cover keeps its photo whatever its shape: an upright phone photo
// (3 : 4), a narrow 1 : 4 and a wide 4 : 1 come in as large as the room under
// "Foto der Anlage:" allows, shape kept; a small one at its own size.
TEST_F(BetriebstagebuchDocx, CoverPhotoOfEveryShapeStaysInItsRoom)
{
    const word::PictureRoom room = report::LogbookCoverPhotoRoom;
    t.shared().project.projectFileName = "Projekt1";
    f.BilderForm->photoFileNames[0] = "0001.jpg";
    QDir().mkpath(t.shared().paths.photoRoot + "Projekt1");
    // The first three are larger than the room and must be scaled down. The last is smaller and
    // must not be enlarged.
    const struct {
        const char *shape;
        int width, height;
        bool fillsRoom;
    } shapes[] = {{"3:4", 1500, 2000, true}, {"1:4", 500, 2000, true}, {"4:1", 2000, 500, true}, {"klein", 40, 30, false}};
    for (const auto &shape : shapes) {
        QImage photo(shape.width, shape.height, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        ASSERT_TRUE(photo.save(t.shared().paths.photoRoot + "Projekt1/Full_0001.jpg", "JPG"));
        t.system.opened.clear();
        run();
        const QString written = t.system.opened.value(0);
        pugi::xml_document xml;
        word::parseXml(xml, word::Package::load(written).part("word/document.xml"), "word/document.xml");
        const pugi::xpath_node_set extents = xml.select_nodes("//wp:inline/wp:extent");
        ASSERT_EQ(extents.size(), 1u) << shape.shape;
        // Extents are stored in EMU, 36000 to the millimetre.
        const double widthMm = double(extents.first().node().attribute("cx").as_llong()) / word::kEmuPerMm;
        const double heightMm = double(extents.first().node().attribute("cy").as_llong()) / word::kEmuPerMm;
        EXPECT_LE(widthMm, room.widthMm) << shape.shape;
        EXPECT_LE(heightMm, room.heightMm) << shape.shape;
        EXPECT_NEAR(widthMm / heightMm, double(shape.width) / shape.height, 0.01) << shape.shape;
        // Scaling stops at the tighter side, so the larger of the two ratios has to be 1 and the
        // other may be less. The small picture is measured at 96 dots to the inch: 40 pixels give
        // 40 * 25.4 / 96, about 10.58 mm.
        if (shape.fillsRoom)
            EXPECT_NEAR(std::max(widthMm / room.widthMm, heightMm / room.heightMm), 1.0, 0.001) << shape.shape;
        else
            EXPECT_NEAR(widthMm, shape.width * 25.4 / 96, 0.01) << shape.shape;
        // On the cover, right under "Foto der Anlage:" and its empty line.
        const QStringList paragraphs = word::readDocxContents(written).outline.split(QChar(0x00B6));
        // Index 10 is the heading, 11 the empty line, 12 the picture and 13 the page break. A
        // picture too tall for its room would push that break onto a page of its own.
        EXPECT_EQ(paragraphs.value(10), "Foto der Anlage:") << shape.shape;
        EXPECT_EQ(paragraphs.value(12), "[Bild]") << shape.shape;
        EXPECT_TRUE(paragraphs.value(13).startsWith("[Seite]")) << shape.shape;
    }
    EXPECT_TRUE(t.prompt.messages.empty()) << lastMessage().toStdString();
}

// The room is what the shipped cover leaves: the heading and the lines above
// the photo, the photo at the room's height with its line's descent and space
// after, and the page break's small paragraph stay within the page's text
// height, in the line heights of the template's font, Arial, by its own
// metrics: whatever font answers to its name on the machine running the test
// may have others.
TEST_F(BetriebstagebuchDocx, CoverPhotoRoomIsWhatTheCoverLeaves)
{
    pugi::xml_document xml;
    const word::Package package = word::Package::load(ProgramDir + "/" + report::LogbookTemplate);
    word::parseXml(xml, package.part("word/document.xml"), "word/document.xml");
    const pugi::xml_node body = xml.child("w:document").child("w:body");
    const pugi::xml_node page = body.child("w:sectPr");
    // Page sizes are stored in twips, 1440 to the inch, and font sizes and spacing count in
    // points, 72 to the inch.
    const double twipMm = 25.4 / 1440, pointMm = 25.4 / 72;
    const double textHeight = (page.child("w:pgSz").attribute("w:h").as_int() - page.child("w:pgMar").attribute("w:top").as_int()
                               - page.child("w:pgMar").attribute("w:bottom").as_int()) * twipMm;
    // An A4 page of 297 mm less 40 mm for both margins. The width of 11906 twips, 210 mm, confirms
    // the format.
    EXPECT_NEAR(textHeight, 257, 0.1);
    EXPECT_EQ(QString::fromUtf8(page.child("w:pgSz").attribute("w:w").value()), "11906");
    pugi::xml_document styles;
    word::parseXml(styles, package.part("word/styles.xml"), "word/styles.xml");
    // The metrics below hold for Arial alone, so another default font in the template has to stop
    // the test here.
    EXPECT_STREQ(styles.select_node("//w:docDefaults/w:rPrDefault/w:rPr/w:rFonts").node().attribute("w:ascii").value(),
                 "Arial");
    // Line height and descent of Arial, a share of its size: its ascent 1854,
    // descent 434 and line gap 67 in 2048 units to the em.
    const double line = (1854.0 + 434 + 67) / 2048, descent = 434.0 / 2048;
    // Height in millimetres used up around the photo. A body line takes 10 * 1.15 + 3 = 14.5
    // points, about 5.1 mm; a heading takes 12 + 18.4 + 6 = 36.4 points, about 12.8 mm.
    double above = 0;
    bool reached = false;
    for (pugi::xml_node p = body.child("w:p"); p && !reached; p = p.next_sibling("w:p")) {
        // Set before the height is added, so the photo's own paragraph counts with its descent and
        // space after alone: the picture stands on the baseline and takes the place of the text
        // above it. The loop then ends.
        reached = bool(p.find_child_by_attribute("w:bookmarkStart", "w:name", "Foto"));
        const bool heading = QByteArray(p.child("w:pPr").child("w:pStyle").attribute("w:val").value()) == "Heading1";
        // Sizes and spacing are written out here, not read from the styles, so a change to the
        // template's heading or body style has to be repeated in this line.
        const double points = heading ? 16 : 10, before = heading ? 12 : 0, after = heading ? 6 : 3;
        if (!reached)
            above += (before + points * line + after) * pointMm;
        else
            above += (10 * descent + after) * pointMm;
    }
    ASSERT_TRUE(reached);
    // The break's paragraph is set in 1 point, which takes about 0.4 mm.
    const double pageBreakLine = 1 * line * pointMm;
    EXPECT_LE(above + report::LogbookCoverPhotoRoom.heightMm + pageBreakLine, textHeight) << above;
    // Not much is given away either: the reserve stays under a centimetre.
    EXPECT_GE(above + report::LogbookCoverPhotoRoom.heightMm + pageBreakLine, textHeight - 10) << above;
}

} // namespace
