#include "report/Druck2.h"
#include "app/Hauptfenster.h"
#include "widgets/ProgressDialog.h"
#include "calc/LFAKonfig.h"
#include "capture/Abscheideranlage.h"
#include "capture/SchlammfangMenge.h"
#include "capture/TankCondition.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "capture/ZustandSF.h"
#include "capture/ZustandSonstigeAnlagen.h"
#include "support/TestContext.h"
#include "state/Paths.h"
#include "state/Ratings.h"
#include "state/ProjectState.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using namespace rendal;

namespace {

struct ProposalCase {
    const char *what;
    std::function<void(SharedValues &)> set;
    const char *proposed;
};

class DeadlineProposal : public ::testing::TestWithParam<ProposalCase> {};

TEST_P(DeadlineProposal, FollowsTheHighestStepOfTheWholeInspection)
{
    test::TestContext t;
    GetParam().set(t.shared());
    t.forms().Form1->Drucken1Click();
    EXPECT_EQ(t.forms().Drucken2->BefristungComboBox->currentText(), GetParam().proposed);
    ASSERT_EQ(t.prompt.modalShown.size(), 1u);
    EXPECT_EQ(t.prompt.modalShown[0], "Drucken2");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DeadlineProposal,
    ::testing::Values(
        ProposalCase{"nothing", [](SharedValues &) {}, "keine Mängel"},
        ProposalCase{"tank step 2", [](SharedValues &s) { s.ratings.tankConditionSteps[2] = 2; }, "3 Monate"},
        ProposalCase{"steps 1 and 3",
                     [](SharedValues &s) {
                         s.ratings.orderCheck[0] = {1, 1, 0};
                         s.ratings.maintenance[6] = {2, 3, 0};
                     },
                     "6 Monate"},
        ProposalCase{"step 1 and tightness step 4",
                     [](SharedValues &s) {
                         s.ratings.orderCheck[3] = {1, 1, 0};
                         s.ratings.tightness[7] = {1, 4, 1};
                     },
                     "max. 5 Jahre"},
        ProposalCase{"sizing step 1", [](SharedValues &s) { s.ratings.sizing[3] = {1, 1, 1}; }, "1 Monat"},
        ProposalCase{"plant data step 2", [](SharedValues &s) { s.ratings.plantData[10] = {2, 2, 0}; }, "3 Monate"}));

TEST(Drucken2, ReopeningReplacesATypedProposal)
{
    test::TestContext t;
    TDrucken2 *d = t.forms().Drucken2;
    t.shared().ratings.tankConditionSteps[0] = 1;
    t.forms().Form1->Drucken1Click();
    d->BefristungComboBox->setEditText(QStringLiteral("bis Ende März"));
    t.forms().Form1->Drucken1Click();
    EXPECT_EQ(d->BefristungComboBox->currentText(), "1 Monat");
}

TEST(Drucken2, ControlsStartAsTheReportExpects)
{
    test::TestContext t;
    TDrucken2 *d = t.forms().Drucken2;
    EXPECT_EQ(d->BefristungComboBox->count(), 7);
    EXPECT_EQ(d->BefristungComboBox->currentIndex(), -1);
    EXPECT_TRUE(d->BedenkenCheckBox->isChecked());
    EXPECT_FALSE(d->StillegenCheckBox->isChecked());
    for (QCheckBox *b : {d->PlanCheckBox, d->FotoCheckBox, d->BemessungCheckBox, d->FotoAnlageCheckBox,
                         d->ProtokolleCheckbox, d->FachkundeCheckBox, d->KalibrierCheckBox})
        EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
}

TEST(Drucken2, TemplateAndStartPageByTrapCountAndVariant)
{
    const char *expected[4][3] = {
        {"/BerichtSoloHV.docx", "/BerichtSoloHV2.docx", "/BerichtSoloHV3.docx"},
        {"/BerichtSoloHV-2SF-1.docx", "/BerichtSoloHV-2SF-2.docx", "/BerichtSoloHV-2SF-3.docx"},
        {"/BerichtSoloHV-3SF-1.docx", "/BerichtSoloHV-3SF-2.docx", "/BerichtSoloHV-3SF-3.docx"},
        {"/BerichtSoloHV-4SF-1.docx", "/BerichtSoloHV-4SF-2.docx", "/BerichtSoloHV-4SF-3.docx"},
    };
    test::TestContext t;
    TDrucken2 *d = t.forms().Drucken2;
    for (int n = 1; n <= 4; ++n)
        for (int v = 0; v < 3; ++v) {
            t.forms().WievielSFForm->ComboBox1->setCurrentIndex(n - 1);
            d->ComboBox1->setCurrentIndex(v);
            d->Button1->click();
            EXPECT_EQ(t.shared().paths.reportTemplateFile, expected[n - 1][v]) << n << " " << v;
            EXPECT_EQ(t.shared().paths.photoAppendixStartPage, n == 1 ? "16" : "17");
        }
}

// A project whose file holds no count: the report names the count and where
// it is answered, and is not made, neither without a template nor with the
// one of a report made before for another count.
TEST(Drucken2, WithoutATrapCountTheReportNamesItAndIsNotMade)
{
    test::TestContext t;
    int reports = 0;
    t.forms().makeReport = [&reports] { ++reports; };
    for (const QString &before : {QString(), QStringLiteral("/BerichtSoloHV-2SF-1.docx")}) {
        t.prompt.messages.clear();
        t.shared().paths.reportTemplateFile = before;
        t.forms().WievielSFForm->ComboBox1->setCurrentIndex(-1);
        t.forms().Drucken2->show();
        t.forms().Drucken2->Button1->click();
        ASSERT_EQ(t.prompt.texts().size(), 1) << before.toStdString();
        const QString text = t.prompt.texts().first();
        EXPECT_TRUE(text.contains("Anzahl der Schlammfänge") && text.contains("Fenster \"Anzahl Schlammfänge\""))
            << text.toStdString();
        EXPECT_EQ(reports, 0);
        EXPECT_EQ(t.shared().paths.reportTemplateFile, before);
        EXPECT_TRUE(t.forms().Drucken2->isVisible());  // the other entries stay at hand
        t.forms().Drucken2->hide();
    }
    // A variant outside the list keeps the template but sets the start page.
    t.shared().paths.reportTemplateFile = QStringLiteral("/BerichtSoloHV2.docx");
    t.shared().paths.photoAppendixStartPage = QStringLiteral("16");
    t.forms().WievielSFForm->ComboBox1->setCurrentIndex(2);
    t.forms().Drucken2->ComboBox1->setCurrentIndex(-1);
    t.forms().Drucken2->Button1Click();
    EXPECT_EQ(t.shared().paths.reportTemplateFile, "/BerichtSoloHV2.docx");
    EXPECT_EQ(t.shared().paths.photoAppendixStartPage, "17");
}

// A tank condition answered with a defect counts on the cover, but section 7
// shows a tank's condition only where the plant's arrangement has the tank.
// Where it does not, the report start names each such tank and the window of
// its condition, says why the page would not show it, and makes no report;
// the dialog stays open. A defect of a tank the plant has is reported.
TEST(Drucken2, ATankDefectNoPageWouldShowIsNamedAndNoReportIsMade)
{
    enum Part { SludgeTrap, ClassII, ClassI, Other };
    const char *named[] = {"- Schlammfang (Fenster \"Baulicher Zustand Schlammfang\")",
                           "- LFA Klasse II (Fenster \"Baulicher Zustand LFA Klasse II\")",
                           "- LFA Klasse I (Fenster \"Baulicher Zustand LFA Klasse I\")",
                           "- Sonstige Behandlungsanlage (Fenster \"Zustand Sonstige Behandlungsanlagen\")"};
    const struct {
        const char *what;
        int arrangement, construction;
        std::vector<QCheckBox *TLFAKonfigForm::*> parts;  // ticked for "andere Konfiguration ..."
        std::vector<Part> defects;
        std::vector<Part> unshown;  // named in the message; none: the report is made
        const char *why;
    } cases[] = {
        {"keine Anordnung, Klasse I", 5, 0, {}, {ClassI}, {ClassI}, "Die Anordnung der Anlage ist aber noch nicht gewählt."},
        {"keine Anordnung, alle Teile", 5, 0, {}, {SludgeTrap, ClassII, ClassI, Other}, {ClassII, ClassI, Other},
         "Die Anordnung der Anlage ist aber noch nicht gewählt."},
        {"S-I-P, Klasse II", 0, 0, {}, {ClassII}, {ClassII},
         "Die Anlage hat nach ihrer Anordnung (\"Schlammfang - Koaleszenzabscheider - Probenahme (S-I-P)\", "
         "\"Einzelbehälteranlage\") kein solches Teil."},
        {"S-I-P, Schlammfang und Klasse I", 0, 0, {}, {SludgeTrap, ClassI}, {}, nullptr},
        {"S-II-P Kompaktanlage, Schlammfang", 1, 1, {}, {SludgeTrap, ClassI}, {SludgeTrap},
         "Die Anlage hat nach ihrer Anordnung (\"Schlammfang - Schwerkraftabscheider - Probenahme (S-II-P)\", "
         "\"Kompaktanlage\") kein solches Teil."},
        {"S-ESP, Behandlungsanlage und Klasse II", 3, 0, {}, {Other, ClassII}, {ClassII}, nullptr},
        {"S-II-I-P Stapelbehälter, Klasse I und II", 2, 2, {}, {ClassI, ClassII}, {}, nullptr},
        {"andere Konfiguration ohne Behandlungsanlage", 4, 0, {&TLFAKonfigForm::sCheckBox3}, {ClassII, Other}, {Other},
         nullptr},
        {"andere Konfiguration mit Behandlungsanlage", 4, 0, {&TLFAKonfigForm::sCheckBox5}, {Other}, {}, nullptr},
    };
    for (const auto &c : cases) {
        test::TestContext t;
        Forms &f = t.forms();
        int reports = 0;
        f.makeReport = [&reports] { ++reports; };
        f.WievielSFForm->ComboBox1->setCurrentIndex(0);
        f.AbscheideranlageForm->AnordnungCombo->setCurrentIndex(c.arrangement);
        f.AbscheideranlageForm->AnordnungBehälter->setCurrentIndex(c.construction);
        for (QCheckBox *TLFAKonfigForm::*part : c.parts)
            (f.LFAKonfigForm->*part)->setChecked(true);
        TankConditionForm *windows[] = {f.BaulicherZustandSF, f.BaulicherZustandLFAII, f.BaulicherZustandLFAI,
                                        f.ZustandSonstigeAnlagen};
        for (Part p : c.defects)
            windows[p]->sfinnenedit1->setCurrentIndex(5);  // "Rissbildungen an den Innenwandflächen"
        f.Drucken2->show();
        f.Drucken2->Button1->click();
        if (c.unshown.empty()) {
            EXPECT_TRUE(t.prompt.texts().isEmpty()) << c.what << ": " << t.prompt.texts().join('\n').toStdString();
            EXPECT_EQ(reports, 1) << c.what;
            continue;
        }
        EXPECT_EQ(reports, 0) << c.what;
        EXPECT_TRUE(f.Drucken2->isVisible()) << c.what;
        ASSERT_EQ(t.prompt.texts().size(), 1) << c.what;
        const QString text = t.prompt.texts().first();
        for (int p = SludgeTrap; p <= Other; ++p) {
            const bool listed = std::find(c.unshown.begin(), c.unshown.end(), Part(p)) != c.unshown.end();
            EXPECT_EQ(text.contains(QString::fromUtf8(named[p])), listed) << c.what << ": " << named[p];
        }
        if (c.why) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.why))) << c.what << ": " << text.toStdString();
        }
        EXPECT_TRUE(text.contains("Fenster \"Anschluss-, Bestands- und Betriebsdaten\"")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("Der Prüfbericht wurde nicht erstellt.")) << text.toStdString();

        // The user clears the condition: the report is made.
        t.prompt.messages.clear();
        for (TankConditionForm *w : windows)
            w->sfinnenedit1->setCurrentIndex(0);
        f.Drucken2->Button1->click();
        EXPECT_TRUE(t.prompt.texts().isEmpty()) << c.what << ": " << t.prompt.texts().join('\n').toStdString();
        EXPECT_EQ(reports, 1) << c.what;
    }
}

