// Report sections 4 (sizing) and 5, 6 (maintenance and disposal): verdict
// boxes against the sizing values, unanswered questions, the monthly-emptying
// exemption, and class and deadline texts by answer.
#include "calc/BaulicheMassnahmen.h"
#include "calc/BemessungLFANeu.h"
#include "calc/Dichtefaktor.h"
#include "capture/Abscheideranlage.h"
#include "calc/SchlammVolumen.h"
#include "capture/Wartung.h"
#include "report/Berichtsfelder.h"
#include "report/ReportSections.h"
#include "report/ReportTestSupport.h"
#include "state/SizingValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

using test::Report;

// The boxes of a section the run ticked, in catalogue order.
QStringList tickedIn(const Report &r, ReportSection section)
{
    QStringList out;
    // A box the run never wrote reads as false here, just like one it wrote unticked. Tests that
    // must tell the two apart ask `checks.contains` instead. Expected lists have to follow the
    // order of `reportFields()`, not the order in which the run writes.
    for (const ReportField &f : reportFields())
        if (f.section == section && r.word->checks.value(f.qname()))
            out << f.qname();
    return out;
}

// The class and deadline fields of a section the run wrote, as "field=text".
QStringList ratingsIn(const Report &r, ReportSection section)
{
    QStringList out;
    for (const ReportField &f : reportFields()) {
        // The `contains` test keeps a field that was written with an empty text, which would show
        // up as "Klasse4=". A stray empty write therefore fails the comparison rather than passing
        // as no rating.
        const QString name = f.qname();
        if (f.section == section && (name.startsWith("Klasse") || name.startsWith("Frist")) && r.word->texts.contains(name))
            out << name + "=" + r.word->texts.value(name);
    }
    return out;
}

