// The measurement appendix of the inspection report: number texts, the
// verdict boxes of nominal size and sludge-trap volume, the dialogs' inputs
// and the closing lines.
#include "report/Druck2.h"
#include "records/Einstellungen.h"
#include "app/Hauptfenster.h"
#include "calc/BemessungLFANeu.h"
#include "capture/Abscheideranlage.h"
#include "calc/Dichtefaktor.h"
#include "calc/RegenabflussQr.h"
#include "calc/SchmutzwasserQs.h"
#include "report/Berichtsfelder.h"
#include "report/ReportSections.h"
#include "report/ReportTestSupport.h"
#include "state/SizingValues.h"
#include "word/DocxContents.h"
#include "word/DocxWord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <functional>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

using test::Report;

// Six pairs of a yes box and its no box. The names are the lookup keys, odd spellings such as
// MessNSFameVorhandNei included; a misspelt entry would simply look like a box that is never
// ticked.
const QStringList VerdictBoxes = {
    "MessNSVorhanden",   "MessNSvorhandenNein", "MessNSFamevorhanden", "MessNSFameVorhandNei",
    "MessVvorhandenJa",  "MessVvorhandenNein",  "MessNSSFJa",          "MessNSSFnein",
    "MessNSSFFameJa",    "MessNSSFFameNein",    "Messausreichend",     "Messnichtausreichend",
};

// Compares what the two appendix tables write with what the catalogue files under the appendix, in
// both directions at once. Sorting removes the order but keeps duplicates, so a field written by
// both tables fails as well.
TEST(PruefberichtMessanhang, TablesWriteExactlyTheAppendixCatalogueFields)
{
    QStringList catalogue;
    for (const ReportField &f : reportFields())
        if (f.section == ReportSection::Messanhang)
            catalogue << f.qname();
    QStringList fields = report::fieldsOf(report::appendixInstalledTable()) + report::fieldsOf(report::appendixRestTable());
    // A field added to the tables and to the catalogue alike would still pass the comparison
    // below. The fixed count makes such a change show up, and has to be adjusted along with it.
    EXPECT_EQ(fields.size(), 55);
    fields.sort();
    catalogue.sort();
    EXPECT_EQ(fields, catalogue);
}

TEST(PruefberichtMessanhang, SizingValuesInTheirNumberTexts)
{
    Report r;
    SizingValues &s = r.t.shared().sizing;
    s.Qr = 0;
    s.fx = 2;
    s.Qs = 12.5;
    s.fd = 1.5;
    s.ff = 1;
    s.nominalSizeWithoutFame = 7.2;
    // Differs from the required size of 10 on purpose of the check: MessNsmitFame has to show this
    // calculated value as 9,00, not the 10.
    s.calculatedNominalSize = 9.0;
    s.installedNominalSize = 10;
    s.requiredNominalSize = 10;
    s.requiredSludgeVolume = 2000;
    s.installedSludgeVolume = 2500;
    r.run();
    const QMap<QString, QString> expected{
        {"MessQr", "0,00"},          {"Messfx", "2,00"},         {"MessQs", "12,50"},
        {"Messfd", "1,5"},           {"Messff", "1"},            {"MessNsohneFame", "7,20"},
        {"MessNsmitFame", "9,00"},   {"MessNSIstvorhanden", "10"}, {"MessVerforderlich", "2000"},
        {"MessVvorhanden", "2500"},  {"NSVorhandenGross", "10"}, {"NSErrechnetGross", "10"},
        {"SFErrechnetGross", "2000"}, {"SFVorhandenGross", "2500"},
    };
    // The fallback text is no valid result, so a field that was never written fails with a
    // readable message instead of looking like an empty one.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(r.word->texts.value(it.key(), "(nicht geschrieben)"), it.value()) << it.key().toStdString();
}

