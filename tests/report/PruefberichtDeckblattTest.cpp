// The cover's continuation, enclosures, deadline proposal and verdict.
#include "app/Hauptfenster.h"
#include "calc/LFAKonfig.h"
#include "capture/Abscheideranlage.h"
#include "capture/Dichtheit.h"
#include "capture/TankCondition.h"
#include "capture/Zustand.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "capture/ZustandSF.h"
#include "capture/ZustandSonstigeAnlagen.h"
#include "report/Druck2.h"
#include "report/ReportTestSupport.h"
#include "state/Ratings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <functional>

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

// Every tank block the report prints is counted on the cover, and a tank
// condition whose block it does not print is not: a stacked plant prints the
// block of each tank its arrangement names. A printed tank condition with a
// defect proposes "3 Monate", whatever deadlines its findings print; the
// sampling facility counts at the deadline section 7.5 prints.
TEST(PruefberichtDeckblatt, TheCoverCountsThePrintedTankBlocksAtTheTankStep)
{
    using T = TankConditionForm;
    using Window = std::function<TankConditionForm *(Forms &)>;
    using Set = std::pair<Window, std::pair<QComboBox *T::*, int>>;
    const Window SF = [](Forms &f) { return f.BaulicherZustandSF; };
    const Window KII = [](Forms &f) { return f.BaulicherZustandLFAII; };
    const Window KI = [](Forms &f) { return f.BaulicherZustandLFAI; };
    const Window Other = [](Forms &f) { return f.ZustandSonstigeAnlagen; };
    const struct {
        const char *what;
        int arrangement, construction;
        std::vector<QCheckBox *TLFAKonfigForm::*> boxes;
        std::vector<Set> lists;
        int sampling;                       // the sampling facility's first list
        std::vector<std::pair<const char *, const char *>> printed;  // class fields as the pages print them
        const char *notWritten;             // a block box that stays unwritten; nullptr: none
        bool withDefects;
        const char *proposed;               // nullptr: none
    } cases[] = {
        {"Innenwand EM, 6 Monate allein", 0, 0, {}, {{KI, {&T::sfinnenedit1, 5}}}, 0,
         {{"KlasseInnen17_3", "EM, 6 Monate"}}, nullptr, true, "3 Monate"},
        {"Abdeckung EM, 1 Monat und Verschlusseinrichtung fehlt", 0, 0, {},
         {{KI, {&T::sfabdeckedit1, 1}}, {KI, {&T::sfeinbauedit1, 7}}}, 0,
         {{"KlasseAbdeck17_3", "EM, 1 Monat"}, {"KlasseEinbau17_3", "EM, max. 5 Jahre"}}, nullptr, true, "3 Monate"},
        {"Abdeckung EM, 1 Monat und Beschichtung fehlt, Dichtheit nachgewiesen", 0, 0, {},
         {{KI, {&T::sfabdeckedit1, 1}}, {KI, {&T::sfinnenedit1, 2}}}, 0,
         {{"KlasseAbdeck17_3", "EM, 1 Monat"}, {"KlasseInnen17_3", "EM, max. 5 Jahre"}}, nullptr, true, "3 Monate"},
        {"Stapelbehälter S-I-P, Klasse I", 0, 2, {}, {{KI, {&T::sfinnenedit1, 5}}}, 0,
         {{"KlasseInnen17_3", "EM, 6 Monate"}}, nullptr, true, "3 Monate"},
        {"Stapelbehälter S-II-I-P, Schlammfang", 2, 2, {}, {{SF, {&T::sfeinbauedit1, 1}}}, 0,
         {{"KlasseEinbau17_1", "EM, 6 Monate"}}, nullptr, true, "3 Monate"},
        {"Stapelbehälter S-ESP, Behandlungsanlage", 3, 2, {}, {{Other, {&T::sfinnenedit1, 6}}}, 0,
         {{"KlasseInnen17_4", "EM, 6 Monate"}}, nullptr, true, "3 Monate"},
        {"Kompaktanlage, Schlammfang von früher", 0, 1, {}, {{SF, {&T::sfinnenedit1, 5}}}, 0, {}, "InnenmitMangel7_1",
         false, nullptr},
        {"Kompaktanlage, Schlammfang von früher, Probenahme fehlt", 0, 1, {}, {{SF, {&T::sfinnenedit1, 5}}}, 1,
         {{"KlasseEinbau17_5", "EM, 6 Monate"}}, "InnenmitMangel7_1", true, "6 Monate"},
        {"Kompaktanlage S-II-I-P, Klasse II", 2, 1, {}, {{KII, {&T::sfinnenedit1, 5}}}, 0,
         {{"KlasseInnen17_2", "EM, 6 Monate"}}, nullptr, true, "3 Monate"},
        {"andere Konfiguration, Schlammfang nicht angekreuzt", 4, 0, {&TLFAKonfigForm::sCheckBox4},
         {{SF, {&T::sfinnenedit1, 5}}}, 0, {{"KlasseInnen17_1", "EM, 6 Monate"}}, nullptr, true, "3 Monate"},
        {"S-I-P, Klasse II Mängelfrei", 0, 0, {}, {{KII, {&T::sfinnenedit1, 0}}}, 0, {}, "InnenMangelfrei7_2", false,
         nullptr},
        {"Probenahmemöglichkeit fehlt allein", 0, 0, {}, {}, 1, {{"KlasseEinbau17_5", "EM, 6 Monate"}}, nullptr, true,
         "6 Monate"},
        {"Stapelbehälter ohne Anordnung, Klasse I", 5, 2, {}, {{KI, {&T::sfinnenedit1, 5}}}, 0, {}, "InnenmitMangel7_3",
         false, nullptr},
    };
    for (const auto &c : cases) {
        Report r;
        Forms &f = r.t.forms();
        f.AbscheideranlageForm->AnordnungCombo->setCurrentIndex(c.arrangement);
        f.AbscheideranlageForm->AnordnungBehälter->setCurrentIndex(c.construction);
        for (QCheckBox *TLFAKonfigForm::*box : c.boxes)
            (f.LFAKonfigForm->*box)->setChecked(true);
        for (const Set &set : c.lists)
            (set.first(f)->*set.second.first)->setCurrentIndex(set.second.second);
        f.ZustandForm->sfeinbauedit1->setCurrentIndex(c.sampling);
        f.Form1->Drucken1Click();
        EXPECT_EQ(f.Drucken2->BefristungComboBox->currentText(), c.proposed ? c.proposed : "keine Mängel") << c.what;
        r.run();
        const auto &texts = r.word->texts;
        const auto &checks = r.word->checks;
        for (const auto &[field, text] : c.printed)
            EXPECT_EQ(texts.value(QString::fromUtf8(field)), QString::fromUtf8(text)) << c.what << " " << field;
        if (c.notWritten) {
            EXPECT_FALSE(checks.contains(QString::fromUtf8(c.notWritten))) << c.what;
        }
        EXPECT_EQ(checks.contains("MitMangel"), c.withDefects) << c.what;
        EXPECT_EQ(checks.contains("OhneMangel"), !c.withDefects) << c.what;
        EXPECT_EQ(texts.value("BefristungVorschlag"), QString::fromUtf8(c.proposed)) << c.what;
    }
}

