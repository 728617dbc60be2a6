// Sections 8 and 9 of the inspection report: joint and separate tank tests,
// the pipe protocols and the tests of the pipes and the sampling shaft.
#include "capture/Dichtheit.h"
#include "report/Berichtsfelder.h"
#include "report/ReportSections.h"
#include "report/ReportTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

using test::Report;
using Fields = QMap<QString, QString>;

// Both class texts are spelled out here instead of being read from the ratings. run() replaces the
// settings texts before the report is made, so a section that took its class from there would
// print "x" or "a" and miss these literals.
const QString Dangerous = QStringLiteral("Gefährlicher Mangel, 6 Monate");
const QString Significant = QStringLiteral("Erheblicher Mangel, 6 Monate");

// Every field of sections 8 and 9 the report wrote: a text as written, a box
// as "1" (ticked) or "0" (cleared).
Fields written(const Report &r)
{
    Fields out;
    // The lookup result is dereferenced directly, so each name the report writes, in whatever
    // section, has to be in the field catalogue. Fields of other sections are dropped here, which
    // lets the tests compare whole maps.
    for (auto it = r.word->texts.cbegin(); it != r.word->texts.cend(); ++it)
        if (findReportField(it.key())->section == ReportSection::Dichtheit)
            out.insert(it.key(), it.value());
    // A box written as false is kept as "0", which differs from a box that was not written at all.
    // The expected maps rely on that difference.
    for (auto it = r.word->checks.cbegin(); it != r.word->checks.cend(); ++it)
        if (findReportField(it.key())->section == ReportSection::Dichtheit)
            out.insert(it.key(), it.value() ? "1" : "0");
    return out;
}

// Renders the fields for a failure message. QMap iterates in key order, so two printouts can be
// compared side by side.
std::string show(const Fields &f)
{
    QStringList parts;
    for (auto it = f.cbegin(); it != f.cend(); ++it)
        parts << it.key() + "=" + it.value();
    return parts.join(", ").toStdString();
}