// No rule sizes an S-ESP plant: where the sheet names what the rule requires,
// it says that there is none instead of a 0 or 1 that reads as "nothing
// required"; what was measured and what is installed stays a number.
TEST(PruefberichtMessanhang, SESPSaysNoSizingRuleWhereARuleWouldRequire)
{
    // The fields that state a requirement. The measured flows and the installed size and volume
    // are left out, because they keep their numbers in each arrangement.
    const QStringList ruled = {"Messfd",           "Messff",           "MessNsohneFame",  "MessNsmitFame",
                               "MessVerforderlich", "NSErrechnetGross", "SFErrechnetGross"};
    // Index 3 of the arrangement list is the plant without a sizing rule. Indexes 0 and 1 are the
    // counter-check that the phrase does not appear where a rule exists.
    const struct {
        int arrangement;
        bool rule;
    } cases[] = {{3, false}, {0, true}, {1, true}};
    for (const auto &c : cases) {
        Report r;
        r.t.forms().AbscheideranlageForm->AnordnungCombo->setCurrentIndex(c.arrangement);
        SizingValues &s = r.t.shared().sizing;
        s.Qr = 4.5;
        s.Qs = 2;
        // These are the bare 0 and 1 that would reach the sheet as if they were results. For index
        // 3 both fields must show the phrase instead.
        s.fd = 0;
        s.ff = 1;
        s.installedNominalSize = 6;
        s.installedSludgeVolume = 1500;
        r.run();
        for (const QString &field : ruled) {
            const QString text = r.word->texts.value(field, "(nicht geschrieben)");
            // Compares two truth values, so one line covers both directions: the phrase must be
            // there without a rule and must not be there with one. An unwritten field gives the
            // fallback text and so fails for index 3.
            EXPECT_EQ(text == "keine Bemessungsregel", !c.rule) << c.arrangement << " " << field.toStdString() << " "
                                                               << text.toStdString();
        }
        // Outside any condition on the rule, since these four numbers must be the same for all
        // three arrangements.
        EXPECT_EQ(r.word->texts.value("MessQr"), "4,50") << c.arrangement;
        EXPECT_EQ(r.word->texts.value("MessQs"), "2,00") << c.arrangement;
        EXPECT_EQ(r.word->texts.value("MessNSIstvorhanden"), "6") << c.arrangement;
        EXPECT_EQ(r.word->texts.value("SFVorhandenGross"), "1500") << c.arrangement;
        // Without a rule there is nothing to compare the installed 6 and 1500 with, so neither a
        // yes nor a no box may be ticked.
        if (!c.rule) {
            for (const QString &box : VerdictBoxes) {
                EXPECT_FALSE(r.word->checks.value(box)) << box.toStdString();
            }
        }
    }
}

