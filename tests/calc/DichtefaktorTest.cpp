/*
 * Tests the density dialog, which turns the ticked liquids, the FAME share and the arrangement
 * into the factors fd and ff, along with the two dialogs tied to it. The density factor follows a
 * ticked liquid at once, but the FAME factor follows its share at "OK", so tests of ff end with
 * OKButtonClick. The results go to SizingValues, the hub's labels and the rule Vorschrift101 on
 * the main window. The last tests cover the substance list, which loads its picture from the
 * program folder each time it is shown.
 */
#include "SizingTestSupport.h"

#include "app/Hauptfenster.h"
#include "calc/LFAKonfig.h"
#include "calc/Stoffliste.h"
#include "platform/Formats.h"
#include "state/SizingValues.h"
#include "state/Paths.h"
#include "support/Deadline.h"
#include "support/SpecialFiles.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace rendal;

namespace {

// v refers to the sizing values inside t, so it shows each change the dialog makes without being
// read again.
class Dichtefaktor : public ::testing::Test {
protected:
    test::SizingContext t;
    TDichtefaktorForm *f = t.density;
    SizingValues &v = t.shared().sizing;
    QComboBox *arrangement = t.forms().AbscheideranlageForm->AnordnungCombo;
    TLFAKonfigForm *other = t.forms().LFAKonfigForm;
};

} // namespace

TEST_F(Dichtefaktor, FactorRows)
{
    // A row is set up in a new context, so neither ticks nor factors of the row before can reach
    // it.
    struct Case {
        const char *name;
        int plant, other;
        std::vector<int> liquids;  // CheckBox numbers
        int fame;
        double density, fd, ff;
    };
    // The same liquid gets its factor from the arrangement: gear oil has fd 1.0 in S-II-I-P but 3
    // in S-II-P. The row with the stale choice leaves S-II-P in the other dialog while S-I-P is
    // chosen, and must get the 1.5 of S-I-P.
    const Case cases[] = {
        {"S-II-P heating oil and motor oil", 1, 3, {3, 5}, 1, 0.90, 2.0, 1.25},
        {"S-I-P petrol, FAME above 40 %", 0, 3, {1}, 4, 0.85, 1.5, 1.5},
        {"S-II-I-P gear oil", 2, 3, {6}, 3, 0.95, 1.0, 1.25},
        {"S-II-I-P gear oil, FAME 5-10 %", 2, 3, {6}, 2, 0.95, 1.0, 1.0},
        {"stale other arrangement: S-I-P factors", 0, 1, {4}, 1, 0.90, 1.5, 1.0},
        {"S-ESP with FAME: ff unset, 1", 3, 3, {7}, 3, 0.95, 0, 1.0},
    };
    for (const Case &c : cases) {
        test::SizingContext fresh;
        fresh.forms().AbscheideranlageForm->AnordnungCombo->setCurrentIndex(c.plant);
        fresh.forms().LFAKonfigForm->sComboBox1->setCurrentIndex(c.other);
        fresh.density->RadioGroup1->setCurrentIndex(c.fame);
        // The numbers follow the names of the check boxes, which start at 1, while liquids() is
        // indexed from 0.
        for (int n : c.liquids)
            fresh.density->liquids()[n - 1]->setChecked(true);
        fresh.density->OKButtonClick();
        const SizingValues &s = fresh.shared().sizing;
        EXPECT_DOUBLE_EQ(s.liquidDensity, c.density) << c.name;
        EXPECT_DOUBLE_EQ(s.fd, c.fd) << c.name;
        EXPECT_DOUBLE_EQ(s.ff, c.ff) << c.name;
        // The label shows the formatted number, with a decimal comma: 1.25 appears as "1,25".
        EXPECT_EQ(fresh.hub->JvgLabel12->text(), QStringLiteral("Famefaktor: ") + fmt::general(c.ff)) << c.name;
        EXPECT_EQ(fresh.density->Label4->text(), fmt::general(c.ff)) << c.name;
    }
}

