// What the inspector chose comes back from a save and an open as it was, and
// what the program derives from it reads the same before and after: the
// sampling finding, the recirculation nobody answered, the order check's
// box, the plant data's verdict.
#include "app/Hauptfenster.h"
#include "calc/Abwasseranfallstellen.h"
#include "calc/LFAKonfig.h"
#include "capture/Abscheideranlage.h"
#include "capture/Ordnungspruefung.h"
#include "capture/Probenahme.h"
#include "capture/Wasserkreislauf.h"
#include "capture/Zustand.h"
#include "report/Berichtsfelder.h"
#include "report/ReportTestSupport.h"
#include "state/Paths.h"
#include "support/TestFiles.h"
#include "widgets/Overview.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace rendal;

namespace {

// The hub's sampling finding: the 405th line, 404 counted from 0.
constexpr int SamplingFindingLine = 404;

// One program of the round trip, with the word processor of the report tests.
struct Program {
    test::Report r;
    explicit Program(const QString &photoRoot) { r.t.shared().paths.photoRoot = photoRoot; }
    Forms &forms() { return r.t.forms(); }
    void saveAs(const QString &file)
    {
        r.t.prompt.fileAnswers.push_back(file);
        forms().Form1->menuItem("Speichern1")->trigger();
    }
    void open(const QString &file)
    {
        r.t.prompt.fileAnswers.push_back(file);
        forms().Form1->menuItem("Laden1")->trigger();
    }
    QString overview(int line) { return forms().overview->overviewLabel(line)->text(); }
    // The report's fields of the sections these inspections touch, as
    // "name=value"; a field the report leaves out is not listed.
    QStringList report()
    {
        r.word->texts.clear();
        r.word->checks.clear();
        r.run();
        QStringList out;
        for (const ReportField &f : reportFields()) {
            if (f.section != ReportSection::Ordnungspruefung && f.section != ReportSection::Anlagendaten &&
                f.section != ReportSection::Probenahme && f.section != ReportSection::Zustand)
                continue;
            if (r.word->texts.contains(f.qname()))
                out << f.qname() + '=' + r.word->texts.value(f.qname());
            if (r.word->checks.contains(f.qname()))
                out << f.qname() + '=' + (r.word->checks.value(f.qname()) ? "x" : "o");
        }
        // Whether the cover ticks the order check as part of the inspection.
        out << QStringLiteral("OrdnungspruefungCheckBox=%1").arg(forms().Form1->OrdnungspruefungCheckBox->isChecked());
        return out;
    }
};

QList<QByteArray> linesOf(const QString &file) { return test::content(file).split('\n'); }

// The inspection made in a first program, saved (file 1) and reported; then
// opened and saved in a second (file 2), opened and saved in a third (file 3),
// each reporting after its open.
struct RoundTrip {
    QTemporaryDir folder;
    QString root = folder.filePath("Fotos/");
    QString file = folder.filePath("Anlage.vrx");
    std::unique_ptr<Program> first = std::make_unique<Program>(root);
    std::unique_ptr<Program> second, third;
    QList<QByteArray> file1, file2, file3;
    QStringList report1, report2, report3;

    void run()
    {
        first->saveAs(file);
        file1 = linesOf(file);
        report1 = first->report();
        second = std::make_unique<Program>(root);
        second->open(file);
        report2 = second->report();
        second->forms().Form1->Neu1->trigger();
        file2 = linesOf(file);
        third = std::make_unique<Program>(root);
        third->open(file);
        report3 = third->report();
        third->forms().Form1->Neu1->trigger();
        file3 = linesOf(file);
    }
    void expectSame() const
    {
        ASSERT_GT(file1.size(), SamplingFindingLine);
        ASSERT_EQ(file2.size(), file1.size());
        ASSERT_EQ(file3.size(), file1.size());
        for (qsizetype i = 0; i < file1.size(); ++i) {
            EXPECT_EQ(file2[i], file1[i]) << "line " << i;
            EXPECT_EQ(file3[i], file1[i]) << "line " << i;
        }
        EXPECT_EQ(report2, report1);
        EXPECT_EQ(report3, report1);
    }
};

enum Question { Unanswered = -1, Ja = 0, Nein = 1 };
enum Finding { Sound = 0, Missing = 1, Defective = 2 };

} // namespace

