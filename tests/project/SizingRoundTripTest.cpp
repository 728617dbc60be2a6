// A sizing dialog left without "OK" changes nothing that the next "OK"
// elsewhere, the hub's verdict, the project file or the report reads.
#include "app/Hauptfenster.h"
#include "calc/BemessungLFANeu.h"
#include "calc/Dichtefaktor.h"
#include "calc/LFAKonfig.h"
#include "calc/RegenabflussQr.h"
#include "calc/SchlammVolumen.h"
#include "calc/Schraegregenbemessung.h"
#include "calc/SchmutzwasserQs.h"
#include "capture/Abscheideranlage.h"
#include "report/ReportFill.h"
#include "report/ReportSections.h"
#include "state/Paths.h"
#include "state/SizingValues.h"
#include "support/TestContext.h"
#include "widgets/Overview.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <variant>

using namespace rendal;

namespace {

struct Program : test::TestContext {
    Program() { shared().paths.photoRoot = tmp.filePath(QStringLiteral("Fotos/")); }
    void open(const QString &path)
    {
        prompt.fileAnswers.push_back(path);
        forms().Form1->menuItem("Laden1")->trigger();
    }
    void saveAs(const QString &path)
    {
        prompt.fileAnswers.push_back(path);
        forms().Form1->menuItem("Speichern1")->trigger();
    }
};

// A plant of another configuration sized as S-I-P, with hydraulic oil,
// whose sizing went through every sizing dialog: areas with a rain
// intensity, taps, washing plants, cleaners, a sludge class, the density
// dialog and the hub's two answers.
void sizeThroughTheDialogs(Forms &f)
{
    f.AbscheideranlageForm->AnordnungCombo->setCurrentIndex(4);  // "andere Konfiguration ..."
    f.LFAKonfigForm->sComboBox1->setCurrentIndex(0);
    f.LFAKonfigForm->sCheckBox4->setChecked(true);
    f.AbscheideranlageForm->ReinigunganzahlCombo->setCurrentIndex(1);
    TRegenabflussForm &rain = *f.RegenabflussForm;
    rain.LabeledEdit1->setText("30");
    rain.LabeledEdit2->setText("20");
    rain.LabeledEdit4->setText("12,5");
    rain.LabeledEdit5->setText("8");
    rain.RadioGroup1->setCurrentIndex(1);
    rain.OKButtonClick();
    TSchmutzwasserForm &water = *f.SchmutzwasserForm;
    water.FormShow();
    water.Edit1->setText("9");
    water.Edit3->setText("1");
    water.Edit4->setText("1");
    water.OKButtonClick();
    f.SchlammVolumenForm->ComboBox1->setCurrentIndex(1);
    f.SchlammVolumenForm->CheckBox1Click();
    f.SchlammVolumenForm->OKButtonClick();
    f.DichtefaktorForm->CheckBox4->setChecked(true);
    f.DichtefaktorForm->OKButtonClick();
    f.BemessungLFAForm->RadioGroup1->setCurrentIndex(0);
    f.BemessungLFAForm->RadioGroup2->setCurrentIndex(1);
    f.BemessungLFAForm->RadioGroup1Click();
    f.BemessungLFAForm->OKButtonClick();
}

// Every field a report table writes, with what it would receive.
QStringList described(const report::Table &table, const AppContext &ctx)
{
    QStringList out;
    const auto holds = [&ctx](const report::TestOf &when) { return !when || when(ctx); };
    for (const report::Row &row : table) {
        std::visit(
            [&](const auto &r) {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, report::TextRow>)
                    out << QString("%1=%2").arg(r.field, holds(r.when) ? r.value(ctx) : "-");
                else if constexpr (std::is_same_v<R, report::TickRow>)
                    out << QString("%1=%2").arg(r.field).arg(r.when(ctx));
                else if constexpr (std::is_same_v<R, report::StateRow>)
                    out << QString("%1=%2").arg(r.field).arg(holds(r.when) ? int(r.state(ctx)) : -1);
                else if constexpr (std::is_same_v<R, report::AnswerRow>)
                    out << QString("%1=%2").arg(r.boxes.front() ? r.boxes.front() : "").arg(holds(r.when) ? r.index(ctx) : -9);
                else
                    out << QString("%1=%2").arg(r.classField).arg(holds(r.when) ? r.index(ctx) : -9);
            },
            row);
    }
    return out;
}