TEST_F(Dichtefaktor, DieselSetsTheFameShareTheFactorsFollowAtOk)
{
    arrangement->setCurrentIndex(0);
    // Ticking diesel moves the FAME share to index 2 by itself. ff stays 1.0 until "OK", when that
    // share gives 1.25.
    f->CheckBox2->setChecked(true);
    EXPECT_EQ(f->RadioGroup1->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(v.ff, 1.0) << "still the factors of \"kein\"";
    f->OKButtonClick();
    EXPECT_DOUBLE_EQ(v.ff, 1.25);
    EXPECT_EQ(t.hub->JvgLabel12->text(), "Famefaktor: 1,25");
    EXPECT_EQ(t.hub->JvgLabel11->text(), "Dichtefaktor: 1");
    EXPECT_TRUE(t.forms().Form1->Vorschrift101->isChecked());
}

TEST_F(Dichtefaktor, NoFameUnticksTheRule)
{
    // Ticked beforehand, since an unticked rule could not show that "OK" takes the tick away.
    t.forms().Form1->Vorschrift101->setChecked(true);
    arrangement->setCurrentIndex(0);
    f->CheckBox1->setChecked(true);
    f->OKButtonClick();
    EXPECT_EQ(t.hub->JvgLabel12->text(), "Keine Fame Anteile vorhanden");
    EXPECT_FALSE(t.forms().Form1->Vorschrift101->isChecked());
}

TEST_F(Dichtefaktor, UntickingAllKeepsTheDensity)
{
    f->CheckBox4->setChecked(true);
    // Without a liquid there is no new density to take, so the last one, 0.90, stays in the
    // values.
    f->CheckBox4->setChecked(false);
    EXPECT_DOUBLE_EQ(v.liquidDensity, 0.90);
}

TEST_F(Dichtefaktor, OtherArrangementDialog)
{
    TAbscheideranlageForm *plant = t.forms().AbscheideranlageForm;
    // Disabled first, so that an enabled button can be put down to the dialog's "OK" and not to
    // its initial state.
    for (QPushButton *b : {plant->KlasseIButton, plant->ProbenahmenButton, plant->KlasseIIButton})
        b->setEnabled(false);
    other->sCheckBox4->setChecked(true);
    arrangement->setCurrentIndex(4);
    // The parts of the plant are taken over even though no configuration is chosen; the message
    // then asks for it and the dialog is not accepted.
    other->OKButtonClick();
    EXPECT_TRUE(plant->KlasseIButton->isEnabled());
    EXPECT_TRUE(plant->ProbenahmenButton->isEnabled());
    EXPECT_FALSE(plant->KlasseIIButton->isEnabled());
    EXPECT_EQ(t.prompt.lastText(), "Bitte geben Sie an um welche Konfiguration es sich handelt.");
    EXPECT_EQ(other->result(), 0);
}

TEST_F(Dichtefaktor, SubstanceListLoadsItsPictureAndClosesOnAClick)
{
    // The macro and the "/" are joined into one literal. The closing slash is needed because the
    // picture's path is appended to the folder directly.
    t.shared().paths.programFolder = QStringLiteral(RENDAL_PROGRAM_DIR "/");
    TStofflisteForm *list = t.forms().StofflisteForm;
    f->Button1Click();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->parentWidget(), f) << "a modal density dialog must not block the list";
    EXPECT_TRUE(list->isWindow());
    EXPECT_FALSE(list->image1->pixmap().isNull());
    list->image1Click();
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(t.prompt.messages.empty());
}

TEST_F(Dichtefaktor, SubstanceListWithoutItsPictureSaysSo)
{
    // The temporary folder holds no picture. The list must still open, with an empty image and one
    // message that names the file.
    t.shared().paths.programFolder = t.tmp.path() + "/";
    TStofflisteForm *list = t.forms().StofflisteForm;
    list->show();
    EXPECT_TRUE(list->image1->pixmap().isNull());
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_TRUE(t.prompt.lastText().contains("Stoffliste.png"));
    list->hide();
}

// A FIFO or a link to /dev/zero in the picture's place is named, never waited on.
TEST_F(Dichtefaktor, SubstanceListWhosePictureIsNoRegularFileSaysSo)
{
    TStofflisteForm *list = t.forms().StofflisteForm;
    for (const test::SpecialEntry &entry : test::specialEntries()) {
        SCOPED_TRACE(entry.what);
        // Each kind of entry gets a folder of its own, so none finds the one made before it in its
        // place.
        const QString program = t.tmp.filePath(QString::fromLatin1(entry.what)) + "/";
        t.shared().paths.programFolder = program;
        const QString picture = program + "Anlagen/Stoffliste.png";
        entry.make(picture);
        t.prompt.messages.clear();
        {
            // Opening a FIFO without a writer would block for good. After 2 seconds the deadline
            // frees such a reader, so the test fails with a message instead of hanging. The block
            // ends the watch before the results are checked.
            test::Deadline deadline(std::chrono::milliseconds(2000), {picture});
            list->show();
            EXPECT_FALSE(deadline.releasedAReader()) << "the picture's place was read as a pipe";
        }
        EXPECT_TRUE(list->image1->pixmap().isNull());
        EXPECT_EQ(t.prompt.texts(),
                  QStringList{"Das Bild \"" + picture + "\" kann nicht gelesen werden (keine gewöhnliche Datei)."});
        // Hidden again because show() does nothing on a visible window, and the next entry's
        // picture would not be tried.
        list->hide();
    }
}
