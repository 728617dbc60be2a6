/*
 * Drives the part form TSonstigeAnlageForm and checks its start values, what OK demands, and how
 * check boxes govern the edits beside them. Each test builds its own TestContext and takes the
 * forms from it, so no answer carries over to the next. Prompts are read back from t.prompt, so a
 * refused OK can be followed by another within one test.
 */
#include "capture/AnlagenGepr.h"
#include "capture/SonstigeAnlage.h"
#include "CaptureTestSupport.h"

#include "platform/ui/Events.h"

#include <QAbstractItemView>
#include <gtest/gtest.h>

using namespace rendal;

TEST(SonstigeAnlage, StartsWithItsDefaults)
{
    test::TestContext t;
    TSonstigeAnlageForm *f = t.forms().SonstigeAnlageForm;
    EXPECT_EQ(f->HerstellerComboBox->currentText(), "Bitte wählen...");
    EXPECT_EQ(f->MaterialCombo->currentText(), "Stahlbeton (SB)");
    EXPECT_EQ(f->EinbauortRadioGroup->currentText(), "unterirdisch");
    EXPECT_EQ(f->TypenschildRadioGroup->currentIndex(), -1);
    EXPECT_FALSE(f->BeschichtungCheckBox->isChecked());
    EXPECT_FALSE(f->MaterialInnebeschichtungEdit->isEnabled());
}

// The named list drops open as in the other part dialogs.
TEST(SonstigeAnlage, OkAsksForTypePlateThenPlaceAndDropsTheListItNames)
{
    test::TestContext t;
    TSonstigeAnlageForm *f = t.forms().SonstigeAnlageForm;
    f->show();
    // EinbauortRadioGroup starts out answered, so it is cleared to make both answers missing. The
    // first OK must then name only the type plate; answering it with index 0 lets the second OK
    // reach the place.
    f->EinbauortRadioGroup->setCurrentIndex(-1);
    const char *expected[] = {"Sie haben einen Punkt übersehen: Typenschild....!",
                              "Sie haben einen Punkt übersehen: Einbauort....!"};
    QComboBox *lists[] = {f->TypenschildRadioGroup, f->EinbauortRadioGroup};
    for (int i = 0; i < 2; ++i) {
        f->OKButtonClick();
        EXPECT_EQ(t.prompt.lastText(), QString::fromUtf8(expected[i]));
        EXPECT_EQ(lists[i]->palette().color(QPalette::Base), vclColor(vcl::clRed));
        EXPECT_TRUE(lists[i]->view()->isVisible());
        lists[i]->hidePopup();
        EXPECT_TRUE(f->isVisible());
        lists[i]->setCurrentIndex(0);
    }
    t.prompt.messages.clear();
    f->OKButtonClick();
    EXPECT_TRUE(t.prompt.messages.empty());
    EXPECT_FALSE(f->isVisible());
}

TEST(SonstigeAnlage, EditsBesideTheirBoxesKeepTheirText)
{
    test::TestContext t;
    TSonstigeAnlageForm *f = t.forms().SonstigeAnlageForm;
    TAnlagenGepr *scope = t.forms().AnlagenGepr;
    struct Case {
        QCheckBox *box;
        QLineEdit *edit;
    };
    // Covers one pair on this form and two on TAnlagenGepr, as they follow the same rule:
    // unticking disables the edit but leaves "Epoxid" in it.
    for (const Case c : {Case{f->BeschichtungCheckBox, f->MaterialInnebeschichtungEdit}, Case{scope->CheckBox5, scope->Edit1},
                         Case{scope->CheckBox6, scope->Edit2}}) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        EXPECT_FALSE(c.edit->isEnabled());
        c.box->setChecked(true);  // also the project reader's setting runs the handler
        EXPECT_TRUE(c.edit->isEnabled());
        c.edit->setText(QStringLiteral("Epoxid"));
        c.box->setChecked(false);
        EXPECT_FALSE(c.edit->isEnabled());
        EXPECT_EQ(c.edit->text(), "Epoxid");
    }
}
