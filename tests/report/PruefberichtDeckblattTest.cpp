// The cover's continuation, enclosures and deadline proposal.
#include "report/Druck2.h"
#include "report/ReportTestSupport.h"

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

} // namespace
