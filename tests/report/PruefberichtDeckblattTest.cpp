// The cover's continuation, enclosures, deadline proposal and verdict.
#include "app/Hauptfenster.h"
#include "capture/Zustand.h"
#include "report/Druck2.h"
#include "report/ReportTestSupport.h"
#include "state/Ratings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>

using namespace rendal;

namespace {

using test::Report;

// The proposal is written when it names a deadline, chosen or typed; "keine
// Mängel" and an empty box keep the template's text, whatever the recorded
// deadlines say.
TEST(PruefberichtDeckblatt, DeadlineProposalOnlyWhenItNamesADeadline)
{
    const struct {
        int index;
        const char *typed; // nullptr: the chosen item stands
        const char *written; // nullptr: field left as the template has it
    } cases[] = {
        {-1, nullptr, nullptr},
        {TDrucken2::KeineMaengel, nullptr, nullptr},
        {TDrucken2::Sofort, nullptr, "sofort"},
        {TDrucken2::FuenfJahre, nullptr, "max. 5 Jahre"},
        {-1, "bis 30.06.", "bis 30.06."},
        {-1, "2 Wochen", "2 Wochen"},
        {-1, "keine Mängel", nullptr},
        {-1, "   ", nullptr},
    };
    for (const auto &c : cases) {
        Report r;
        // A recorded defect with a deadline never fills the proposal by itself.
        r.t.shared().ratings.maintenance[0] = {2, 1, 1};
        QComboBox *proposal = r.t.forms().Drucken2->BefristungComboBox;
        proposal->setCurrentIndex(c.index);
        if (c.typed)
            proposal->setEditText(QString::fromUtf8(c.typed));
        r.run();
        const std::string what = std::to_string(c.index) + " " + (c.typed ? c.typed : "");
        EXPECT_EQ(r.word->texts.contains("BefristungVorschlag"), c.written != nullptr) << what;
        if (c.written) {
            EXPECT_EQ(r.word->texts.value("BefristungVorschlag"), QString::fromUtf8(c.written)) << what;
        }
    }
}

// Closing down ticks the authority contact too; the plant's photo
// documentation is mirrored (set false when unchecked); every other box is a
// tick that an unchecked option leaves alone.
TEST(PruefberichtDeckblatt, ContinuationAndEnclosureBoxes)
{
    const QStringList ticks = {"BehördenKontakt", "Bedenken", "Stilllegen", "Plan", "BemessungBericht",
                               "Protokolle", "Fotos", "Fachkunde", "Kallibrierung"};
    for (const bool on : {false, true}) {
        Report r;
        TDrucken2 &options = *r.t.forms().Drucken2;
        for (QCheckBox *box : {options.BedenkenCheckBox, options.StillegenCheckBox, options.PlanCheckBox,
                               options.FotoCheckBox, options.BemessungCheckBox, options.FotoAnlageCheckBox,
                               options.ProtokolleCheckbox, options.FachkundeCheckBox, options.KalibrierCheckBox})
            box->setChecked(on);
        r.run();
        const auto &k = r.word->checks;
        for (const QString &box : ticks) {
            EXPECT_EQ(k.contains(box), on) << box.toStdString() << on;
            EXPECT_TRUE(!k.contains(box) || k.value(box)) << box.toStdString();
        }
        ASSERT_TRUE(k.contains("FotoDokuAnlage"));
        EXPECT_EQ(k.value("FotoDokuAnlage"), on);
    }
    Report r;
    r.t.forms().Drucken2->StillegenCheckBox->setChecked(true);
    r.t.forms().Drucken2->BedenkenCheckBox->setChecked(false);
    r.run();
    EXPECT_TRUE(r.word->checks.value("BehördenKontakt"));
    EXPECT_TRUE(r.word->checks.value("Stilllegen"));
    EXPECT_FALSE(r.word->checks.contains("Bedenken"));
}

// The sampling facility's condition counts on the cover as section 7.5
// prints it: its class texts give the verdict and the proposal's step, and
// extra findings behind a first list at "Mängelfrei", which the page does not
// show, give nothing. The proposal takes the highest step of the whole
// report, the sampling facility's among the rest.
TEST(PruefberichtDeckblatt, TheVerdictCountsTheSamplingFacilityAsItsSectionPrintsIt)
{
    const struct {
        const char *what;
        int first, extra2, extra3;  // the hub's three lists; -1: nothing chosen
        int otherStep;              // a maintenance defect's deadline step beside it; 0: none
        const char *class1, *class2; // KlasseEinbau17_5 and 27_5 as printed; nullptr: not written
        bool withDefects;
        const char *proposed;        // nullptr: no deadline proposed ("keine Mängel")
    } cases[] = {
        {"Mängelfrei", 0, -1, -1, 0, nullptr, nullptr, false, nullptr},
        {"fehlt", 1, -1, -1, 0, "EM, 6 Monate", nullptr, true, "6 Monate"},
        {"defekt", 2, -1, -1, 0, "GFM, 1 Monat", nullptr, true, "1 Monat"},
        {"defekt, dazu fehlt", 2, 0, -1, 0, "GFM, 1 Monat", "EM, 6 Monate", true, "6 Monate"},
        {"fehlt, dazu Freier Text", 1, 2, -1, 0, "EM, 6 Monate", "EM", true, "6 Monate"},
        {"defekt, dazu eigener Befund", 2, -1, 3, 0, "GFM, 1 Monat", nullptr, true, "1 Monat"},
        {"Mängelfrei, dahinter fehlt", 0, 0, 1, 0, nullptr, nullptr, false, nullptr},
        {"nichts gewählt, dahinter Freier Text", -1, 2, -1, 0, nullptr, "EM", true, nullptr},
        {"defekt neben 3 Monate", 2, -1, -1, 2, "GFM, 1 Monat", nullptr, true, "3 Monate"},
        {"fehlt neben 3 Monate", 1, -1, -1, 2, "EM, 6 Monate", nullptr, true, "6 Monate"},
        {"fehlt neben max. 5 Jahre", 1, -1, -1, 4, "EM, 6 Monate", nullptr, true, "max. 5 Jahre"},
    };
    for (const auto &c : cases) {
        Report r;
        Forms &f = r.t.forms();
        TZustandForm &hub = *f.ZustandForm;
        hub.sfeinbauedit3->addItem(QStringLiteral("Schacht überbaut"));  // an own finding behind "Freier Text"
        hub.sfeinbauedit1->setCurrentIndex(c.first);
        hub.sfeinbauedit2->setCurrentIndex(c.extra2);
        hub.sfeinbauedit3->setCurrentIndex(c.extra3);
        if (c.otherStep)
            r.t.shared().ratings.maintenance[2] = {1, c.otherStep, 0};
        f.Form1->Drucken1Click();
        r.run();
        const auto &texts = r.word->texts;
        const auto &checks = r.word->checks;
        // What the page prints.
        EXPECT_EQ(checks.value("EinbaumitMängel7_5"), c.first != 0) << c.what;
        EXPECT_EQ(texts.contains("KlasseEinbau17_5"), c.class1 != nullptr) << c.what;
        EXPECT_EQ(texts.value("KlasseEinbau17_5"), QString::fromUtf8(c.class1)) << c.what;
        EXPECT_EQ(texts.contains("KlasseEinbau27_5"), c.class2 != nullptr) << c.what;
        EXPECT_EQ(texts.value("KlasseEinbau27_5"), QString::fromUtf8(c.class2)) << c.what;
        // What the cover says of it.
        EXPECT_EQ(checks.contains("MitMangel"), c.withDefects) << c.what;
        EXPECT_EQ(checks.contains("OhneMangel"), !c.withDefects) << c.what;
        EXPECT_EQ(texts.contains("BefristungVorschlag"), c.proposed != nullptr) << c.what;
        EXPECT_EQ(texts.value("BefristungVorschlag"), QString::fromUtf8(c.proposed)) << c.what;
        // The re-inspection box follows the report flags alone.
        EXPECT_FALSE(checks.contains("NachprüfungJa")) << c.what;
    }
}

} // namespace