// A failed tightness test counts where section 8 prints it: a result kept
// after an open without "gemeinsam" or "getrennt" is printed nowhere, so the
// cover neither counts it nor asks for a re-inspection because of it.
TEST(PruefberichtDeckblatt, AFailedTightnessTestCountsWhereSectionEightPrintsIt)
{
    const struct {
        const char *what;
        int mode;  // -1: neither "gemeinsam" nor "getrennt"
        QRadioButton *TDichtheitForm::*failed;
        void (TDichtheitForm::*rate)();
        const char *classField;
        bool printed;
    } cases[] = {
        {"Schlammfang, keine Prüfart", -1, &TDichtheitForm::AdvOfficeRadioButton4,
         &TDichtheitForm::AdvOfficeRadioButton3Click, "sfklasse8_2", false},
        {"gemeinsam, keine Prüfart", -1, &TDichtheitForm::AdvOfficeRadioButton2, &TDichtheitForm::ck, "klasse8_1",
         false},
        {"Schlammfang, getrennt", 1, &TDichtheitForm::AdvOfficeRadioButton4,
         &TDichtheitForm::AdvOfficeRadioButton3Click, "sfklasse8_2", true},
        {"gemeinsam", 0, &TDichtheitForm::AdvOfficeRadioButton2, &TDichtheitForm::ck, "klasse8_1", true},
    };
    for (const auto &c : cases) {
        Report r;
        Forms &f = r.t.forms();
        f.AbscheideranlageForm->AnordnungCombo->setCurrentIndex(0);
        TDichtheitForm &d = *f.DichtheitForm;
        // As an open leaves it: the mode as the file holds it, then the tick rated.
        d.AdvOfficeRadioGroup1->setCurrentIndex(c.mode);
        (d.*c.failed)->setChecked(true);
        (d.*c.rate)();
        ASSERT_GT(std::max(r.t.shared().ratings.tightness[0].cls, r.t.shared().ratings.tightness[1].cls), 0) << c.what;
        f.Form1->Drucken1Click();
        r.run();
        const auto &texts = r.word->texts;
        const auto &checks = r.word->checks;
        EXPECT_EQ(texts.value(QString::fromUtf8(c.classField)), c.printed ? "Gefährlicher Mangel, 6 Monate" : "")
            << c.what;
        EXPECT_EQ(checks.contains("MitMangel"), c.printed) << c.what;
        EXPECT_EQ(checks.contains("OhneMangel"), !c.printed) << c.what;
        EXPECT_EQ(checks.contains("NachprüfungJa"), c.printed) << c.what;
        EXPECT_EQ(texts.value("BefristungVorschlag"), c.printed ? "6 Monate" : "") << c.what;
    }
}

} // namespace