// The finding chosen in the condition hub after the sampling question, or
// without it, is the one every later open shows, saves and reports; the
// overview's line says the same.
TEST(OpenKeepsInputs, TheSamplingFindingChosenInTheHubStaysThroughOpensAndSaves)
{
    const struct {
        Question question;
        Finding finding;
        const char *line;
        const char *overview;
    } cases[] = {
        {Unanswered, Missing, "1", "Probenahmeschacht fehlt"},
        {Ja, Missing, "1", "Probenahmeschacht fehlt"},
        {Nein, Missing, "1", "Probenahmeschacht fehlt"},
        {Nein, Defective, "2", "Probenahmeschacht hat Mängel"},
        {Ja, Defective, "2", "Probenahmeschacht hat Mängel"},
        {Nein, Sound, "0", "Probenahmeschacht Mängelfrei"},
        {Unanswered, Sound, "0", "Probenahmeschacht Mängelfrei"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "Frage " << c.question << ", Befund " << c.finding);
        RoundTrip trip;
        Forms &f = trip.first->forms();
        if (c.question != Unanswered) {
            f.PForm->RadioGroup1->setCurrentIndex(c.question);
            f.PForm->RadioGroup1Click();
        }
        f.ZustandForm->sfeinbauedit1->setCurrentIndex(c.finding);
        f.ZustandForm->OKButtonClick();
        ASSERT_EQ(trip.first->overview(overview::SamplingConditionLine), c.overview);
        trip.run();
        EXPECT_EQ(trip.file1.value(SamplingFindingLine).trimmed(), c.line);
        trip.expectSame();
        for (Program *p : {trip.second.get(), trip.third.get()}) {
            EXPECT_EQ(p->forms().ZustandForm->sfeinbauedit1->currentIndex(), c.finding);
            EXPECT_EQ(p->overview(overview::SamplingConditionLine), c.overview);
        }
        if (c.finding == Missing) {
            EXPECT_TRUE(trip.report1.contains("EinbaumitMängel7_5=x"));
            EXPECT_TRUE(trip.report1.contains("PEinbau1=Probenahmemöglichkeit fehlt"));
        }
    }
}

// The inspector's own answer still sets the finding: "Nein" makes the
// facility missing, "Ja" takes that back.
TEST(OpenKeepsInputs, TheSamplingAnswerOfTheInspectorStillSetsTheFinding)
{
    test::Report r;
    Forms &f = r.t.forms();
    TPForm &sampling = *f.PForm;
    sampling.RadioGroup1->setCurrentIndex(Nein);
    sampling.RadioGroup1Click();
    EXPECT_EQ(f.ZustandForm->sfeinbauedit1->currentIndex(), Missing);
    EXPECT_EQ(f.overview->overviewLabel(overview::SamplingConditionLine)->text(), "Probenahmeschacht fehlt");
    sampling.RadioGroup1->setCurrentIndex(Ja);
    sampling.RadioGroup1Click();
    EXPECT_EQ(f.ZustandForm->sfeinbauedit1->currentIndex(), Sound);
}

// A recirculation nobody answered leaves its verdict out of every report, as
// an unrated sizing does; an answered one is rated in both.
TEST(OpenKeepsInputs, ARecirculationNobodyAnsweredIsRatedInNoReport)
{
    const struct {
        int recirculation, connected, additionalLoad;
        const char *verdict;  // nullptr: not written
    } cases[] = {
        {-1, -1, -1, nullptr},
        {1, 0, 1, "geringfügiger Mangel, max. 5 Jahre Frist"},
        {0, 0, 1, "Keine Mängel"},
        {-1, 1, -1, "erheblicher Mangel, 3 Monate Frist"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.recirculation << "/" << c.connected << "/" << c.additionalLoad);
        RoundTrip trip;
        TWasserkreislaufForm &w = *trip.first->forms().WasserkreislaufForm;
        for (const auto &[list, answer] : {std::pair{w.RadioGroup1, c.recirculation}, {w.RadioGroup2, c.connected},
                                           {w.RadioGroup3, c.additionalLoad}})
            if (answer >= 0) {
                list->setCurrentIndex(answer);
                w.Klassifizierung();
            }
        trip.run();
        trip.expectSame();
        const QString verdict = c.verdict ? QStringLiteral("Klasse3_5=") + c.verdict : QString();
        for (const QStringList &report : {trip.report1, trip.report2}) {
            const QStringList written = report.filter(QRegularExpression("^Klasse3_5="));
            EXPECT_EQ(written, c.verdict ? QStringList{verdict} : QStringList());
        }
        const QString label = trip.second->forms().WasserkreislaufForm->Label1->text();
        EXPECT_EQ(label, c.verdict ? QString::fromUtf8(c.verdict) : UnratedText);
    }
}