// The nominal-size tests by FAME share; a size of 0 was never computed and
// leaves its verdict and the class pair it would combine into empty.
TEST(PruefberichtBemessung, NominalSizeVerdictByFameShareAndComputedSizes)
{
    // `fame` is the index of the radio group: 0 is no FAME, -1 no choice, above 0 a share. Without
    // FAME the required size alone decides the NS4 pair. With FAME, `withoutFame` decides NS4 and
    // `required` decides NSFame4: 5.5 and 8 against 6 installed give NS4OK and NSFame4NichtOK.
    const struct {
        const char *what;
        int fame;
        double withoutFame, required, installed;
        QStringList ticked;
        bool plainMeasures, fameMeasures;
    } cases[] = {
        {"no FAME, equal sizes", 0, 0, 6, 6, {"NS4OK"}, false, false},
        {"no FAME, too small", 0, 0, 6, 5, {"NS4NichtOK"}, true, false},
        {"FAME, only the standard size too small", 2, 5.5, 8, 6, {"NS4OK", "NSFame4NichtOK"}, false, true},
        {"FAME, both too small", 3, 7, 8, 6, {"NS4NichtOK", "NSFame4NichtOK"}, true, true},
        {"FAME, both sufficient", 1, 5.5, 6, 6, {"NS4OK", "NSFame4OK"}, false, false},
        {"FAME share unchosen", -1, 7, 8, 6, {}, false, false},
        {"nothing sized, no FAME", 0, 0, 0, 0, {}, false, false},
        {"nothing sized, FAME", 4, 0, 0, 0, {}, false, false},
        {"FAME, size without FAME never computed", 2, 0, 8, 6, {"NSFame4NichtOK"}, false, true},
        {"FAME, size without FAME never computed, sufficient", 2, 0, 6, 6, {"NSFame4OK"}, false, false},
    };
    // The order matters: `plain` followed by `fame` must line up with CheckBox1 to CheckBox8,
    // because `mirrored` below is read by position. The strings are lookup keys, so the differing
    // spellings ("Massnahme", "Maßnahme") must stay as the report writes them.
    const QStringList plain{"BaulichMassnahme4", "Zulauf4", "Abkopplung4", "Überdachung4"};
    const QStringList fame{"BaulichMaßnahmeFame4", "ZulaufFame4", "AbkopplungFame4", "ÜberdachungFame4"};
    for (const auto &c : cases) {
        // A fresh report for each case, so that no box or text recorded for one case can satisfy
        // the next.
        Report r;
        r.t.forms().DichtefaktorForm->RadioGroup1->setCurrentIndex(c.fame);
        SizingValues &s = r.t.shared().sizing;
        // The sizes go straight into the shared values, so the case tests the verdict on given
        // numbers and not the calculation that normally yields them.
        s.nominalSizeWithoutFame = c.withoutFame;
        s.requiredNominalSize = c.required;
        s.installedNominalSize = c.installed;
        // Mixed measure states: a cleared box clears the template's box.
        auto &m = *r.t.forms().BaulicheMaßnahmenForm;
        // All eight are cleared first, so the pattern does not depend on how the dialog starts.
        for (QCheckBox *box : {m.CheckBox1, m.CheckBox2, m.CheckBox3, m.CheckBox4, m.CheckBox5, m.CheckBox6, m.CheckBox7, m.CheckBox8})
            box->setChecked(false);
        m.CheckBox1->setChecked(true);
        m.CheckBox4->setChecked(true);
        m.CheckBox6->setChecked(true);
        r.run();
        // Collects the boxes that were written, ticked or not. A verdict must therefore leave its
        // counterpart untouched: writing NS4NichtOK as unticked beside NS4OK would fail here.
        QStringList verdicts;
        for (const char *box : {"NS4OK", "NS4NichtOK", "NSFame4OK", "NSFame4NichtOK"})
            if (r.word->checks.contains(box))
                verdicts << box;
        EXPECT_EQ(verdicts, c.ticked) << c.what;
        // The four measures of a group are written exactly when that group's own size is too
        // small. With 5.5 and 8 required against 6, only the FAME group appears.
        for (const QString &box : plain)
            EXPECT_EQ(r.word->checks.contains(box), c.plainMeasures) << c.what << " " << box.toStdString();
        for (const QString &box : fame)
            EXPECT_EQ(r.word->checks.contains(box), c.fameMeasures) << c.what << " " << box.toStdString();
        // Written boxes mirror the dialog: CheckBox1 and 4 ticked, CheckBox6 of the FAME group.
        const QList<bool> mirrored{true, false, false, true, false, true, false, false};
        const QStringList measures = plain + fame;
        // Whether a box may be written was settled above; this loop only compares the values of
        // those that were. Index 5, for example, is ZulaufFame4 and takes its tick from CheckBox6.
        for (int i = 0; i < measures.size(); ++i)
            if (r.word->checks.contains(measures[i])) {
                EXPECT_EQ(r.word->checks.value(measures[i]), mirrored[i]) << c.what << " " << measures[i].toStdString();
            }
        // Both size verdicts share one class and deadline pair, so one failing size is enough. The
        // fallback "-" marks a field never written, which an empty default could not tell from a
        // field written empty.
        const bool defect = c.plainMeasures || c.fameMeasures;
        EXPECT_EQ(r.word->texts.value("Klasse4", "-"), defect ? "erheblicher Mangel" : "-") << c.what;
        EXPECT_EQ(r.word->texts.value("Frist4", "-"), defect ? "6 Monate" : "-") << c.what;
    }
}

