#include "app/Hauptfenster.h"
#include "support/TestContext.h"

#include <QCloseEvent>
#include <gtest/gtest.h>

using namespace rendal;

TEST(Hauptfenster, CreationSetsDatesAndDefaults)
{
    test::TestContext t(false);
    t.system.clock = QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59));
    t.ctx->forms.createAll(*t.ctx);
    TForm1 *f = t.forms().Form1;
    EXPECT_EQ(f->DatumEdit->date(), QDate(2024, 2, 29));
    EXPECT_EQ(f->DatumEdit->displayFormat(), "dd.MM.yyyy");
    EXPECT_EQ(t.shared().nextInspectionDate, QDate(2029, 2, 28));
    EXPECT_EQ(f->Label1->text(), "28.02.2029");
    EXPECT_FALSE(f->Label1->isVisibleTo(f));
    EXPECT_EQ(f->Berichtnummeredit->text(), "01");
    EXPECT_EQ(f->Standortedit->text(), "z.B. Tankstelle Muster - Waschplatz");
    EXPECT_TRUE(f->Vorschrift100->isChecked());
    EXPECT_FALSE(f->VorschriftSonstige->isChecked());
    EXPECT_EQ(f->VorschriftSonstige->text(), "Sonstige");
    EXPECT_EQ(f->PruefungskriterienRadioGroup->count(), 4);
    EXPECT_EQ(f->PruefungskriterienRadioGroup->currentIndex(), 0);
}

TEST(Hauptfenster, NotesTakeNoLineBreaksAndAtMost250Characters)
{
    test::TestContext t;
    MemoEdit *memo = t.forms().Form1->HinweiseMemo;
    memo->setText(QString("Zeile 1\nZeile 2"));
    EXPECT_EQ(memo->text(), "Zeile 1 Zeile 2");
    memo->setText(QString(300, 'x'));
    EXPECT_EQ(memo->text().size(), 250);
}

TEST(Hauptfenster, ExitQuestionAnsweredNoKeepsEverything)
{
    test::TestContext t;
    TForm1 *f = t.forms().Form1;
    f->show();
    f->AuftraggeberFirmaEdit->setText("Muster GmbH");
    t.prompt.answers = {MsgButton::No};
    EXPECT_FALSE(f->close());
    ASSERT_EQ(t.prompt.messages.size(), 1u);
    EXPECT_EQ(t.prompt.messages[0].text, "Wollen sie das Programm beenden?");
    EXPECT_EQ(t.prompt.messages[0].caption, "Haben Sie das Projekt gespeichert?");
    EXPECT_EQ(t.prompt.messages[0].buttons, MsgButton::Yes | MsgButton::No);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->AuftraggeberFirmaEdit->text(), "Muster GmbH");

    t.prompt.answers = {MsgButton::Yes};
    EXPECT_TRUE(f->close());
}

TEST(Hauptfenster, ClosesWithoutAskingWhenTheFlagIsSet)
{
    test::TestContext t;
    t.shared().closeWithoutAsking = true;
    t.forms().Form1->show();
    EXPECT_TRUE(t.forms().Form1->close());
    EXPECT_TRUE(t.prompt.messages.empty());
}

TEST(Hauptfenster, ArrangePanelsCentresTheMiddleColumn)
{
    test::TestContext t;
    TForm1 *f = t.forms().Form1;
    f->resize(1283, 800);
    f->ArrangePanels();
    ASSERT_EQ(f->frameGeometry().width(), 1283);
    for (QWidget *w : {f->DatumPanel, f->PruefgrundPanel, f->PruefauftragPanel,
                       static_cast<QWidget *>(f->HinweiseLabel), static_cast<QWidget *>(f->HinweiseMemo)})
        EXPECT_EQ(w->x(), 441) << w->objectName().toStdString();
    EXPECT_EQ(f->VorschriftPanel->x(), 599);
}

TEST(Controls, RadioGroupRunsItsHandlerOnlyOnAUsersClick)
{
    test::TestContext t(false);
    RadioGroup group("Wartung", {"Ja", "Nein", "nicht erforderlich"});
    int runs = 0;
    group.onUserClick(t.prompt, [&] { ++runs; });
    EXPECT_EQ(group.itemIndex(), -1);
    group.setItemIndex(2);
    EXPECT_EQ(group.itemIndex(), 2);
    EXPECT_EQ(runs, 0);
    group.button(0)->click();
    EXPECT_EQ(group.itemIndex(), 0);
    EXPECT_EQ(runs, 1);
    group.setItemIndex(-1);
    EXPECT_EQ(group.itemIndex(), -1);
    EXPECT_EQ(group.item(1), "Nein");
}