// The verdict boxes by FAME share and the sizes; a required figure of 0 was
// never computed and gives no verdict on its own boxes and the pairs built on it.
TEST(PruefberichtMessanhang, VerdictBoxesByFameShareAndSizes)
{
    // The fame value is the list index: 0 is no FAME, -1 is unanswered. Take "FAME, enough only
    // without FAME": 15 required against 10 installed ticks MessNSFameVorhandNei, 8.6 against 10
    // ticks MessNSVorhanden, and 2500 against 2000 ticks MessVvorhandenJa. Size and volume
    // together then fail with FAME (MessNSSFFameNein, Messnichtausreichend) but hold without it
    // (MessNSSFJa).
    const struct {
        const char *what;
        int fame;
        // With fame 0 the plain size boxes go by required against installed, and withoutFame plays
        // no part: 15 against 10 is too small although withoutFame is 8. With a FAME share the
        // plain boxes go by withoutFame and the FAME boxes by required.
        double required, installed, withoutFame, requiredVolume, installedVolume;
        // The full set of ticked boxes in any order. A pair verdict needs both figures: with 15
        // against 10 but no required volume, the size box says no, yet no combined box is ticked.
        QStringList ticked;
    } cases[] = {
        {"no FAME, all sufficient", 0, 10, 15, 8, 2000, 2500,
         {"MessNSVorhanden", "MessVvorhandenJa", "MessNSSFJa", "Messausreichend"}},
        {"no FAME, equal values are sufficient", 0, 10, 10, 10, 2500, 2500,
         {"MessNSVorhanden", "MessVvorhandenJa", "MessNSSFJa", "Messausreichend"}},
        {"no FAME, volume too small", 0, 10, 15, 8, 3000, 2500,
         {"MessNSVorhanden", "MessVvorhandenNein", "MessNSSFnein", "Messnichtausreichend"}},
        {"no FAME, nominal size too small", 0, 15, 10, 8, 2000, 2500,
         {"MessNSvorhandenNein", "MessVvorhandenJa", "MessNSSFnein", "Messnichtausreichend"}},
        {"FAME, enough only without FAME", 2, 15, 10, 8.6, 2000, 2500,
         {"MessNSFameVorhandNei", "MessNSVorhanden", "MessVvorhandenJa", "MessNSSFFameNein", "Messnichtausreichend",
          "MessNSSFJa"}},
        {"FAME, all sufficient", 1, 10, 10, 8, 2000, 2000,
         {"MessNSFamevorhanden", "MessNSVorhanden", "MessVvorhandenJa", "MessNSSFFameJa", "Messausreichend",
          "MessNSSFJa"}},
        {"FAME, too small either way", 4, 20, 10, 11.4, 2000, 2500,
         {"MessNSFameVorhandNei", "MessNSvorhandenNein", "MessVvorhandenJa", "MessNSSFFameNein",
          "Messnichtausreichend", "MessNSSFnein"}},
        {"FAME, volume too small", 3, 10, 15, 8, 3000, 2500,
         {"MessNSFamevorhanden", "MessNSVorhanden", "MessVvorhandenNein", "MessNSSFFameNein", "Messnichtausreichend",
          "MessNSSFnein"}},
        {"FAME share not answered", -1, 10, 15, 8, 2000, 2500, {"MessVvorhandenJa"}},
        {"FAME share not answered, volume too small", -1, 10, 15, 8, 3000, 2500, {"MessVvorhandenNein"}},
        {"nothing installed counts as too small", 0, 10, 0, 8, 2000, 0,
         {"MessNSvorhandenNein", "MessVvorhandenNein", "MessNSSFnein", "Messnichtausreichend"}},
        // Nothing computed yet: no verdict at all.
        {"all zero", 0, 0, 0, 0, 0, 0, {}},
        {"all zero with FAME", 2, 0, 0, 0, 0, 0, {}},
        {"required nominal size not computed", 0, 0, 10, 0, 2000, 2500, {"MessVvorhandenJa"}},
        {"required nominal size not computed, FAME", 1, 0, 10, 8, 2000, 2500,
         {"MessNSVorhanden", "MessVvorhandenJa", "MessNSSFJa"}},
        {"required volume not computed", 0, 10, 15, 8, 0, 2500, {"MessNSVorhanden"}},
        {"required volume not computed, FAME", 2, 15, 10, 8, 0, 2500, {"MessNSFameVorhandNei", "MessNSVorhanden"}},
        {"size without FAME not computed", 2, 10, 10, 0, 2000, 2500,
         {"MessNSFamevorhanden", "MessVvorhandenJa", "MessNSSFFameJa", "Messausreichend"}},
    };
    for (const auto &c : cases) {
        // A fresh report for each case, so that boxes ticked by an earlier case cannot count for a
        // later one.
        Report r;
        r.t.forms().DichtefaktorForm->RadioGroup1->setCurrentIndex(c.fame);
        SizingValues &s = r.t.shared().sizing;
        s.requiredNominalSize = c.required;
        s.installedNominalSize = c.installed;
        s.nominalSizeWithoutFame = c.withoutFame;
        s.requiredSludgeVolume = c.requiredVolume;
        s.installedSludgeVolume = c.installedVolume;
        r.run();
        QStringList ticked;
        // Asks for the value with true as fallback, so a box that was not written passes and only
        // one written as false fails.
        for (const QString &box : VerdictBoxes) {
            // A verdict box is only ever ticked, never cleared.
            EXPECT_NE(r.word->checks.value(box, true), false) << c.what << " " << box.toStdString();
            // Here the fallback is false, so an unwritten box counts as not ticked.
            if (r.word->checks.value(box))
                ticked << box;
        }
        // The case itself is const, so a copy is sorted. Comparing the whole lists also fails on a
        // box ticked beyond the expected ones.
        QStringList expected = c.ticked;
        expected.sort();
        ticked.sort();
        EXPECT_EQ(ticked, expected) << c.what;
    }
}