// The volume verdict and the missing sludge trap are independent findings that share one class
// pair. Either alone makes a defect, and a sufficient volume does not cancel a missing trap.
TEST(PruefberichtBemessung, SludgeTrapVolumeAndMissingSludgeTrap)
{
    // Class index 3 means there is no sludge trap. With 600 required, 800 installed and index 3,
    // the volume passes, yet KeinSchlammfang4 is ticked and the pair is written. An unchosen class
    // (-1) still lets the volume be judged, unlike an unchosen FAME share, which suppresses the
    // size verdicts.
    const struct {
        const char *what;
        double required, installed;
        int sludgeClass;
        QStringList ticked;
        bool defect;
    } cases[] = {
        {"equal volumes", 600, 600, 1, {"SFInhaltOK"}, false},
        {"too small", 1200, 600, 2, {"SFInhaltnichtOK"}, true},
        {"no sludge trap, volume sufficient", 600, 800, 3, {"SFInhaltOK", "KeinSchlammfang4"}, true},
        {"nothing sized", 0, 0, 0, {}, false},
        {"nothing sized, no sludge trap", 0, 0, 3, {"KeinSchlammfang4"}, true},
        {"sludge class unchosen", 600, 600, -1, {"SFInhaltOK"}, false},
    };
    for (const auto &c : cases) {
        Report r;
        r.t.shared().sizing.requiredSludgeVolume = c.required;
        r.t.shared().sizing.installedSludgeVolume = c.installed;
        r.t.forms().SchlammVolumenForm->ComboBox1->setCurrentIndex(c.sludgeClass);
        r.run();
        QStringList ticked;
        for (const char *box : {"SFInhaltOK", "SFInhaltnichtOK", "KeinSchlammfang4"})
            if (r.word->checks.contains(box))
                ticked << box;
        EXPECT_EQ(ticked, c.ticked) << c.what;
        EXPECT_EQ(r.word->texts.value("Klasse4SF", "-"), c.defect ? "erheblicher Mangel" : "-") << c.what;
        EXPECT_EQ(r.word->texts.value("Frist4SF", "-"), c.defect ? "6 Monate" : "-") << c.what;
    }
}

// No rule sizes an S-ESP plant: sizes left from an arrangement chosen before
// judge nothing, in section 4 and in the measurement appendix; the questions
// on the wastewater still reach the report.
TEST(PruefberichtBemessung, EmulsionSplittingTicksNoSizeVerdict)
{
    // Arrangement 3 is the S-ESP plant; 1 is the control run with the same numbers. Without the
    // control, the empty lists expected for 3 would also pass if the sizes never reached the
    // report.
    for (int arrangement : {1, 3}) {
        Report r;
        r.t.forms().AbscheideranlageForm->AnordnungCombo->setCurrentIndex(arrangement);
        r.t.forms().DichtefaktorForm->RadioGroup1->setCurrentIndex(2);
        // This answer ticks Geeignet4, the one sizing box that must survive for arrangement 3.
        r.t.forms().BemessungLFAForm->RadioGroup1->setCurrentIndex(0);
        SizingValues &s = r.t.shared().sizing;
        // Every installed value falls short: 3 against 8 and 7, and 650 against 2500. Any size
        // verdict that slips through for arrangement 3 would thus also bring a class with it.
        s.requiredNominalSize = 8;
        s.nominalSizeWithoutFame = 7;
        s.installedNominalSize = 3;
        s.requiredSludgeVolume = 2500;
        s.installedSludgeVolume = 650;
        r.run();
        const QStringList sizing = tickedIn(r, ReportSection::Bemessung);
        // Keeps only the names beginning with MessNS, MessV, Messausr or Messnicht, so other ticks
        // in the measurement appendix do not disturb the comparison.
        const QStringList appendix = tickedIn(r, ReportSection::Messanhang).filter(QRegularExpression("^Mess(NS|V|ausr|nicht)"));
        if (arrangement == 3) {
            EXPECT_EQ(sizing, QStringList{"Geeignet4"});
            EXPECT_EQ(appendix, QStringList{});
            EXPECT_FALSE(r.word->texts.contains("Klasse4") || r.word->texts.contains("Klasse4SF"));
        } else {
            EXPECT_TRUE(sizing.contains("NS4NichtOK") && sizing.contains("SFInhaltnichtOK")) << sizing.join(' ').toStdString();
            EXPECT_FALSE(appendix.isEmpty());
        }
    }
}