// What the user reads of the sizing: the hub's lines, the overview's sizing
// verdicts and the report's sizing fields.
QStringList sizingSeen(AppContext &ctx)
{
    TBemessungLFAForm &hub = *ctx.forms.BemessungLFAForm;
    QStringList seen;
    for (QLabel *line : {hub.JvgLabel1, hub.JvgLabel3, hub.JvgLabel4, hub.JvgLabel5, hub.JvgLabel6, hub.JvgLabel7,
                         hub.JvgLabel8, hub.JvgLabel9, hub.JvgLabel11, hub.JvgLabel12, hub.JvgLabel13, hub.JvgLabel14,
                         hub.Label1, hub.Label2})
        seen << line->objectName() + ": " + line->text();
    for (int line : {overview::NominalSizeVerdictLine, overview::SludgeVolumeLine, overview::SizingVerdictLine})
        seen << QString("Form1 %1: ").arg(line) + ctx.forms.overview->overviewLabel(line)->text();
    seen << described(report::sizingTable(), ctx) << described(report::appendixInstalledTable(), ctx)
         << described(report::appendixRestTable(), ctx);
    return seen;
}

enum class WayOut { Abbrechen, Escape, CloseBox };

void leave(ChecklistForm *dialog, WayOut way)
{
    switch (way) {
    case WayOut::Abbrechen: dialog->AbbrechenButton->click(); break;
    case WayOut::Escape: QTest::keyClick(dialog, Qt::Key_Escape); break;
    case WayOut::CloseBox: dialog->close(); break;
    }
}

struct Case {
    const char *what;
    std::function<ChecklistForm *(Forms &)> dialog;
    std::function<void(test::TestContext &)> change;
    WayOut way;
    std::function<void(Forms &)> otherOk;  // "OK" in another sizing dialog
};

void okRain(Forms &f) { f.RegenabflussForm->OKButtonClick(); }
void okWater(Forms &f) { f.SchmutzwasserForm->OKButtonClick(); }
void okDensity(Forms &f) { f.DichtefaktorForm->OKButtonClick(); }