// The first three choices stand for fixed intensities, and the typed text counts only for the
// fourth. Choice 2 with 999 typed still gives 300, choice 3 with 250 gives 250, and with no choice
// the field is not written even though 250 is typed.
TEST(PruefberichtMessanhang, RainIntensityByChoice)
{
    const struct {
        int item;
        QString typed;
        const char *text; // nullptr: not written
    } cases[] = {
        {0, "", "150 l/s*ha"},
        {1, "", "200 l/s*ha"},
        {2, "999", "300 l/s*ha"},
        {3, "250", "250 l/s*ha"},
        {-1, "250", nullptr},
    };
    for (const auto &c : cases) {
        Report r;
        r.t.forms().RegenabflussForm->RadioGroup1->setCurrentIndex(c.item);
        r.t.forms().RegenabflussForm->Edit1->setText(c.typed);
        r.run();
        // Checks presence in both directions, so the unanswered case fails if the field is written
        // at all, even with an empty text.
        EXPECT_EQ(r.word->texts.contains("RegenspendeMess"), c.text != nullptr) << c.item;
        if (c.text) {
            EXPECT_EQ(r.word->texts.value("RegenspendeMess"), QString::fromUtf8(c.text)) << c.item;
        }
    }
}

// Gives the inputs of several dialogs and follows each into its appendix field. Typed texts have
// to arrive as they were entered, including the comma in 1250,5.
TEST(PruefberichtMessanhang, InputsLiquidsFameShareAndClosingLines)
{
    Report r;
    Forms &f = r.t.forms();
    f.DichtefaktorForm->CheckBox1->setChecked(true);
    f.DichtefaktorForm->CheckBox5->setChecked(true);
    // Cleared explicitly, so the expected false states do not depend on how the dialog starts out.
    for (QCheckBox *box : {f.DichtefaktorForm->CheckBox2, f.DichtefaktorForm->CheckBox3, f.DichtefaktorForm->CheckBox4,
                           f.DichtefaktorForm->CheckBox6, f.DichtefaktorForm->CheckBox7})
        box->setChecked(false);
    // Index 3 has to tick Dichte10_40Mess and leave the boxes of the other four shares unwritten.
    f.DichtefaktorForm->RadioGroup1->setCurrentIndex(3);
    f.RegenabflussForm->LabeledEdit25->setText("1250,5");
    f.RegenabflussForm->RadioGroup2->setCurrentIndex(1);
    f.SchmutzwasserForm->Edit1->setText("2");
    f.SchmutzwasserForm->Edit2->setText("0");
    f.SchmutzwasserForm->Edit3->setText("1");
    // The field numbers do not follow the order on the sheet: Edit7 feeds DruckVersorgungBar,
    // between the outlets of Edit1 to Edit3 and the counts of Edit4 to Edit6.
    f.SchmutzwasserForm->Edit7->setText("4,5");
    f.SchmutzwasserForm->Edit4->setText("1");
    f.SchmutzwasserForm->Edit5->setText("3");
    f.SchmutzwasserForm->Edit6->setText("2");
    // The label is taken over whole, with its leading words, not just the classification at its
    // end.
    f.BemessungLFAForm->JvgLabel9->setText("Einstufung des Schlammanfalls: mittel");
    f.EinstellungenForm->PruferPLZOrtEdit->setText("34117 Kassel");
    f.Form1->DatumEdit->setDate(QDate(2024, 3, 5));
    // Set as edited text and not chosen from the list, so the name on the sheet has to come from
    // what stands in the edit field.
    f.Drucken2->ComboBox2->setEditText("Erika Mustermann");
    r.run();
    const QMap<QString, QString> texts{
        {"NiederschlagMess", "1250,5"},     {"AuslaufDN15Mess", "2"}, {"AuslaufDN20Mess", "0"},
        {"AuslaufDN25Mess", "1"},           {"DruckVersorgungBar", "4,5"}, {"WaschanlageMess", "1"},
        {"SchmutzTatsachlMess", "3"},       {"HochdruckMess", "2"},
        {"SchlammanfallMess", "Einstufung des Schlammanfalls: mittel"},
        {"Ort250", "34117 Kassel"},         {"Datum250", "05.03.2024"}, {"Prüfer250", "Erika Mustermann"},
    };
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        EXPECT_EQ(r.word->texts.value(it.key(), "(nicht geschrieben)"), it.value()) << it.key().toStdString();
    // The liquids are independent check boxes, and each is written with its state, false included.
    // The FAME share and the rain question are single choices, for which only the chosen box is
    // written.
    const QMap<QString, bool> boxes{
        {"DichteOtto", true},       {"DichteDiesel", false},   {"DichteHeizoel", false},
        {"DichteHydraulik", false}, {"DichteMotoroel", true},  {"DichteGetriebe", false},
        {"DichteSchmierstoffe", false}, {"Dichte10_40Mess", true}, {"RegenSchmutzNein", true},
    };
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
        // A missing box would also read as false, so presence is asserted first; otherwise the
        // unticked liquids would prove nothing.
        ASSERT_TRUE(r.word->checks.contains(it.key())) << it.key().toStdString();
        EXPECT_EQ(r.word->checks.value(it.key()), it.value()) << it.key().toStdString();
    }
    // The alternatives that were not chosen must be absent from the written boxes, which is
    // stricter than being false.
    for (const char *box : {"FameKeinMess", "Fame0_5Mess", "Fame5_10Mess", "Dichte40Mess", "RegenSchmutzJa"})
        EXPECT_FALSE(r.word->checks.contains(box)) << box;
}