// Suitability and wrong discharges by answer; an unanswered question ticks
// neither box and carries no class.
TEST(PruefberichtBemessung, SuitabilityAndWrongDischargesByAnswer)
{
    // Index 0 is yes and 1 is no in both groups, but the good answer differs: yes for suitability,
    // no for wrong discharges. So {0, 1} carries no class, while {1, 0} rates both points. The two
    // mixed rows show that an open question does not hold back the other's rating.
    const struct {
        int suitable, wrong;
        QStringList ticked, ratings;
    } cases[] = {
        {0, 1, {"Geeignet4", "Fehleinleitung4nein"}, {}},
        {1, 0, {"nichtgeeignet4", "Fehleinleitung4Ja"},
         {"Klasse4Geeignet=gefährlicher Mangel", "Frist4Geeignet=3 Monate", "Klasse4Fehl=erheblicher Mangel",
          "Frist4Fehl=3 Monate"}},
        {-1, -1, {}, {}},
        {-1, 0, {"Fehleinleitung4Ja"}, {"Klasse4Fehl=erheblicher Mangel", "Frist4Fehl=3 Monate"}},
        {1, -1, {"nichtgeeignet4"}, {"Klasse4Geeignet=gefährlicher Mangel", "Frist4Geeignet=3 Monate"}},
    };
    for (const auto &c : cases) {
        Report r;
        r.t.forms().BemessungLFAForm->RadioGroup1->setCurrentIndex(c.suitable);
        r.t.forms().BemessungLFAForm->RadioGroup2->setCurrentIndex(c.wrong);
        // An unchosen FAME share yields no nominal-size verdict, and sludge class 0 is not the
        // missing trap. That leaves only the two questions in the section, so the lists can be
        // compared whole.
        r.t.forms().DichtefaktorForm->RadioGroup1->setCurrentIndex(-1);
        r.t.forms().SchlammVolumenForm->ComboBox1->setCurrentIndex(0);
        r.run();
        EXPECT_EQ(tickedIn(r, ReportSection::Bemessung), c.ticked) << c.suitable << c.wrong;
        EXPECT_EQ(ratingsIn(r, ReportSection::Bemessung), c.ratings) << c.suitable << c.wrong;
    }
}

// A deadline is written only together with a defect, so this test has to bring about both defects
// of the section before it can look at the changed text.
TEST(PruefberichtBemessung, CommentAndChangedDeadlineTextAppearUnchanged)
{
    for (const QString &comment : {QStringLiteral("Zulauf über Rinne"), QString()}) {
        Report r;
        // Entry 2, counted from zero, supplies both Frist4 and Frist4SF, which read "6 Monate" in
        // the tests above. Changing it once must therefore show in both fields.
        r.t.shared().ratings.deadlineTexts[2] = QStringLiteral("bis zur nächsten Wartung");
        // Both checks must fail for the two deadlines to appear: 6 installed against 10 required,
        // and 1000 against 2000.
        r.t.shared().sizing.requiredNominalSize = 10;
        r.t.shared().sizing.installedNominalSize = 6;
        r.t.shared().sizing.requiredSludgeVolume = 2000;
        r.t.shared().sizing.installedSludgeVolume = 1000;
        r.t.forms().BemessungLFAForm->BemerkungenEdit1->setText(comment);
        r.run();
        EXPECT_EQ(r.word->texts.value("Frist4"), "bis zur nächsten Wartung");
        EXPECT_EQ(r.word->texts.value("Frist4SF"), "bis zur nächsten Wartung");
        // For the empty comment, a field never written would also compare equal, since a missing
        // key yields an empty string. The presence check proves that the field was really written.
        ASSERT_TRUE(r.word->texts.contains("Bemerkung4"));
        EXPECT_EQ(r.word->texts.value("Bemerkung4"), comment);
    }
}