// A dialog with nothing answered: no list holds an item, no button is checked.
TDichtheitForm &cleared(Report &r)
{
    // Only combo boxes and radio buttons are reset. Line edits, check boxes and dates keep what
    // the form gave them, so a test that expects a certain remark, rule tick or date sets it
    // itself.
    TDichtheitForm &d = *r.t.forms().DichtheitForm;
    for (QComboBox *list : d.findChildren<QComboBox *>())
        list->setCurrentIndex(-1);
    for (QRadioButton *b : d.findChildren<QRadioButton *>()) {
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // lifted for the reset. It is restored afterwards so that a later setChecked(true) clears
        // the siblings again.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    return d;
}

// Makes a fresh report, clears the dialog, lets the caller answer it, runs the report and returns
// only the fields of sections 8 and 9. The answers must come after the clearing, or they would be
// wiped. The returned map is a copy and outlives the Report.
Fields run(const std::function<void(TDichtheitForm &)> &answer)
{
    Report r;
    TDichtheitForm &d = cleared(r);
    answer(d);
    // Changed settings texts leave the fixed class texts of these sections alone.
    r.t.shared().ratings.deadlineTexts = {"a", "b", "c", "d"};
    r.t.shared().ratings.defectClassTexts = {"x", "y", "z"};
    r.run();
    return written(r);
}

// The table that drives the sections and the field catalogue must name the same fields. Both lists
// are sorted, so order does not matter, but a field listed twice in only one of them still fails.
TEST(PruefberichtDichtheit, TableWritesExactlyTheSectionsCatalogueFields)
{
    QStringList catalogue;
    for (const ReportField &f : reportFields())
        if (f.section == ReportSection::Dichtheit)
            catalogue << f.qname();
    QStringList fields = report::fieldsOf(report::tightnessTable());
    // The fixed count catches a field that is dropped from or added to the table and the catalogue
    // together, which the comparison below would let through.
    EXPECT_EQ(fields.size(), 65);
    fields.sort();
    catalogue.sort();
    EXPECT_EQ(fields, catalogue);
}

// The two choices left at -1 are AdvOfficeRadioGroup1, joint or separate, for section 8, and
// AdvOfficeRadioGroup7, protocols present or missing, for section 9. Without them not even the
// remarks are written.
TEST(PruefberichtDichtheit, UnansweredDialogWritesNothingWhateverTheOtherAnswers)
{
    const Fields f = run([](TDichtheitForm &d) {
        // Answers below the two unanswered choices do not reach the report.
        d.AdvOfficeRadioGroup2->setCurrentIndex(0);
        d.AdvOfficeRadioGroup4->setCurrentIndex(1);
        d.AdvOfficeRadioButton2->setChecked(true);
        d.AdvOfficeRadioGroup8->setCurrentIndex(1);
        d.AdvOfficeRadioGroup11->setCurrentIndex(0);
        d.LabeledEdit1->setText("Bemerkung");
    });
    EXPECT_TRUE(f.isEmpty()) << show(f);
}

// The plant index picks Kombi8_1 (0) or Einzelbehalter8_1 (1), and -1 ticks neither. The kind
// index 0 to 4 picks one further box. The two result boxes are written in each case, both "0" when
// no result is checked, and klasse8_1 appears only for "not met".
TEST(PruefberichtDichtheit, JointTestByKindAndResult)
{
    const struct {
        const char *what;
        int plant, kind;
        QRadioButton *TDichtheitForm::*checked;
        Fields expected;
    } cases[] = {
        {"compact, visual check, met", 0, 0, &TDichtheitForm::AdvOfficeRadioButton1,
         {{"gemeinsam8_1", "1"}, {"Kombi8_1", "1"}, {"Sicht8_1", "1"}, {"bestanden8_1", "1"},
          {"nichtbestanden8_1", "0"}, {"bemerkung8_1", "Wasserstand gehalten"}}},
        {"single tanks, rule case, not met", 1, 1, &TDichtheitForm::AdvOfficeRadioButton2,
         {{"gemeinsam8_1", "1"}, {"Einzelbehalter8_1", "1"}, {"Regelfall8_1", "1"}, {"bestanden8_1", "0"},
          {"nichtbestanden8_1", "1"}, {"bemerkung8_1", "Wasserstand gehalten"}, {"klasse8_1", Dangerous}}},
        {"special case", 1, 2, nullptr,
         {{"gemeinsam8_1", "1"}, {"Einzelbehalter8_1", "1"}, {"Sonderfall8_1", "1"}, {"bestanden8_1", "0"},
          {"nichtbestanden8_1", "0"}, {"bemerkung8_1", "Wasserstand gehalten"}}},
        {"special conditions", -1, 3, nullptr,
         {{"gemeinsam8_1", "1"}, {"Besonders8_1", "1"}, {"bestanden8_1", "0"}, {"nichtbestanden8_1", "0"},
          {"bemerkung8_1", "Wasserstand gehalten"}}},
        {"not tested, nothing answered below", 0, 4, nullptr,
         {{"gemeinsam8_1", "1"}, {"Kombi8_1", "1"}, {"Nichtgeprueft8_1", "1"}, {"bestanden8_1", "0"},
          {"nichtbestanden8_1", "0"}, {"bemerkung8_1", "Wasserstand gehalten"}}},
    };
    for (const auto &c : cases) {
        // Capturing by reference is fine because run() calls the answer before it returns, while c
        // is still alive.
        const Fields f = run([&](TDichtheitForm &d) {
            d.AdvOfficeRadioGroup1->setCurrentIndex(0);
            d.AdvOfficeRadioGroup2->setCurrentIndex(c.plant);
            d.AdvOfficeRadioGroup3->setCurrentIndex(c.kind);
            if (c.checked)
                (d.*c.checked)->setChecked(true);
            d.LabeledEdit1->setText("Wasserstand gehalten");
            // The separate test's answers stay out of a joint test.
            d.AdvOfficeRadioGroup4->setCurrentIndex(0);
            d.AdvOfficeRadioButton4->setChecked(true);
            d.LabeledEdit2->setText("getrennt");
        });
        EXPECT_EQ(f, c.expected) << c.what << ": " << show(f);
    }
}

// All three tank rows are written in a separate test, whatever the plant has;
// the not-tested boxes are numbered by tank.
TEST(PruefberichtDichtheit, SeparateTestWritesEveryTank)
{
    const Fields f = run([](TDichtheitForm &d) {
        d.AdvOfficeRadioGroup1->setCurrentIndex(1);
        d.AdvOfficeRadioGroup4->setCurrentIndex(3);
        d.AdvOfficeRadioGroup6->setCurrentIndex(1);
        // The sludge tank is set to "not tested" and still has a result checked: both are expected
        // in the report, since the kind does not suppress the result. AdvOfficeRadioGroup5 stays
        // unanswered, so the II row gets its two result boxes as "0" and no kind box.
        d.AdvOfficeRadioButton3->setChecked(true);
        d.AdvOfficeRadioButton8->setChecked(true);
        // An empty remark is still written, as an entry with empty text, so bemerkung8_2 belongs
        // in the expected map.
        d.LabeledEdit2->setText("");
        // The joint test's answers stay out of a separate test.
        d.AdvOfficeRadioGroup3->setCurrentIndex(1);
        d.AdvOfficeRadioButton2->setChecked(true);
    });
    const Fields expected{
        {"getrennt8_1", "1"},
        {"Nichtgeprueft8_2", "1"}, {"sfbestanden8_2", "1"}, {"sfnichtbestanden8_2", "0"},
        {"IIbestanden8_2", "0"}, {"IInichtbestanden8_2", "0"},
        {"Isonder8_2", "1"}, {"Ibestanden8_2", "0"}, {"Inichtbestanden8_2", "1"}, {"Iklasse8_2", Dangerous},
        {"bemerkung8_2", ""},
    };
    EXPECT_EQ(f, expected) << show(f);
}

// Index 3 means "not tested" in each of the three lists, and the box number follows the tank: 8_2
// for AdvOfficeRadioGroup4, 8_3 for AdvOfficeRadioGroup5, 8_4 for AdvOfficeRadioGroup6.
TEST(PruefberichtDichtheit, SeparateTestKindBoxesByTank)
{
    const struct {
        QComboBox *TDichtheitForm::*list;
        int index;
        const char *box;
    } cases[] = {
        {&TDichtheitForm::AdvOfficeRadioGroup4, 0, "sfregel8_2"},
        {&TDichtheitForm::AdvOfficeRadioGroup4, 2, "sfbesonders8_2"},
        {&TDichtheitForm::AdvOfficeRadioGroup5, 1, "IIsonder8_2"},
        {&TDichtheitForm::AdvOfficeRadioGroup5, 3, "Nichtgeprueft8_3"},
        {&TDichtheitForm::AdvOfficeRadioGroup6, 0, "Iregel8_2"},
        {&TDichtheitForm::AdvOfficeRadioGroup6, 3, "Nichtgeprueft8_4"},
    };
    for (const auto &c : cases) {
        Fields f = run([&](TDichtheitForm &d) {
            d.AdvOfficeRadioGroup1->setCurrentIndex(1);
            (d.*c.list)->setCurrentIndex(c.index);
        });
        // Only ticked boxes are compared, because the result boxes of all three tanks are also
        // written, as "0", along with the remark.
        QStringList ticked;
        for (auto it = f.cbegin(); it != f.cend(); ++it)
            if (it.value() == "1")
                ticked << it.key();
        QStringList expected{"getrennt8_1", c.box};
        // The ticked names come out in key order, where capitals precede small letters:
        // "Nichtgeprueft8_3" stands before "getrennt8_1". Sorting gives the expected list the same
        // order.
        expected.sort();
        EXPECT_EQ(ticked, expected) << c.box;
    }
}

// 9.1 by protocols and timeliness; the pipe rows only with protocols present.
TEST(PruefberichtDichtheit, ProtocolsDecideClassAndPipeRows)
{
    // Missing protocols or a missed deadline each give the class: {0, 1} and {1, 0} both print it,
    // {0, 0} does not. With timeliness open, {0, -1} writes neither deadline box and no class.
    // With protocols open, {-1, 1} writes nothing, not even the remark.
    const struct {
        int protocols, inTime;
        Fields expected;
    } cases[] = {
        {0, 0, {{"liegenvor9_1", "1"}, {"fristja9_1", "1"}, {"bemerkung9_1", "Protokolle 2021"},
                {"nichtgepruft9_2", "1"}}},
        {0, 1, {{"liegenvor9_1", "1"}, {"klasse9_1", Significant}, {"fristnein9_1", "1"},
                {"bemerkung9_1", "Protokolle 2021"}, {"nichtgepruft9_2", "1"}}},
        {0, -1, {{"liegenvor9_1", "1"}, {"bemerkung9_1", "Protokolle 2021"}, {"nichtgepruft9_2", "1"}}},
        {1, 0, {{"fehlen9_1", "1"}, {"klasse9_1", Significant}, {"fristja9_1", "1"}, {"bemerkung9_1", "Protokolle 2021"}}},
        {1, 1, {{"fehlen9_1", "1"}, {"klasse9_1", Significant}, {"fristnein9_1", "1"}, {"bemerkung9_1", "Protokolle 2021"}}},
        {-1, 1, {}},
    };
    for (const auto &c : cases) {
        const Fields f = run([&](TDichtheitForm &d) {
            d.AdvOfficeRadioGroup7->setCurrentIndex(c.protocols);
            d.AdvOfficeRadioGroup8->setCurrentIndex(c.inTime);
            d.LabeledEdit3->setText("Protokolle 2021");
            // Supply pipes not tested: only their box; the other rows unanswered.
            d.AdvOfficeRadioGroup11->setCurrentIndex(1);
            // This result and the remark below belong to the supply pipes, which are not tested,
            // so neither may show up: nichtgepruft9_2 is the row's only field.
            d.AdvOfficeRadioButton10->setChecked(true);
            d.LabeledEdit4->setText("nicht zugänglich");
        });
        EXPECT_EQ(f, c.expected) << c.protocols << " " << c.inTime << ": " << show(f);
    }
}

// Covers the three rows of section 9 in one run: supply pipes tested and passed, the second row
// tested and failed, the third not tested. The failed row writes no class field.
TEST(PruefberichtDichtheit, TestedPipesAndShaftWriteResultDateRulesAndComment)
{
    const Fields f = run([](TDichtheitForm &d) {
        d.AdvOfficeRadioGroup7->setCurrentIndex(0);
        d.AdvOfficeRadioGroup8->setCurrentIndex(0);
        d.LabeledEdit3->setText("");
        d.AdvOfficeRadioGroup11->setCurrentIndex(0);
        d.AdvOfficeRadioButton9->setChecked(true);
        // Dates are printed as day.month.year with leading zeros, so 5 March 2024 becomes
        // "05.03.2024".
        d.DateTimePicker1->setDate(QDate(2024, 3, 5));
        d.AdvOfficeCheckBox1->setChecked(true);
        // Rule boxes of a tested row are mirrored: an unticked one is written as "0", as
        // prufung198630_9_2 shows.
        d.AdvOfficeCheckBox6->setChecked(false);
        d.LabeledEdit4->setText("Zulauf dicht");
        d.AdvOfficeRadioGroup9->setCurrentIndex(0);
        d.AdvOfficeRadioButton14->setChecked(true);
        d.DateTimePicker2->setDate(QDate(2023, 11, 28));
        d.AdvOfficeCheckBox2->setChecked(false);
        d.AdvOfficeCheckBox3->setChecked(true);
        d.LabeledEdit5->setText("");
        // Index 1 marks this row as not tested. The result, date, rule tick and remark set below
        // are there to show that they are held back, leaving nichtgepruft9_4 alone.
        d.AdvOfficeRadioGroup10->setCurrentIndex(1);
        d.AdvOfficeRadioButton11->setChecked(true);
        d.DateTimePicker3->setDate(QDate(2022, 1, 1));
        d.AdvOfficeCheckBox4->setChecked(true);
        d.LabeledEdit6->setText("Schacht");
    });
    const Fields expected{
        {"liegenvor9_1", "1"}, {"fristja9_1", "1"}, {"bemerkung9_1", ""},
        {"gepruft9_2", "1"}, {"bestanden9_2", "1"}, {"nichtbestanden9_2", "0"}, {"datum9_2", "05.03.2024"},
        {"en16109_2", "1"}, {"prufung198630_9_2", "0"}, {"bemerkung9_2", "Zulauf dicht"},
        {"gepruft9_3", "1"}, {"bestanden9_3", "0"}, {"nichtbestanden9_3", "1"}, {"datum9_3", "28.11.2023"},
        {"en16109_3", "0"}, {"m1439_3", "1"}, {"bemerkung9_3", ""},
        {"nichtgepruft9_4", "1"},
    };
    EXPECT_EQ(f, expected) << show(f);
}

} // namespace