// The order check's "OK" ticks the inspection's order check; the inspector
// may take the tick off again, and an open keeps it off.
TEST(OpenKeepsInputs, AnOpenKeepsTheOrderCheckBoxAsTheInspectorLeftIt)
{
    for (bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        RoundTrip trip;
        Forms &f = trip.first->forms();
        for (QComboBox *list : f.OrdnungspruefungForm->findChildren<QComboBox *>())
            list->setCurrentIndex(0);
        f.OrdnungspruefungForm->OKButtonClick();
        ASSERT_TRUE(f.Form1->OrdnungspruefungCheckBox->isChecked());
        f.Form1->OrdnungspruefungCheckBox->setChecked(ticked);
        trip.run();
        trip.expectSame();
        EXPECT_EQ(trip.second->forms().Form1->OrdnungspruefungCheckBox->isChecked(), ticked);
        EXPECT_EQ(trip.second->overview(overview::OrderVerdictLine), "Mängelfrei");
    }
}

// An order check nobody answered gives no verdict, no tick and no done tick
// after an open, from the menu as from the command line; the open names the
// first missing answer.
TEST(OpenKeepsInputs, AnUnansweredOrderCheckShowsNoVerdictAfterAnOpen)
{
    RoundTrip trip;
    const QString before = trip.first->overview(overview::OrderVerdictLine);
    trip.run();
    trip.expectSame();
    for (bool commandLine : {false, true}) {
        SCOPED_TRACE(commandLine ? "Befehlszeile" : "Menü");
        Program program(trip.root);
        if (commandLine) {
            program.r.t.ctx->arguments = {trip.file};
            program.r.t.shared().project.commandLineLoad = true;
            program.forms().Form1->Laden1Click();
        } else {
            program.open(trip.file);
        }
        EXPECT_EQ(program.overview(overview::OrderVerdictLine), before);
        EXPECT_FALSE(program.forms().Form1->OrdnungspruefungCheckBox->isChecked());
        EXPECT_NE(program.forms().Form1->imageIndex(overview::OrderButton), 9);  // no done tick
        QStringList notes;
        for (const auto &m : program.r.t.prompt.messages)
            notes << m.text;
        EXPECT_TRUE(notes.contains("Sie haben einen Punkt übersehen: Betriebstagebuch...!"))
            << notes.join('\n').toStdString();
    }
}

// The plant data's verdict on the overview sums up the recirculation too:
// after an open it is the verdict the inspector's "OK" wrote.
TEST(OpenKeepsInputs, ThePlantDataVerdictAfterAnOpenCountsTheRecirculation)
{
    RoundTrip trip;
    Forms &f = trip.first->forms();
    TAbscheideranlageForm &plant = *f.AbscheideranlageForm;
    plant.LeitungsverlaufRadioGroup->setCurrentIndex(0);
    plant.LeitungsverlaufRadioGroupClick();
    plant.EntwässerungssystemCombo->setCurrentIndex(1);
    plant.EntwässerungsystemRadio->setCurrentIndex(0);
    plant.EntwässerungssystemComboChange();
    plant.AnordnungCombo->setCurrentIndex(4);  // "andere Konfiguration ..."
    f.LFAKonfigForm->sComboBox1->setCurrentIndex(0);
    f.AbwasseranfallstellenForm->ComboBox1->setCurrentIndex(0);  // rain runoff connected
    f.AbwasseranfallstellenForm->Klassifizierung();
    TWasserkreislaufForm &w = *f.WasserkreislaufForm;
    w.RadioGroup1->setCurrentIndex(1);  // "fehlt"
    w.RadioGroup2->setCurrentIndex(0);
    w.RadioGroup3->setCurrentIndex(1);
    w.Klassifizierung();
    plant.OKButtonClick();
    const QString verdict = trip.first->overview(overview::PlantVerdictLine);
    QStringList notes;
    for (const auto &m : trip.first->r.t.prompt.messages)
        notes << m.text;
    ASSERT_EQ(verdict, "geringfügige Mängel") << notes.join('\n').toStdString();
    trip.run();
    trip.expectSame();
    EXPECT_EQ(trip.second->overview(overview::PlantVerdictLine), verdict);
    EXPECT_EQ(trip.third->overview(overview::PlantVerdictLine), verdict);
}
