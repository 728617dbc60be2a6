// A sizing dialog left without "OK" changes nothing that the next "OK"
// elsewhere, the hub's verdict, the project file or the report reads. A
// sizing nobody made rates nothing, in the first report and after any number
// of opens; an open computes no size the saving program did not have.
#include "app/Hauptfenster.h"
#include "calc/BemessungLFANeu.h"
#include "calc/Dichtefaktor.h"
#include "calc/LFAKonfig.h"
#include "calc/RegenabflussQr.h"
#include "calc/SchlammVolumen.h"
#include "calc/Schraegregenbemessung.h"
#include "calc/SchmutzwasserQs.h"
#include "capture/Abscheideranlage.h"
#include "project/ProjectFile.h"
#include "report/Druck2.h"
#include "report/Pruefbericht.h"
#include "report/ReportFill.h"
#include "report/ReportSections.h"
#include "support/WrittenDocuments.h"
#include "widgets/ProgressDialog.h"
#include "word/DocxContents.h"
#include "state/Paths.h"
#include "state/SizingValues.h"
#include "support/TestContext.h"
#include "widgets/Overview.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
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

namespace {

// A program that writes its report with the program's own Word layer, the
// class and deadline texts as start-up leaves them, driven through its menu.
struct Inspector : Program {
    Inspector()
    {
        test::writeDocuments(*this);
        shared().ratings.defectClassTexts = {"geringfügiger Mangel", "erheblicher Mangel", "gefährlicher Mangel"};
        shared().ratings.deadlineTexts = {"1 Monat", "3 Monate", "6 Monate", "max. 5 Jahre"};
    }
    // "OK" in a window opened from the main window's menu.
    void okThroughMenu(const char *item)
    {
        prompt.onModal = [](QDialog *dialog) {
            static_cast<ChecklistForm *>(dialog)->OKButton->click();
            return int(QDialog::Accepted);
        };
        forms().Form1->menuItem(item)->trigger();
        prompt.onModal = nullptr;
    }
    // The report as the written document holds it.
    word::DocxContents report()
    {
        forms().Drucken2->JvProgressDialog1->showProgress();
        generateInspectionReport(*ctx);
        const QDir out(documentFolder());
        const QStringList made = out.entryList(QDir::Files, QDir::Time);
        EXPECT_FALSE(made.isEmpty());
        return made.isEmpty() ? word::DocxContents{} : word::readDocxContents(out.filePath(made.first()));
    }
};

QStringList valueLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {"<nicht lesbar>"};
    return QString::fromLatin1(f.readAll()).split("\r\n").mid(0, project::ValueLineCount);
}

// The sizing as the written report shows it: sections 4, the measurement
// appendix and the regulation boxes, each field with what the document holds.
QStringList sizingShown(const word::DocxContents &doc)
{
    QStringList fields = report::fieldsOf(report::sizingTable()) + report::fieldsOf(report::appendixInstalledTable()) +
                         report::fieldsOf(report::appendixRestTable());
    fields << "Vorschrift101";
    QStringList shown;
    for (const QString &f : fields)
        shown << f + "=" + (doc.checks.contains(f) ? (doc.checks.value(f) ? "x" : "o") : doc.texts.value(f, "<fehlt>"));
    return shown;
}

// Three programs in turn: the inspection saved (file 1) and reported (report
// 1), opened, saved (file 2) and reported (report 2), opened and saved again
// (file 3) and reported (report 3).
struct RoundTrip {
    QStringList files[3];
    word::DocxContents reports[3];
};

RoundTrip roundTrip(Inspector &first)
{
    RoundTrip r;
    QString file = first.tmp.filePath("Anlage1.vrx");
    first.saveAs(file);
    r.files[0] = valueLines(file);
    r.reports[0] = first.report();
    Inspector second, third;
    Inspector *programs[] = {&second, &third};
    for (int k = 1; k <= 2; ++k) {
        Inspector &p = *programs[k - 1];
        p.shared().paths.photoRoot = first.shared().paths.photoRoot;
        p.open(file);
        file = p.tmp.filePath(QString("Anlage%1.vrx").arg(k + 1));
        p.saveAs(file);
        r.files[k] = valueLines(file);
        r.reports[k] = p.report();
    }
    return r;
}

void expectSameAfterOpens(const RoundTrip &r)
{
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(QString("Datei und Bericht %1").arg(k + 1).toStdString());
        ASSERT_EQ(r.files[k].size(), r.files[0].size());
        for (qsizetype n = 0; n < r.files[0].size(); ++n)
            EXPECT_EQ(r.files[k][n], r.files[0][n]) << "Zeile " << n;
        EXPECT_EQ(sizingShown(r.reports[k]), sizingShown(r.reports[0]));
    }
}

// What an unrated sizing shows: no verdict box ticked, the class and
// deadline fields of the nominal size and the sludge trap as the template
// has them, and no impact factor or required size beyond the zeros of a
// sizing never computed.
void expectUnrated(const word::DocxContents &doc, const word::DocxContents &blank)
{
    for (const char *box : {"NS4OK", "NS4NichtOK", "NSFame4OK", "NSFame4NichtOK", "SFInhaltOK", "SFInhaltnichtOK",
                            "MessNSVorhanden", "MessNSvorhandenNein", "MessNSFamevorhanden", "MessNSFameVorhandNei",
                            "MessVvorhandenJa", "MessVvorhandenNein", "MessNSSFJa", "MessNSSFnein", "MessNSSFFameJa",
                            "MessNSSFFameNein", "Messausreichend", "Messnichtausreichend"})
        EXPECT_FALSE(doc.checks.value(box)) << box;
    for (const char *field : {"Klasse4", "Frist4", "Klasse4SF", "Frist4SF"})
        EXPECT_EQ(doc.texts.value(field), blank.texts.value(field)) << field;
    EXPECT_EQ(doc.texts.value("Messfx"), "0,00");
    EXPECT_EQ(doc.texts.value("MessNsohneFame"), "0,00");
    EXPECT_EQ(doc.texts.value("MessNsmitFame"), "0,00");
    EXPECT_EQ(doc.texts.value("NSErrechnetGross"), "0");
    EXPECT_EQ(doc.texts.value("SFErrechnetGross"), "0");
}

} // namespace