// Sections 5 and 6 by answers: every ticked box and every class and deadline
// text of the two sections.
TEST(PruefberichtBemessung, MaintenanceAndDisposalByAnswers)
{
    using Set = std::function<void(TWartungform &)>;
    // Returns a setter that captures the indexes by value, so it stays valid after this call.
    // Index 0 is yes and 1 no; 2 is faulty or incomplete, or np6_2 for `quantity`. For `proof`, 0
    // is single and 1 collective disposal. -1 leaves a question open.
    const auto answers = [](int self, int selfDoc, int maint, int maintDoc, int proof, int notes, int quantity) {
        return [=](TWartungform &w) {
            w.WartungRadioGroup->setCurrentIndex(self);
            w.RadioGroup1->setCurrentIndex(selfDoc);
            w.RadioGroup2->setCurrentIndex(maint);
            w.RadioGroup3->setCurrentIndex(maintDoc);
            w.EntsorgungRadioGroup->setCurrentIndex(proof);
            w.EntsorgungsnachweisRadioGroup->setCurrentIndex(notes);
            w.EntsorgungsTurnusRadioGroup->setCurrentIndex(quantity);
        };
    };
    // The severity in 6.1 depends on the answer: missing papers (1) are "erheblicher Mangel",
    // incomplete ones (2) "geringfügiger Mangel", both with one month. The first case shows what
    // the dialog's starting state ticks by itself: both competence proofs and single disposal.
    const struct {
        const char *what;
        Set set;
        QStringList ticked, ratings;
    } cases[] = {
        {"dialog never touched: unanswered questions tick no box", [](TWartungform &) {},
         {"Sachkunde5_2", "Sachkunde5_4", "EinzelEntsorgung"}, {}},
        {"everything yes, collective disposal", answers(0, 0, 0, 0, 1, 0, 0),
         {"EigenkontrolleJa", "Ja5_2", "Sachkunde5_2", "Ja5_3", "Ja5_4", "Sachkunde5_4", "SammelEntsorgung", "Ja6_1", "Ja6_2"},
         {}},
        {"single disposal leaves the quantity unanswered", answers(0, 0, 0, 0, 0, 0, -1),
         {"EigenkontrolleJa", "Ja5_2", "Sachkunde5_2", "Ja5_3", "Ja5_4", "Sachkunde5_4", "EinzelEntsorgung", "Ja6_1"}, {}},
        {"self-monitoring no, monthly emptying no", answers(1, 1, 0, 0, 0, 0, -1),
         {"EigenkontrolleNein", "Nein5_2", "Sachkunde5_2", "Ja5_3", "Ja5_4", "Sachkunde5_4", "EinzelEntsorgung", "Ja6_1"},
         {"Klasse5_1=geringfügiger Mangel", "Frist5_1=3 Monate", "Klasse5_2=geringfügiger Mangel", "Frist5_2=3 Monate"}},
        {"maintenance no, documentation faulty, papers missing", answers(0, 2, 1, 2, 1, 1, 2),
         {"EigenkontrolleJa", "Fehler5_2", "Sachkunde5_2", "Nein5_3", "Fehler5_4", "Sachkunde5_4", "SammelEntsorgung",
          "Nein6_1", "np6_2"},
         {"Klasse5_2=geringfügiger Mangel", "Frist5_2=3 Monate", "Klasse5_3=geringfügiger Mangel", "Frist5_3=3 Monate",
          "Klasse5_4=geringfügiger Mangel", "Frist5_4=3 Monate", "Klasse6_1=erheblicher Mangel", "Frist6_1=1 Monat",
          "Klasse6_2=geringfügiger Mangel", "Frist6_2=1 Monat"}},
        {"papers incomplete, quantity exceeded, proof unanswered", answers(0, 0, 0, 1, -1, 2, 1),
         {"EigenkontrolleJa", "Ja5_2", "Sachkunde5_2", "Ja5_3", "Nein5_4", "Sachkunde5_4", "Fehler6_1", "Nein6_2"},
         {"Klasse5_4=geringfügiger Mangel", "Frist5_4=3 Monate", "Klasse6_1=geringfügiger Mangel", "Frist6_1=1 Monat",
          "Klasse6_2=geringfügiger Mangel", "Frist6_2=1 Monat"}},
        {"documentation yes, competence proofs missing",
         [&](TWartungform &w) {
             // CheckBox1 stands behind Sachkunde5_2 and CheckBox2 behind Sachkunde5_4. Clearing
             // them rates 5.2 and 5.4 although the documentation itself was answered yes, so each
             // of these points has two separate causes for a defect.
             answers(0, 0, 0, 0, 0, 0, -1)(w);
             w.CheckBox1->setChecked(false);
             w.CheckBox2->setChecked(false);
         },
         {"EigenkontrolleJa", "Ja5_2", "Ja5_3", "Ja5_4", "EinzelEntsorgung", "Ja6_1"},
         {"Klasse5_2=geringfügiger Mangel", "Frist5_2=3 Monate", "Klasse5_4=geringfügiger Mangel", "Frist5_4=3 Monate"}},
    };
    for (const auto &c : cases) {
        Report r;
        c.set(*r.t.forms().Wartungform);
        r.run();
        EXPECT_EQ(tickedIn(r, ReportSection::WartungEntsorgung), c.ticked) << c.what;
        EXPECT_EQ(ratingsIn(r, ReportSection::WartungEntsorgung), c.ratings) << c.what;
    }
}