const Case Cases[] = {
    {"18 Auslaufventile DN 15 getippt",
     [](Forms &f) { return f.SchmutzwasserForm; },
     [](test::TestContext &t) {
         Forms &f = t.forms();
         f.SchmutzwasserForm->Edit1->setFocus();
         f.SchmutzwasserForm->Edit1->selectAll();
         QTest::keyClicks(f.SchmutzwasserForm->Edit1, "18");
     },
     WayOut::Escape, okRain},
    {"Waschanlagen, Reinigungsgeräte und Druck",
     [](Forms &f) { return f.SchmutzwasserForm; },
     [](test::TestContext &t) {
         Forms &f = t.forms();
         f.SchmutzwasserForm->Edit4->setText("3");
         f.SchmutzwasserForm->Edit6->setText("4");
         f.SchmutzwasserForm->CheckBox1->setChecked(true);
         f.SchmutzwasserForm->Edit7->setText("6");
     },
     WayOut::CloseBox, okRain},
    {"Flächen und Regenspende",
     [](Forms &f) { return f.RegenabflussForm; },
     [](test::TestContext &t) {
         TRegenabflussForm &rain = *t.forms().RegenabflussForm;
         rain.LabeledEdit1->setText("300");
         rain.RadioGroup1->setCurrentIndex(3);
         rain.RadioGroup1Click();
         rain.Edit1->setText("250");
     },
     WayOut::Abbrechen, okWater},
    {"gleichzeitiger Anfall",
     [](Forms &f) { return f.RegenabflussForm; },
     [](test::TestContext &t) { t.forms().RegenabflussForm->RadioGroup2->setCurrentIndex(1); },
     WayOut::Escape, okWater},
    {"Schrägregenfläche übernommen",
     [](Forms &f) { return f.RegenabflussForm; },
     [](test::TestContext &t) {
         TSchraegregenForm &oblique = *t.forms().SchraegregenForm;
         t.prompt.onModal = [&oblique](QDialog *) {
             oblique.sEdit6->setText("5");
             oblique.sEdit1->setText("1");
             oblique.sEdit3->setText("3");
             oblique.OKButtonClick();
             return int(QDialog::Accepted);
         };
         t.forms().RegenabflussForm->Button1Click(2);
         t.prompt.onModal = nullptr;
         EXPECT_TRUE(t.shared().sizing.obliqueRainRows[1]);
     },
     WayOut::CloseBox, okWater},
    {"Flüssigkeiten und Fameanteil",
     [](Forms &f) { return f.DichtefaktorForm; },
     [](test::TestContext &t) {
         Forms &f = t.forms();
         f.DichtefaktorForm->CheckBox6->setChecked(true);
         f.DichtefaktorForm->RadioGroup1->setCurrentIndex(4);
         f.DichtefaktorForm->CheckBox1Click(f.DichtefaktorForm->RadioGroup1);
     },
     WayOut::Escape, okRain},
    {"Schlammanfall",
     [](Forms &f) { return f.SchlammVolumenForm; },
     [](test::TestContext &t) {
         Forms &f = t.forms();
         f.SchlammVolumenForm->ComboBox1->setCurrentIndex(2);
         f.SchlammVolumenForm->CheckBox1Click();
     },
     WayOut::Abbrechen, okDensity},
    {"andere Konfiguration",
     [](Forms &f) { return f.LFAKonfigForm; },
     [](test::TestContext &t) {
         Forms &f = t.forms();
         f.LFAKonfigForm->sComboBox1->setCurrentIndex(1);
         f.LFAKonfigForm->sCheckBox3->setChecked(true);
     },
     WayOut::Escape, okDensity},
    {"Fragen der Bemessung",
     [](Forms &f) { return f.BemessungLFAForm; },
     [](test::TestContext &t) {
         Forms &f = t.forms();
         f.BemessungLFAForm->RadioGroup1->setCurrentIndex(1);
         f.BemessungLFAForm->RadioGroup2->setCurrentIndex(0);
         f.BemessungLFAForm->RadioGroup1Click();
         f.BemessungLFAForm->BemerkungenEdit1->setText("verworfen");
     },
     WayOut::CloseBox, okRain},
};

} // namespace

TEST(SizingRoundTrip, ADialogLeftWithoutOkChangesNeitherTheSizingNorTheSavedProject)
{
    for (const Case &c : Cases) {
        SCOPED_TRACE(c.what);
        Program first;
        sizeThroughTheDialogs(first.forms());
        const QStringList before = sizingSeen(*first.ctx);
        ASSERT_TRUE(first.forms().BemessungLFAForm->JvgLabel5->text().startsWith("Insgesamt 10 Auslaufventile"));
        ASSERT_EQ(first.forms().BemessungLFAForm->JvgLabel11->text(), "Dichtefaktor: 1,5");

        ChecklistForm *dialog = c.dialog(first.forms());
        dialog->show();
        c.change(first);
        leave(dialog, c.way);
        EXPECT_FALSE(dialog->isVisible());
        c.otherOk(first.forms());
        first.forms().BemessungLFAForm->OKButtonClick();
        EXPECT_EQ(sizingSeen(*first.ctx), before);

        first.saveAs(first.tmp.filePath("Bemessung"));
        Program second;
        second.shared().paths.photoRoot = first.shared().paths.photoRoot;
        second.open(first.tmp.filePath("Bemessung.vrx"));
        EXPECT_EQ(sizingSeen(*second.ctx), before);
    }
}