TEST(Drucken2, TheReportRunLeavesTheWordProgressAtZero)
{
    test::TestContext t;
    TDrucken2 *d = t.forms().Drucken2;
    t.forms().WievielSFForm->ComboBox1->setCurrentIndex(0);
    d->Button1Click();
    EXPECT_FALSE(d->JvProgressDialog1->isVisible());
    EXPECT_EQ(d->JvProgressDialog1->position(), 0);
}

TEST(ProgressDialog, HidingPutsTheBarBackAndAFullBarStaysFull)
{
    test::TestContext t;
    ProgressDialog *p = t.forms().Drucken2->JvProgressDialog3;
    EXPECT_EQ(p->windowTitle(), "Projekt speichern");
    EXPECT_EQ(p->text(), "Daten werden gespeichert");
    p->showProgress();
    EXPECT_TRUE(p->isVisible());
    for (int i = 0; i < 14; ++i)
        p->advance(10);
    EXPECT_EQ(p->position(), 140);
    EXPECT_EQ(p->barValue(), ProgressDialog::Maximum);
    p->setText(QStringLiteral("Fotos werden gespeichert"));
    EXPECT_EQ(p->text(), "Fotos werden gespeichert");
    p->hideProgress();
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->position(), 0);
    EXPECT_EQ(p->barValue(), 0);
    EXPECT_EQ(t.forms().Drucken2->JvProgressDialog1->windowTitle(), "MS Word Dokument vorbereiten");
    EXPECT_EQ(t.forms().Drucken2->JvProgressDialog2->text(), "Daten werden geladen");
}

} // namespace