// Nothing entered in the sizing, with or without "OK" in one of its windows
// left as it opened: every report leaves the sizing unrated, and files and
// reports stay the same through two opens. An open used to compute NS 3 from
// the start values and rate the plant short of it.
TEST(SizingRoundTrip, NoSizingInputRatesNothingBeforeAndAfterOpens)
{
    const word::DocxContents blank =
        word::readDocxContents(QStringLiteral(RENDAL_PROGRAM_DIR "/BerichtSoloHV.docx"));
    const struct {
        const char *what;
        const char *menuItem;  // the window whose "OK" is pressed untouched; none: nothing opened
    } cases[] = {
        {"keine Bemessung", nullptr},
        {"Regenwasseranfall berechnen Qr", "RegenwasseranfallberechnenQr1"},
        {"Schmutzwasseranfall berechnen Qs", "SchmutzwasseranfallberechnenQs1"},
        {"Schlammanfall angeben", "Schlammanfallangeben1"},
        {"Dichtefaktor angeben", "Dichtefaktorangeben1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Inspector first;
        first.forms().AbscheideranlageForm->AnordnungCombo->setCurrentIndex(0);  // S-I-P
        if (c.menuItem) {
            first.okThroughMenu(c.menuItem);
            EXPECT_FALSE(sizingEntered(*first.ctx));
            EXPECT_EQ(first.forms().BemessungLFAForm->JvgLabel13->text(), "Geforderte Nenngröße: ");
        }
        const RoundTrip r = roundTrip(first);
        expectSameAfterOpens(r);
        for (const auto &doc : r.reports)
            expectUnrated(doc, blank);
    }
}

// Areas, a rain intensity and a liquid were entered and taken with "OK", the
// hub never completed: the required size is what the saving program
// computed, and the nominal size without FAME stays the "0" it saved. An
// open used to compute that size for the first time and print it.
TEST(SizingRoundTrip, AnOpenComputesNoNominalSizeTheSavedSizingNeverReached)
{
    Inspector first;
    Forms &f = first.forms();
    f.AbscheideranlageForm->AnordnungCombo->setCurrentIndex(0);  // S-I-P
    TRegenabflussForm &rain = *f.RegenabflussForm;
    rain.LabeledEdit1->setText("300");
    rain.LabeledEdit2->setText("200");
    rain.RadioGroup1->setCurrentIndex(2);
    rain.OKButtonClick();
    f.DichtefaktorForm->CheckBox4->setChecked(true);
    f.DichtefaktorForm->RadioGroup1->setCurrentIndex(2);
    f.DichtefaktorForm->OKButtonClick();
    ASSERT_TRUE(sizingEntered(*first.ctx));
    ASSERT_GT(first.shared().sizing.requiredNominalSize, 0);

    const RoundTrip r = roundTrip(first);
    expectSameAfterOpens(r);
    for (const auto &file : r.files)
        EXPECT_EQ(file.value(390), "0");
    for (const auto &doc : r.reports) {
        EXPECT_EQ(doc.texts.value("MessNsohneFame"), "0,00");
        // The size without FAME was never computed: its verdict stays open,
        // the one with FAME judges the required size.
        EXPECT_FALSE(doc.checks.value("NS4OK") || doc.checks.value("NS4NichtOK"));
        EXPECT_TRUE(doc.checks.value("NSFame4NichtOK"));
        EXPECT_EQ(doc.texts.value("NSErrechnetGross"), r.reports[0].texts.value("NSErrechnetGross"));
        EXPECT_NE(doc.texts.value("NSErrechnetGross"), "0");
    }
}

// A sizing completed through every dialog keeps its figures and verdicts
// through two opens; "DIN 1999-101" stays as saved, whether the density
// dialog's "OK" ticked it for a FAME share or the inspector ticked it
// without one (an open used to untick it then).
TEST(SizingRoundTrip, ACompletedSizingAndTheRegulationBoxStayThroughOpens)
{
    const struct {
        const char *what;
        int fame;
        bool regulationTicked;  // by hand, after the sizing
    } cases[] = {
        {"ohne Fameanteil", 0, false},
        {"ohne Fameanteil, DIN 1999-101 von Hand", 0, true},
        {"Fameanteil 5 - 10%", 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Inspector first;
        first.forms().DichtefaktorForm->RadioGroup1->setCurrentIndex(c.fame);
        sizeThroughTheDialogs(first.forms());
        first.forms().Form1->Vorschrift101->setChecked(c.regulationTicked);
        const RoundTrip r = roundTrip(first);
        expectSameAfterOpens(r);
        for (const auto &doc : r.reports) {
            EXPECT_TRUE(doc.checks.value("NS4OK") || doc.checks.value("NS4NichtOK"));
            EXPECT_NE(doc.texts.value("Messfx"), "0,00");
            EXPECT_EQ(doc.checks.value("Vorschrift101"), c.regulationTicked);
            EXPECT_EQ(doc.checks.value("Mess1999_101"), c.regulationTicked);
        }
    }
}