// "monatl. Entleerung" "Ja" rates self-monitoring and its documentation as no
// defect: their boxes stay ticked as answered, yet without class; a missing
// competence proof still rates point 5.2.
TEST(PruefberichtBemessung, MonthlyEmptyingExemptsSelfMonitoringPoints)
{
    // `monthly` 0 is "Ja" and exempts, 1 does not. With {0, 1, false}, Nein5_2 alone would rate
    // nothing, but the missing proof still writes the 5_2 pair. With {1, 0, true}, the
    // documentation is fine and only the missing self-monitoring is rated, as 5_1.
    const struct {
        int monthly, documentation;
        bool proof;
        QStringList ticked, ratings;
    } cases[] = {
        {0, 1, true, {"EigenkontrolleNein", "Nein5_2", "Sachkunde5_2"}, {}},
        {0, 2, true, {"EigenkontrolleNein", "Fehler5_2", "Sachkunde5_2"}, {}},
        {0, 1, false, {"EigenkontrolleNein", "Nein5_2"}, {"Klasse5_2=geringfügiger Mangel", "Frist5_2=3 Monate"}},
        {1, 0, true, {"EigenkontrolleNein", "Ja5_2", "Sachkunde5_2"}, {"Klasse5_1=geringfügiger Mangel", "Frist5_1=3 Monate"}},
    };
    for (const auto &c : cases) {
        Report r;
        TWartungform &w = *r.t.forms().Wartungform;
        // Index 1 answers self-monitoring with no, the only answer under which the monthly list
        // counts.
        w.WartungRadioGroup->setCurrentIndex(1);
        w.sComboBox1->setCurrentIndex(c.monthly);
        w.RadioGroup1->setCurrentIndex(c.documentation);
        w.CheckBox1->setChecked(c.proof);
        r.run();
        QStringList ticked = tickedIn(r, ReportSection::WartungEntsorgung);
        // These two are ticked from the dialog's starting state and have no part in the exemption,
        // so they are dropped to keep the expected lists short.
        ticked.removeAll("Sachkunde5_4");
        ticked.removeAll("EinzelEntsorgung");
        EXPECT_EQ(ticked, c.ticked) << c.monthly << c.documentation << c.proof;
        EXPECT_EQ(ratingsIn(r, ReportSection::WartungEntsorgung), c.ratings) << c.monthly << c.documentation << c.proof;
    }
    // Under self-monitoring "Ja" a leftover "Ja" of the hidden list exempts nothing.
    Report r;
    // Faulty documentation (index 2) is what gets rated here. Had the leftover "Ja" still counted,
    // Klasse5_2 would be missing, as in the second case above.
    TWartungform &w = *r.t.forms().Wartungform;
    w.WartungRadioGroup->setCurrentIndex(0);
    w.sComboBox1->setCurrentIndex(0);
    w.RadioGroup1->setCurrentIndex(2);
    r.run();
    EXPECT_EQ(r.word->texts.value("Klasse5_2"), "geringfügiger Mangel");
}

// Free text must arrive word for word, and an emptied comment must still be written as an empty
// field.
TEST(PruefberichtBemessung, TypedIntervalAndCommentsReachTheReport)
{
    Report r;
    TWartungform &w = *r.t.forms().Wartungform;
    // Sets the edit line directly instead of choosing an entry, so the report has to read the
    // current text and not the list index.
    w.ComboBox1->setEditText(QStringLiteral("alle 9 Monate"));
    w.BemerkungLabel->setText(QStringLiteral("Wartungsvertrag liegt vor"));
    w.LabeledEdit1->setText(QString());
    r.run();
    EXPECT_EQ(r.word->texts.value("Intervall5_3"), "alle 9 Monate");
    EXPECT_EQ(r.word->texts.value("Bemerkung5"), "Wartungsvertrag liegt vor");
    // As with Bemerkung4, an empty result alone would not show that the field was written, so its
    // presence is required first.
    ASSERT_TRUE(r.word->texts.contains("Bemerkung6"));
    EXPECT_EQ(r.word->texts.value("Bemerkung6"), "");
}

} // namespace