// Index -1 is a list without a selection. It must not be taken for the first entry or for a no, so
// none of the five share boxes and neither rain box may be written.
TEST(PruefberichtMessanhang, UnansweredListsTickNoBox)
{
    Report r;
    r.t.forms().DichtefaktorForm->RadioGroup1->setCurrentIndex(-1);
    r.t.forms().RegenabflussForm->RadioGroup2->setCurrentIndex(-1);
    r.run();
    for (const char *box : {"FameKeinMess", "Fame0_5Mess", "Fame5_10Mess", "Dichte10_40Mess", "Dichte40Mess",
                            "RegenSchmutzJa", "RegenSchmutzNein"})
        EXPECT_FALSE(r.word->checks.contains(box)) << box;
}

// The appendix written by DocxWord into the one-trap template and read back.
TEST(PruefberichtMessanhang, DocxAppendixReadsBack)
{
    // Most appendix tests look at the recorded calls; this one follows the values into a real
    // document and back, to show that field names and number texts survive the file.
    Report r;
    r.t.system.programs[QStringLiteral(".docx")] = QStringLiteral("Textverarbeitung");
    r.t.useDocxWord();
    r.t.shared().paths.templateFolder = QStringLiteral(RENDAL_PROGRAM_DIR);
    r.t.forms().DichtefaktorForm->RadioGroup1->setCurrentIndex(0);
    SizingValues &s = r.t.shared().sizing;
    s.fd = 1.5;
    // 10 required against 6 installed fails on the size, while 2500 against 2000 holds on the
    // volume. With no FAME chosen that gives MessNSvorhandenNein and MessVvorhandenJa, and one
    // failed part is enough for Messnichtausreichend.
    s.requiredNominalSize = 10;
    s.installedNominalSize = 6;
    s.requiredSludgeVolume = 2000;
    s.installedSludgeVolume = 2500;
    r.run();
    // Stops the test here if no document was opened, since first() needs a non-empty list.
    ASSERT_EQ(r.t.system.opened.size(), 1);
    const word::DocxContents doc = word::readDocxContents(r.t.system.opened.first());
    EXPECT_EQ(doc.texts.value("Messfd"), "1,5");
    EXPECT_EQ(doc.texts.value("SFVorhandenGross"), "2500");
    EXPECT_TRUE(doc.checks.value("MessNSvorhandenNein"));
    EXPECT_TRUE(doc.checks.value("MessVvorhandenJa"));
    EXPECT_TRUE(doc.checks.value("Messnichtausreichend"));
    EXPECT_FALSE(doc.checks.value("Messausreichend"));
    test::expectRestored(r);
}

} // namespace
