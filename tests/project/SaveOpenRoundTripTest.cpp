// An inspection made through the program's own windows and menu, saved
// (file 1) and reported (report 1) with the real Word layer; opened the next
// day in a new program, saved (file 2) and reported (report 2); opened in a
// third program and saved (file 3). The three files hold the same lines and
// the two reports the same fields: what the user chose stays, nothing he did
// not choose appears.
#include "app/Hauptfenster.h"
#include "calc/BemessungLFANeu.h"
#include "calc/LFAKonfig.h"
#include "calc/Dichtefaktor.h"
#include "calc/SchlammVolumen.h"
#include "capture/Abscheideranlage.h"
#include "capture/AbscheiderTeil.h"
#include "capture/Bilder.h"
#include "capture/Dichtheit.h"
#include "capture/Probenahme.h"
#include "capture/SchlammfangMenge.h"
#include "capture/Wartung.h"
#include "capture/Zustand.h"
#include "capture/ZustandEingabeFreieText.h"
#include "capture/ZustandLFAI.h"
#include "capture/ZustandLFAII.h"
#include "capture/ZustandSF.h"
#include "capture/ZustandSonstigeAnlagen.h"
#include "program/MenuWindows.h"
#include "project/ProjectFile.h"
#include "report/Druck2.h"
#include "support/SavedProject.h"
#include "support/TestFiles.h"
#include "support/WrittenDocuments.h"
#include "widgets/ProgressDialog.h"
#include "word/DocxContents.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>

using namespace rendal;
using test::MenuWindow;
using test::WayOut;

namespace {

// Every run fails today on at least one of five faults being mended beside
// this test: a chosen sampling finding that the open turns into "Mängelfrei",
// a typed float density the open loses, a typed cleaner temperature that
// falls back to its list's item, a sizing nobody made that the open rates,
// and a recirculation nobody answered that the open rates. The last two are
// in nearly every inspection, the new project's too. Until those fixes are
// in, every run is listed but disabled; set this to true then.
constexpr bool KnownFaultsMended = true;

// Runs that also fail on a fault beyond those five; they stay disabled until
// it is mended, then remove their names here.
const std::set<std::string> OtherFaults = {};

// The first program's day and the next day's, when the project is opened again.
const QDate FirstDay(2026, 12, 12);

struct Program : test::Inspector {
    Program(const QString &photoRoot, int day) : Inspector(photoRoot)
    {
        test::writeDocuments(*this);
        shared().paths.photoRoot = photoRoot;
        system.programs[QStringLiteral(".docx")] = QStringLiteral("Textverarbeitung");
        system.clock = QDateTime(FirstDay.addDays(day), QTime(9, 30));
    }
};

// The documents "Gi-Prüfbericht erzeugen", then "Prüfbericht erzeugen" in the
// report options write, and what the program says meanwhile.
QStringList reportStarted(Program &p)
{
    p.prompt.messages.clear();
    const QStringList before = QDir(p.documentFolder()).entryList({QStringLiteral("*.docx")}, QDir::Files);
    p.prompt.onModal = [&p](QDialog *dialog) {
        if (dialog == p.forms().Drucken2) {
            dialog->show();
            p.forms().Drucken2->Button1->click();
            dialog->hide();
        }
        return int(QDialog::Rejected);
    };
    p.main()->menuItem("Drucken1")->trigger();
    p.prompt.onModal = nullptr;
    QStringList made = QDir(p.documentFolder()).entryList({QStringLiteral("*.docx")}, QDir::Files);
    for (const QString &old : before)
        made.removeAll(old);
    return made;
}

// How the report start's refusal of a tank condition that no page would show
// begins, and the entry that stands for it in a report's fields.
const QString NoPageShows = QStringLiteral("Mit Mängeln angegeben ist der bauliche Zustand von:");
const QString RefusalEntry = QStringLiteral("<Meldung beim Erzeugen>");

// A report as the user makes it, read back from the document written. Where
// the report start refuses it for a tank condition that no page would show,
// the refusal is kept among the fields, and the fields are those of the
// document the report would have been, written by the report itself: the
// same inspection refuses the same way after an open, and its answers still
// reach the report.
word::DocxContents makeReport(Program &p)
{
    QStringList made = reportStarted(p);
    QString refusal;
    if (made.isEmpty() && p.prompt.texts().size() == 1 && p.prompt.texts().first().startsWith(NoPageShows)) {
        refusal = p.prompt.texts().first();
        const QStringList before = QDir(p.documentFolder()).entryList({QStringLiteral("*.docx")}, QDir::Files);
        p.forms().Drucken2->JvProgressDialog1->showProgress();
        p.main()->SendennachMSWordnurBericht();
        made = QDir(p.documentFolder()).entryList({QStringLiteral("*.docx")}, QDir::Files);
        for (const QString &old : before)
            made.removeAll(old);
    }
    if (made.size() != 1) {
        ADD_FAILURE() << "kein Bericht geschrieben: " << p.prompt.texts().join('\n').toStdString();
        return {};
    }
    word::DocxContents report = word::readDocxContents(p.documentFolder() + '/' + made.first());
    if (!refusal.isEmpty())
        report.texts.insert(RefusalEntry, refusal);
    return report;
}

struct RoundTrip {
    QByteArray files[3];
    word::DocxContents reports[2];
};

// What the user did in the first program, through its windows.
using Inspection = std::function<void(Program &)>;

// The whole round trip, or only its first program's file and report;
// `afterOpen` is what the user changes in the second program before it saves,
// `beforeOpen` what he does there before he opens the project.
RoundTrip roundTrip(const Inspection &inspect, bool whole = true, const Inspection &afterOpen = {},
                    const Inspection &beforeOpen = {})
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Fotos/")), file = dir.filePath(QStringLiteral("Anlage.vrx"));
    RoundTrip r;
    {
        Program first(root, 0);
        if (inspect)
            inspect(first);
        first.saveAs(file);
        r.files[0] = test::content(file);
        r.reports[0] = makeReport(first);
    }
    if (!whole)
        return r;
    {
        Program second(root, 1);
        if (beforeOpen)
            beforeOpen(second);
        second.open(file);
        if (afterOpen)
            afterOpen(second);
        second.saveAgain();
        r.files[1] = test::content(file);
        r.reports[1] = makeReport(second);
    }
    {
        Program third(root, 2);
        third.open(file);
        third.saveAgain();
        r.files[2] = test::content(file);
    }
    return r;
}

// A line as written, its line end's carriage return made visible.
QString shown(const QByteArray &line) { return QString::fromLatin1(line).replace('\r', QLatin1String("\\r")); }

// Every line in which two project files differ, compared as written (a blank
// more or a lost carriage return is a difference): a value line by its number
// (from 1) and what it holds, a line of the sections below by its number.
QStringList fileDifferences(const QByteArray &a, const QByteArray &b, const QString &nameA, const QString &nameB,
                            const std::set<int> &allowed = {})
{
    const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
    QStringList out;
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const QByteArray x = i < la.size() ? la[i] : QByteArray("<fehlt>");
        const QByteArray y = i < lb.size() ? lb[i] : QByteArray("<fehlt>");
        if (x == y || allowed.count(int(i) + 1))
            continue;
        const QString what = i < project::ValueLineCount
                                 ? QString::fromLatin1(project::lineTable()[size_t(i)].source)
                                 : QStringLiteral("Abschnitte");
        out << QStringLiteral("Zeile %1 (%2): %3 \"%4\", %5 \"%6\"")
                   .arg(i + 1)
                   .arg(what, nameA, shown(x), nameB, shown(y));
    }
    return out;
}

// Every form field and check box, by name, in which two reports differ. The
// report has no field of when it was made (its number and dates are the
// project's, made the next day all the same), so every field is compared.
QStringList reportDifferences(const word::DocxContents &a, const word::DocxContents &b, const QString &nameA,
                              const QString &nameB, const QStringList &allowed = {})
{
    QStringList out;
    QStringList names = a.texts.keys() + b.texts.keys() + a.checks.keys() + b.checks.keys();
    names.removeDuplicates();
    names.sort();
    for (const QString &name : names) {
        if (allowed.contains(name))
            continue;
        const auto value = [&name](const word::DocxContents &r) {
            if (r.texts.contains(name))
                return QStringLiteral("\"%1\"").arg(r.texts.value(name));
            if (r.checks.contains(name))
                return r.checks.value(name) ? QStringLiteral("angekreuzt") : QStringLiteral("leer");
            return QStringLiteral("<fehlt>");
        };
        const QString x = value(a), y = value(b);
        if (x != y)
            out << QStringLiteral("Feld %1: %2 %3, %4 %5").arg(name, nameA, x, nameB, y);
    }
    return out;
}

void expectNone(const QStringList &differences, const char *what)
{
    EXPECT_TRUE(differences.isEmpty()) << what << ":\n" << differences.join('\n').toStdString();
}

// File 1 = file 2 = file 3 line by line, report 1 = report 2 field by field.
void expectSameAfterOpens(const RoundTrip &r)
{
    expectNone(fileDifferences(r.files[0], r.files[1], "Datei 1", "Datei 2"), "Datei 1 und Datei 2");
    expectNone(fileDifferences(r.files[1], r.files[2], "Datei 2", "Datei 3"), "Datei 2 und Datei 3");
    expectNone(reportDifferences(r.reports[0], r.reports[1], "Bericht 1", "Bericht 2"), "Bericht 1 und Bericht 2");
}

// The runs of a table that fail today for a known fault, or those that do not:
// the former are instantiated under a "DISABLED_" name, which keeps them
// listed but not run.
template <class Run>
std::vector<Run> select(const std::vector<Run> &all, bool knownFault)
{
    std::vector<Run> out;
    for (const Run &run : all)
        if ((!KnownFaultsMended || OtherFaults.count(run.name())) == knownFault)
            out.push_back(run);
    return out;
}

template <class Run>
std::string runName(const testing::TestParamInfo<Run> &info)
{
    return info.param.name();
}

#define INSTANTIATE_RUNS(Suite, all)                                                                        \
    GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Suite);                                                   \
    INSTANTIATE_TEST_SUITE_P(SaveOpenRoundTrip, Suite, testing::ValuesIn(select(all, false)), runName<Suite::ParamType>); \
    INSTANTIATE_TEST_SUITE_P(DISABLED_SaveOpenRoundTrip, Suite, testing::ValuesIn(select(all, true)), runName<Suite::ParamType>)

// ---------------------------------------------------------------------------
// Inspections through the windows.

void answerWindow(Program &p, const MenuWindow &w, WayOut way = WayOut::Ok, std::mt19937 *random = nullptr)
{
    test::Answering how{random};
    EXPECT_TRUE(test::throughMenu(p, w, [&how](QDialog &d) { test::answerControls(d, how); }, way)) << w.name;
}

void leaveUntouched(Program &p, const MenuWindow &w, WayOut way)
{
    EXPECT_TRUE(test::throughMenu(p, w, {}, way)) << w.name;
}

// The cover of the main window, typed as the user types it.
void typeCover(Program &p)
{
    TForm1 &m = *p.main();
    test::typeInto(m.AuftraggeberFirmaEdit, QStringLiteral("Stadtwerke Musterstadt"));
    test::typeInto(m.AuftraggeberOrtEdit, QStringLiteral("Kassel"));
    test::typeInto(m.BetreiberFirmaEdit, QStringLiteral("Autohaus Müller GmbH"));
    test::typeInto(m.Standortedit, QStringLiteral("Waschplatz hinter Halle 2"));
    test::typeInto(m.Berichtnummeredit, QStringLiteral("-12"));
}

// Two photos with their captions, through the photo window's slots.
void takePhotos(Program &p)
{
    const MenuWindow &w = test::menuWindow("Fotodokumentation");
    EXPECT_TRUE(test::throughMenu(p, w, [&p](QDialog &) {
        for (int k : {1, 3}) {
            const QString jpeg = p.tmp.filePath(QStringLiteral("foto%1.jpg").arg(k));
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(k * 40, 200, 200));
            picture.save(jpeg, "JPEG");
            p.prompt.fileAnswers.push_back(jpeg);
            p.photos()->ImageClick(k);
            p.photos()->waitForImports();
            test::typeInto(p.photos()->slotEdit(k), k == 1 ? QStringLiteral("Zulauf") : QStringLiteral("Abscheider innen"));
        }
    }, WayOut::Ok));
}



// The new project's first file and report, made once, to compare with.
const RoundTrip &newProject()
{
    static const RoundTrip r = roundTrip({}, false);
    return r;
}


// Each window answered alone, with a complete answer, and left with "OK".
struct Answered {
    MenuWindow window;
    std::string name() const { return std::string("Beantwortet_") + window.name; }
    friend void PrintTo(const Answered &run, std::ostream *out) { *out << run.name(); }
};

std::vector<Answered> answeredRuns()
{
    std::vector<Answered> runs;
    for (const MenuWindow &w : test::menuWindows())
        runs.push_back({w});
    return runs;
}

class AnsweredAlone : public testing::TestWithParam<Answered> {};

TEST_P(AnsweredAlone, StaysAsAnswered)
{
    expectSameAfterOpens(roundTrip([](Program &p) { answerWindow(p, GetParam().window); }));
}

INSTANTIATE_RUNS(AnsweredAlone, answeredRuns());

// ---------------------------------------------------------------------------
// Each window left untouched: the project is the new project's, and stays so.

struct Untouched {
    MenuWindow window;
    WayOut way;
    std::string name() const { return std::string("Unberuehrt_") + window.name + "_" + test::wayName(way); }
    friend void PrintTo(const Untouched &run, std::ostream *out) { *out << run.name(); }
};

// What an untouched window's way out rightly changes: the tank condition
// windows' "OK" rates the design value "Mängelfrei" they show.
struct ExpectedChange {
    const char *window;
    WayOut way;
    std::set<int> lines;  // value lines, numbered from 1
    QStringList fields;
};
const std::vector<ExpectedChange> &expectedChanges()
{
    static const std::vector<ExpectedChange> table = {
        {"ZustandSchlammfang", WayOut::Ok, {501}, {}},    // Form1.Label20 "Schlammfang Mängelfrei"
        {"ZustandKlasseII", WayOut::Ok, {502}, {}},       // Form1.Label19 "LFA Klasse II Mängelfrei"
        {"ZustandKlasseI", WayOut::Ok, {503}, {}},        // Form1.Label18 "LFA Klasse I Mängelfrei"
        {"ZustandKompaktanlage", WayOut::Ok, {503}, {}},  // the same window and line for the compact system
    };
    return table;
}


class LeftUntouched : public testing::TestWithParam<Untouched> {};

TEST_P(LeftUntouched, ChangesNothing)
{
    const Untouched &u = GetParam();
    const RoundTrip r = roundTrip([&u](Program &p) { leaveUntouched(p, u.window, u.way); });
    expectSameAfterOpens(r);
    std::set<int> lines;
    QStringList fields;
    for (const ExpectedChange &c : expectedChanges())
        if (qstrcmp(c.window, u.window.name) == 0 && c.way == u.way) {
            lines = c.lines;
            fields = c.fields;
        }
    const RoundTrip &untouched = newProject();
    expectNone(fileDifferences(untouched.files[0], r.files[0], "neues Projekt", "Datei 1", lines),
               "neues Projekt und Datei 1");
    expectNone(reportDifferences(untouched.reports[0], r.reports[0], "neues Projekt", "Bericht 1", fields),
               "neues Projekt und Bericht 1");
}

std::vector<Untouched> untouchedRuns()
{
    std::vector<Untouched> runs;
    // The sizing windows' "OK" are cases of their own, below.
    const QStringList sizing = {"Regenwasseranfall", "Schmutzwasseranfall", "Schlammanfall", "Dichtefaktor"};
    for (const MenuWindow &w : test::menuWindows())
        for (WayOut way : test::WaysOut)
            if (way != WayOut::Ok || !sizing.contains(QLatin1String(w.name)))
                runs.push_back({w, way});
    return runs;
}

INSTANTIATE_RUNS(LeftUntouched, untouchedRuns());

// ---------------------------------------------------------------------------
// Random mixtures: windows drawn, answered with drawn items and left by a
// drawn way, from a fixed seed each.

struct Seed {
    unsigned seed;
    std::string name() const { return "Mischung_Saat" + std::to_string(seed); }
    friend void PrintTo(const Seed &run, std::ostream *out) { *out << run.name(); }
};

std::vector<Seed> mixtureRuns()
{
    std::vector<Seed> runs;
    for (unsigned seed = 1; seed <= 24; ++seed)
        runs.push_back({seed});
    return runs;
}

class Mixture : public testing::TestWithParam<Seed> {};

TEST_P(Mixture, StaysAsMade)
{
    const unsigned seed = GetParam().seed;
    SCOPED_TRACE(testing::Message() << "Saat " << seed);
    std::mt19937 random(seed);
    const auto &windows = test::menuWindows();
    QStringList steps;
    const RoundTrip r = roundTrip([&](Program &p) {
        if (random() % 2) {
            typeCover(p);
            steps << QStringLiteral("Deckblatt");
        }
        const int count = int(random() % 8) + 2;
        for (int i = 0; i < count; ++i) {
            const MenuWindow &w = windows[random() % windows.size()];
            const WayOut way = test::WaysOut[random() % 4];
            if (qstrcmp(w.name, "Fotodokumentation") == 0) {
                takePhotos(p);
                steps << QString::fromLatin1(w.name);
            } else {
                answerWindow(p, w, way, &random);
                steps << QStringLiteral("%1 (%2)").arg(QLatin1String(w.name), QLatin1String(test::wayName(way)));
            }
        }
    });
    SCOPED_TRACE(steps.join(QStringLiteral(", ")).toStdString());
    expectSameAfterOpens(r);
}

INSTANTIATE_RUNS(Mixture, mixtureRuns());

// ---------------------------------------------------------------------------
// The cases a user met.

struct Case {
    const char *what;
    Inspection inspect;
    bool againstNewProject = false;  // also compared with the untouched project
    std::string name() const { return std::string("Fall_") + what; }
    friend void PrintTo(const Case &run, std::ostream *out) { *out << run.name(); }
};

void chooseIn(Program &p, const char *window, const std::function<void(QDialog &)> &work)
{
    EXPECT_TRUE(test::throughMenu(p, test::menuWindow(window), work, WayOut::Ok)) << window;
}

// "Probenahmemöglichkeit fehlt" in the sampling facility's condition.
void samplingMissing(Program &p)
{
    chooseIn(p, "ZustandProbenahmeschacht",
             [&p](QDialog &) { test::choose(p.forms().ZustandForm->sfeinbauedit1, 1); });
}

// The sampling question answered (0 "Ja", 1 "Nein"), with the kind of sampling for "Ja".
void samplingAnswered(Program &p, int answer)
{
    chooseIn(p, "Probenahmeschacht", [&p, answer](QDialog &) {
        TPForm &f = *p.forms().PForm;
        test::choose(f.RadioGroup1, answer);
        if (answer == 0)
            test::choose(f.ProbenahmeArtRadioGroup, 0);
    });
}

// "0,95" typed into "Eigendichte:" of a separator part's window, answered otherwise.
Inspection ownDensity(const char *window)
{
    return [window](Program &p) {
        chooseIn(p, window, [](QDialog &d) {
            test::Answering how;
            test::answerControls(d, how);
            test::typeInto(static_cast<TAbscheiderTeilForm &>(d).sEdit1, QStringLiteral("0,95"));
        });
    };
}

// A value typed into one of the cleaners' editable lists.
Inspection typedCleanerValue(QComboBox *TAbscheideranlageForm::*list, const char *text)
{
    return [list, text](Program &p) {
        chooseIn(p, "Anlagendaten", [&p, list, text](QDialog &d) {
            test::Answering how;
            test::answerControls(d, how);
            test::choose(p.forms().AbscheideranlageForm->ReinigunganzahlCombo, 3);  // three cleaners in use
            test::typeInto((p.forms().AbscheideranlageForm->*list)->lineEdit(), QString::fromUtf8(text));
        });
    };
}

// "Dichtefaktor angeben" answered: a liquid ticked and a FAME share chosen.
void densityAnswered(Program &p)
{
    chooseIn(p, "Dichtefaktor", [&p](QDialog &) {
        TDichtefaktorForm &f = *p.forms().DichtefaktorForm;
        f.CheckBox1->click();  // "Ottokraftstoffe"
        test::choose(f.RadioGroup1, 2);  // "5 - 10%"
    });
}

// The plant's arrangement chosen in the plant data window, nothing else of it.
void arrangementChosen(Program &p)
{
    chooseIn(p, "Anlagendaten", [&p](QDialog &) { test::choose(p.forms().AbscheideranlageForm->AnordnungCombo, 0); });
}

// The class I separator's condition confirmed with a defect, and afterwards
// the plant's construction set to a compact system.
void classIDefectThenCompact(Program &p)
{
    chooseIn(p, "ZustandKlasseI", [&p](QDialog &) { test::choose(p.forms().BaulicherZustandLFAI->sfinnenedit1, 1); });
    chooseIn(p, "Anlagendaten",
             [&p](QDialog &) { test::choose(p.forms().AbscheideranlageForm->AnordnungBehälter, 1); });
}

void densityThenArrangement(Program &p)
{
    densityAnswered(p);
    arrangementChosen(p);
}

// The sizing rated through its window.
void sizingRated(Program &p)
{
    arrangementChosen(p);
    densityAnswered(p);
    chooseIn(p, "Bemessung", [&p](QDialog &) {
        test::choose(p.forms().BemessungLFAForm->RadioGroup1, 0);
        test::choose(p.forms().BemessungLFAForm->RadioGroup2, 1);
    });
}

// Then no sludge trap required ("keiner / nicht erforderlich"): the verdict follows.
void sizingRatedThenNoSludge(Program &p)
{
    sizingRated(p);
    chooseIn(p, "Schlammanfall", [&p](QDialog &) { test::choose(p.forms().SchlammVolumenForm->ComboBox1, 3); });
}

// Then what it was rated by taken back, the arrangement ("Bitte wählen ...")
// or the liquid: no rule sizes the plant any more, and no verdict stays.
void sizingRatedThenNoArrangement(Program &p)
{
    sizingRated(p);
    chooseIn(p, "Anlagendaten", [&p](QDialog &) { test::choose(p.forms().AbscheideranlageForm->AnordnungCombo, 5); });
}
void sizingRatedThenNoLiquid(Program &p)
{
    sizingRated(p);
    chooseIn(p, "Dichtefaktor", [&p](QDialog &) { p.forms().DichtefaktorForm->CheckBox1->click(); });
}

const std::vector<Case> &cases()
{
    static const std::vector<Case> table = {
        {"NeuesProjekt", {}},
        {"NurAnlagendaten",
         [](Program &p) {
             typeCover(p);
             answerWindow(p, test::menuWindow("Anlagendaten"));
         }},
        {"NurFotos", takePhotos},
        {"ProbenahmeFehlt_FrageOffen", samplingMissing},
        {"ProbenahmeFehlt_Ja", [](Program &p) { samplingAnswered(p, 0); samplingMissing(p); }},
        {"ProbenahmeFehlt_Nein", [](Program &p) { samplingAnswered(p, 1); samplingMissing(p); }},
        {"Eigendichte_KlasseI", ownDensity("KlasseIDaten")},
        {"Eigendichte_KlasseII", ownDensity("KlasseIIDaten")},
        {"Eigendichte_Kompaktanlage", ownDensity("KompaktanlageDaten")},
        {"Reiniger_Celsius1_75", typedCleanerValue(&TAbscheideranlageForm::Celsius1Combo, "75°C")},
        {"Reiniger_Celsius2_75", typedCleanerValue(&TAbscheideranlageForm::Celsius2Combo, "75°C")},
        {"Reiniger_Celsius3_75", typedCleanerValue(&TAbscheideranlageForm::Celsius3Combo, "75°C")},
        {"Reiniger_Bar1_80", typedCleanerValue(&TAbscheideranlageForm::Bar1Combo, "80 bar")},
        {"Reiniger_Bar2_80", typedCleanerValue(&TAbscheideranlageForm::Bar2Combo, "80 bar")},
        {"Reiniger_Bar3_80", typedCleanerValue(&TAbscheideranlageForm::Bar3Combo, "80 bar")},
        {"Reiniger_Bar2_75", typedCleanerValue(&TAbscheideranlageForm::Bar2Combo, "75 bar")},
        // The plant answered, its sizing never made.
        {"BemessungNieGemacht", [](Program &p) { answerWindow(p, test::menuWindow("Anlagendaten")); }},
        // Rain and wastewater entered, the sizing window never completed.
        {"BemessungseingabenOhneBemessung",
         [](Program &p) {
             answerWindow(p, test::menuWindow("Anlagendaten"));
             answerWindow(p, test::menuWindow("Regenwasseranfall"));
             answerWindow(p, test::menuWindow("Schmutzwasseranfall"));
         }},
        {"Regenwasseranfall_OK_unberuehrt",
         [](Program &p) { leaveUntouched(p, test::menuWindow("Regenwasseranfall"), WayOut::Ok); }, true},
        {"Schmutzwasseranfall_OK_unberuehrt",
         [](Program &p) { leaveUntouched(p, test::menuWindow("Schmutzwasseranfall"), WayOut::Ok); }, true},
        {"Schlammanfall_OK_unberuehrt",
         [](Program &p) { leaveUntouched(p, test::menuWindow("Schlammanfall"), WayOut::Ok); }, true},
        {"Dichtefaktor_OK_unberuehrt",
         [](Program &p) { leaveUntouched(p, test::menuWindow("Dichtefaktor"), WayOut::Ok); }, true},
        // Everything of the connection data answered but the recirculation.
        {"WasserkreislaufNieBeantwortet",
         [](Program &p) {
             answerWindow(p, test::menuWindow("Anlagendaten"));
             answerWindow(p, test::menuWindow("Abwasseranfallstellen"));
         }},
        // The density window answered before the arrangement: the sludge trap
        // is sized (or not) as where the arrangement came first.
        {"Dichtefaktor_dann_Anordnung", densityThenArrangement},
        // The overview line says what the condition window's "OK" wrote, for
        // the construction of that moment.
        {"ZustandKlasseI_Maengel_dann_Kompaktanlage", classIDefectThenCompact},
        {"BemessungBewertet_dann_SchlammanfallKeiner", sizingRatedThenNoSludge},
        {"BemessungBewertet_dann_AnordnungBitteWaehlen", sizingRatedThenNoArrangement},
        {"BemessungBewertet_dann_KeineFluessigkeit", sizingRatedThenNoLiquid},
        // Disposal answered, self-monitoring and its documentation left open.
        {"WartungUnbeantwortet",
         [](Program &p) {
             chooseIn(p, "Wartung", [&p](QDialog &) {
                 TWartungform &f = *p.forms().Wartungform;
                 test::choose(f.EntsorgungRadioGroup, 0);
             });
         }},
    };
    return table;
}

class Cases : public testing::TestWithParam<Case> {};

TEST_P(Cases, StayAsMade)
{
    const RoundTrip r = roundTrip(GetParam().inspect);
    expectSameAfterOpens(r);
    if (GetParam().againstNewProject) {
        expectNone(fileDifferences(newProject().files[0], r.files[0], "neues Projekt", "Datei 1"),
                   "neues Projekt und Datei 1");
        expectNone(reportDifferences(newProject().reports[0], r.reports[0], "neues Projekt", "Bericht 1"),
                   "neues Projekt und Bericht 1");
    }
}

INSTANTIATE_RUNS(Cases, cases());

// ---------------------------------------------------------------------------
// Opened, changed and saved: the same as one program that made the inspection
// and the change without saving and opening in between.

struct ChangeAfterOpen {
    std::string what;
    Inspection inspect, change;
    Inspection beforeOpen = {};  // in the second program, before it opens the project
    std::string name() const { return "GeoeffnetGeaendert_" + what; }
    friend void PrintTo(const ChangeAfterOpen &run, std::ostream *out) { *out << run.name(); }
};

// The order check ticked on the main window: a change elsewhere.
void orderCheckTicked(Program &p) { p.main()->OrdnungspruefungCheckBox->click(); }

// How the inspector leaves the free-text dialog without a finding.
enum class NoFinding { Abbrechen, Escape, CloseBox, EmptyText };

// The free-text dialog shown as the user sees it, a text typed (none for an
// empty one) and the dialog left without a finding; its result.
int leaveWithoutFinding(TFreierTextForm &dialog, NoFinding way)
{
    dialog.show();
    dialog.setResult(QDialog::Rejected);
    test::typeInto(dialog.LabeledEdit1, way == NoFinding::EmptyText ? QString() : QStringLiteral("verworfen"));
    switch (way) {
    case NoFinding::Abbrechen: dialog.Button2->click(); break;
    case NoFinding::Escape: QTest::keyClick(dialog.LabeledEdit1, Qt::Key_Escape); break;
    case NoFinding::CloseBox: dialog.close(); break;
    case NoFinding::EmptyText: dialog.Button1->click(); break;
    }
    EXPECT_FALSE(dialog.isVisible()) << "Der Dialog \"Freier Text\" bleibt offen.";
    dialog.hide();
    return dialog.result();
}

// Works in a condition window and leaves it with "OK"; a free-text dialog the
// work opens is left by `freeText`. The other treatment system's window opens
// from the sampling facility's, as the user opens it.
void inConditionWindow(Program &p, const char *window, const std::function<void(QDialog &)> &work,
                       std::optional<NoFinding> freeText = {})
{
    const bool fromHub = qstrcmp(window, "ZustandSonstigeAnlagen") == 0;
    QDialog *other = p.forms().ZustandSonstigeAnlagen;
    bool otherShown = false;
    const auto others = [&](QDialog *dialog) {
        if (fromHub && dialog == other) {
            otherShown = true;
            other->show();
            work(*other);
            other->setResult(QDialog::Rejected);
            test::leave(*other, WayOut::Ok);
            other->hide();
            return other->result();
        }
        if (freeText && dialog == p.forms().FreierTextForm)
            return leaveWithoutFinding(*p.forms().FreierTextForm, *freeText);
        return int(QDialog::Rejected);
    };
    const std::function<void(QDialog &)> pressHubButton = [&p](QDialog &) {
        p.forms().ZustandForm->JvNavPanelButton4->click();
    };
    EXPECT_TRUE(test::throughMenu(p, test::menuWindow(fromHub ? "ZustandProbenahmeschacht" : window),
                                  fromHub ? pressHubButton : work, WayOut::Ok, others))
        << window;
    EXPECT_EQ(otherShown, fromHub) << window;
}

// One free-text list of each condition window: the entry the project holds,
// another project's entry, and how "Freier Text" is then left without a finding.
struct FreeTextRow {
    const char *window;
    QComboBox *(*list)(Forms &);
    int entry, otherEntry;
    NoFinding way;
    const char *wayName;
};

const std::vector<FreeTextRow> &freeTextRows()
{
    static const std::vector<FreeTextRow> table = {
        {"ZustandSchlammfang", [](Forms &f) { return f.BaulicherZustandSF->sfinnenedit2; }, 3, 5, NoFinding::Abbrechen,
         "Abbrechen"},
        {"ZustandKlasseII", [](Forms &f) { return f.BaulicherZustandLFAII->sfeinbauedit2; }, 4, 2, NoFinding::Escape,
         "Escape"},
        // "Bauwerksabdeckung weist Lüftungsöffnungen auf"
        {"ZustandKlasseI", [](Forms &f) { return f.BaulicherZustandLFAI->sfabdeckedit2; }, 1, 0, NoFinding::Abbrechen,
         "Abbrechen"},
        {"ZustandKompaktanlage", [](Forms &f) { return f.BaulicherZustandLFAI->sfinnenedit3; }, 1, 4,
         NoFinding::CloseBox, "Schliessen"},
        {"ZustandSonstigeAnlagen", [](Forms &f) { return f.ZustandSonstigeAnlagen->sfeinbauedit3; }, 10, 3,
         NoFinding::EmptyText, "OhneText"},
        {"ZustandProbenahmeschacht", [](Forms &f) { return f.ZustandForm->sfeinbauedit2; }, 1, 0, NoFinding::Escape,
         "Escape"},
    };
    return table;
}

// The entry chosen in the list's window.
Inspection entryChosen(const FreeTextRow &l, int entry)
{
    return [l, entry](Program &p) {
        inConditionWindow(p, l.window, [&p, &l, entry](QDialog &) { test::choose(l.list(p.forms()), entry); });
    };
}

// "Freier Text" chosen in the list's window and left without a finding.
Inspection noFindingGiven(const FreeTextRow &l)
{
    return [l](Program &p) {
        inConditionWindow(p, l.window, [&p, &l](QDialog &) {
            QComboBox *list = l.list(p.forms());
            test::choose(list, list->findText(QStringLiteral("Freier Text")));
        }, l.way);
    };
}

// Another project opened first, with another entry chosen in the list.
Inspection otherProjectOpened(const FreeTextRow &l)
{
    return [l](Program &p) {
        const QString other = p.tmp.filePath(QStringLiteral("Andere Anlage.vrx"));
        p.saveAs(other);
        p.open(other);
        entryChosen(l, l.otherEntry)(p);
    };
}

const std::vector<ChangeAfterOpen> &changesAfterOpen()
{
    static const std::vector<ChangeAfterOpen> table = [] {
        std::vector<ChangeAfterOpen> rows = {
            {"Dichtefaktor_dann_Anordnung", densityThenArrangement, orderCheckTicked},
            {"ZustandKlasseI_Maengel_dann_Kompaktanlage", classIDefectThenCompact, orderCheckTicked},
        };
        for (const FreeTextRow &l : freeTextRows()) {
            const std::string what = std::string("FreierTextVerworfen_") + l.window + "_" + l.wayName;
            rows.push_back({what, entryChosen(l, l.entry), noFindingGiven(l)});
            rows.push_back({what + "_nachAnderemProjekt", entryChosen(l, l.entry), noFindingGiven(l),
                            otherProjectOpened(l)});
        }
        return rows;
    }();
    return table;
}

class ChangedAfterOpen : public testing::TestWithParam<ChangeAfterOpen> {};

TEST_P(ChangedAfterOpen, AsWithoutTheOpen)
{
    const ChangeAfterOpen &c = GetParam();
    const RoundTrip opened = roundTrip(c.inspect, true, c.change, c.beforeOpen);
    const RoundTrip one = roundTrip([&c](Program &p) {
        c.inspect(p);
        c.change(p);
    }, false);
    expectNone(fileDifferences(one.files[0], opened.files[1], "ohne Öffnen", "Datei 2"), "ohne Öffnen und Datei 2");
    expectNone(fileDifferences(opened.files[1], opened.files[2], "Datei 2", "Datei 3"), "Datei 2 und Datei 3");
    expectNone(reportDifferences(one.reports[0], opened.reports[1], "ohne Öffnen", "Bericht 2"),
               "ohne Öffnen und Bericht 2");
}

INSTANTIATE_RUNS(ChangedAfterOpen, changesAfterOpen());

// Whichever the inspector answered first, the arrangement or the density
// window, the sizing is the same.
TEST(SaveOpenRoundTripOrder, TheSizingDoesNotDependOnWhatWasAnsweredFirst)
{
    const RoundTrip densityFirst = roundTrip(densityThenArrangement, false);
    const RoundTrip arrangementFirst = roundTrip([](Program &p) {
        arrangementChosen(p);
        densityAnswered(p);
    }, false);
    expectNone(fileDifferences(arrangementFirst.files[0], densityFirst.files[0], "Anordnung zuerst",
                               "Dichtefaktor zuerst"),
               "die Dateien");
    expectNone(reportDifferences(arrangementFirst.reports[0], densityFirst.reports[0], "Anordnung zuerst",
                                 "Dichtefaktor zuerst"),
               "die Berichte");
    EXPECT_EQ(densityFirst.reports[0].texts.value(QStringLiteral("SFErrechnetGross")), QStringLiteral("650"));
}

// The sizing rated by the report from the entries, its window's "OK" never
// pressed: the cover's verdict and deadline proposal count the defect the
// report gives the sludge trap.
TEST(SaveOpenRoundTripVerdict, TheCoverCountsTheSizingAsTheReportRatesIt)
{
    const struct {
        const char *what;
        Inspection inspect;
    } cases[] = {
        {"Schlammfang zu klein", densityThenArrangement},
        {"Schlammanfall keiner",
         [](Program &p) {
             chooseIn(p, "Schlammanfall", [&p](QDialog &) { test::choose(p.forms().SchlammVolumenForm->ComboBox1, 3); });
         }},
    };
    for (const auto &c : cases) {
        const RoundTrip r = roundTrip([&c](Program &p) {
            // The class and deadline texts as the program's start and default settings leave them.
            p.shared().ratings.defectClassTexts = {QStringLiteral("geringfügiger Mangel"),
                                                   QStringLiteral("erheblicher Mangel"), QStringLiteral("gefährlicher Mangel")};
            p.shared().ratings.deadlineTexts = {QStringLiteral("1 Monat"), QStringLiteral("3 Monate"),
                                                QStringLiteral("6 Monate"), QStringLiteral("max. 5 Jahre")};
            c.inspect(p);
        }, false);
        const auto &fields = r.reports[0].texts;
        EXPECT_EQ(fields.value(QStringLiteral("Klasse4SF")), "erheblicher Mangel") << c.what;
        EXPECT_EQ(fields.value(QStringLiteral("Frist4SF")), "6 Monate") << c.what;
        EXPECT_EQ(fields.value(QStringLiteral("BefristungVorschlag")), "6 Monate") << c.what;
        const auto &boxes = r.reports[0].checks;
        EXPECT_TRUE(boxes.value(QStringLiteral("MitMangel"))) << c.what;
        EXPECT_FALSE(boxes.value(QStringLiteral("OhneMangel"))) << c.what;
        EXPECT_TRUE(boxes.value(QStringLiteral("NachprüfungJa"))) << c.what;
    }
}

// ---------------------------------------------------------------------------
// The cover against the pages: whatever the inspection, the cover's defect
// boxes and deadline proposal say what the report's pages print.

// The default deadline texts, and the step each stands for.
const QStringList Deadlines = {QStringLiteral("1 Monat"), QStringLiteral("3 Monate"), QStringLiteral("6 Monate"),
                               QStringLiteral("max. 5 Jahre")};

void defaultTexts(Program &p)
{
    p.shared().ratings.defectClassTexts = {QStringLiteral("geringfügiger Mangel"), QStringLiteral("erheblicher Mangel"),
                                           QStringLiteral("gefährlicher Mangel")};
    p.shared().ratings.deadlineTexts = {Deadlines[0], Deadlines[1], Deadlines[2], Deadlines[3]};
}

// A deadline text's step; 0 for no text.
int stepOf(const QString &deadline) { return int(Deadlines.indexOf(deadline)) + 1; }

// What the pages print of defects: any at all, and the deadline step the
// cover has to propose. Every class field of every section counts
// ("Klasse3_5", "klasse8_1", "sfklasse8_2", "KlasseInnen17_3", ...) with its
// term: the text of its "Frist" field where the template has one, else the
// term its own text ends with ("EM, 6 Monate", "erheblicher Mangel, 3 Monate
// Frist", "Gefährlicher Mangel, 6 Monate"; "EM" alone has none). A box "mit
// Mängeln" states a defect. A tank block 7.1 to 7.4 with a defect stands for
// the one step its condition window gives every tank defect ("3 Monate"),
// whatever its findings' terms; the sampling facility (7.5) at the term it prints.
struct PagesPrint {
    bool defects = false;
    int step = 0;
    QStringList seen;  // for the failure output
};

PagesPrint pagesPrint(const word::DocxContents &doc)
{
    static const QRegularExpression tankBlock(QStringLiteral("7_[1-4]$"));
    static const QRegularExpression defectBox(QStringLiteral("mitM(a|ä)ngel7_[1-5]$"));
    static const QRegularExpression classField(QStringLiteral("^(sf|II|I)?[kK]lasse"));
    PagesPrint out;
    for (auto it = doc.checks.cbegin(); it != doc.checks.cend(); ++it)
        if (it.value() && it.key().contains(defectBox)) {
            out.defects = true;
            out.step = std::max(out.step, it.key().contains(tankBlock) ? 2 : 0);
            out.seen << it.key();
        }
    for (auto it = doc.texts.cbegin(); it != doc.texts.cend(); ++it) {
        const QString &field = it.key(), &text = it.value();
        if (!field.contains(classField) || text.trimmed().isEmpty() || text == QLatin1String("Keine Mängel"))
            continue;
        out.defects = true;
        out.seen << field + "=" + text;
        if (field.contains(tankBlock)) {
            out.step = std::max(out.step, 2);
            continue;
        }
        const QString own = QStringLiteral("Frist") + field.mid(field.indexOf(QLatin1String("lasse")) + 5);
        QString term = doc.texts.value(own);
        if (term.trimmed().isEmpty()) {
            term = text.section(QStringLiteral(", "), -1);
            if (term.endsWith(QLatin1String(" Frist")))
                term.chop(6);
        }
        out.step = std::max(out.step, stepOf(term));
    }
    return out;
}

void expectCoverAsPages(const word::DocxContents &doc, const char *which)
{
    const PagesPrint pages = pagesPrint(doc);
    SCOPED_TRACE(std::string(which) + ": " + pages.seen.join(QStringLiteral(", ")).toStdString());
    EXPECT_EQ(doc.checks.value(QStringLiteral("MitMangel")), pages.defects);
    EXPECT_EQ(doc.checks.value(QStringLiteral("OhneMangel")), !pages.defects);
    EXPECT_EQ(stepOf(doc.texts.value(QStringLiteral("BefristungVorschlag"))), pages.step)
        << doc.texts.value(QStringLiteral("BefristungVorschlag")).toStdString();
}

// The plant's arrangement and construction chosen in the plant data window;
// for "andere Konfiguration ..." its window then takes the parts ticked.
Inspection plantIs(int arrangement, int construction, std::vector<QCheckBox *TLFAKonfigForm::*> parts = {})
{
    return [=](Program &p) {
        const auto configuration = [&p, parts](QDialog *dialog) {
            TLFAKonfigForm &f = *p.forms().LFAKonfigForm;
            if (dialog != &f)
                return int(QDialog::Rejected);
            f.show();
            f.setResult(QDialog::Rejected);
            test::choose(f.sComboBox1, 0);
            for (QCheckBox *TLFAKonfigForm::*part : parts)
                if (!(f.*part)->isChecked())
                    (f.*part)->click();
            test::leave(f, WayOut::Ok);
            f.hide();
            return f.result();
        };
        EXPECT_TRUE(test::throughMenu(p, test::menuWindow("Anlagendaten"), [&p, arrangement, construction](QDialog &) {
            TAbscheideranlageForm &plant = *p.forms().AbscheideranlageForm;
            test::choose(plant.AnordnungBehälter, construction);
            test::choose(plant.AnordnungCombo, arrangement);
        }, WayOut::Ok, configuration));
    };
}

// An entry chosen in a list of a condition window (the sampling facility's
// in the condition hub).
Inspection conditionIs(const char *window, QComboBox *(*list)(Forms &), int entry)
{
    return [=](Program &p) {
        inConditionWindow(p, window, [&p, list, entry](QDialog &) { test::choose(list(p.forms()), entry); });
    };
}

QComboBox *samplingFirst(Forms &f) { return f.ZustandForm->sfeinbauedit1; }
QComboBox *samplingExtra(Forms &f) { return f.ZustandForm->sfeinbauedit2; }
QComboBox *trapInner(Forms &f) { return f.BaulicherZustandSF->sfinnenedit1; }
QComboBox *classIIInner(Forms &f) { return f.BaulicherZustandLFAII->sfinnenedit1; }
QComboBox *classIFittings(Forms &f) { return f.BaulicherZustandLFAI->sfeinbauedit1; }
QComboBox *classICover(Forms &f) { return f.BaulicherZustandLFAI->sfabdeckedit1; }
QComboBox *otherInner(Forms &f) { return f.ZustandSonstigeAnlagen->sfinnenedit1; }

Inspection inTurn(std::vector<Inspection> steps)
{
    return [steps](Program &p) {
        for (const Inspection &step : steps)
            step(p);
    };
}

// Inspections of mixed plants, conditions, sampling facilities and sizings,
// each saved, reported, opened and reported again. Where a condition holds a
// defect that no page would show, the report start names it: with no
// arrangement chosen it writes nothing, and the user then answers the
// arrangement as the message asks; with an arrangement chosen the report is
// written without it, as the message's default answer does.
struct Verdict {
    const char *what;
    Inspection inspect;
    const char *unshown;   // the part the report start names; nullptr: the report is made at once
    Inspection answer;     // what the user then does
    const char *proposed;  // the cover's proposal; nullptr: none
    bool refused = false;  // the report start writes nothing until the answer
    std::string name() const
    {
        std::string n = std::string("Deckblatt_") + what;
        for (char &ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    }
    friend void PrintTo(const Verdict &run, std::ostream *out) { *out << run.name(); }
};

// A failed tightness test ticked in the tightness window, which the window
// refuses without "gemeinsam" or "getrennt": the user leaves it with
// "Abbrechen", the tick stays and the project keeps it.
void failedTightnessWithoutMode(Program &p)
{
    EXPECT_TRUE(test::throughMenu(p, test::menuWindow("Dichtheit"), [&p](QDialog &) {
        TDichtheitForm &d = *p.forms().DichtheitForm;
        d.AdvOfficeRadioButton4->setChecked(true);
        d.AdvOfficeRadioButton3Click();
    }, WayOut::Abbrechen));
    EXPECT_TRUE(p.forms().DichtheitForm->AdvOfficeRadioButton4->isChecked());
    EXPECT_GT(p.shared().ratings.tightness[1].cls, 0);
}

const std::vector<Verdict> &verdicts()
{
    using K = TLFAKonfigForm;
    static const Inspection sip = plantIs(0, 0),
                            sampling = conditionIs("ZustandProbenahmeschacht", samplingFirst, 1),
                            samplingDefective = conditionIs("ZustandProbenahmeschacht", samplingFirst, 2);
    static const std::vector<Verdict> table = {
        {"nichts erfasst", {}, nullptr, {}, nullptr},
        {"Probenahme fehlt ohne Anordnung", samplingMissing, nullptr, {}, "6 Monate"},
        {"Probenahmemoeglichkeit Nein", [](Program &p) { samplingAnswered(p, 1); }, nullptr, {}, "6 Monate"},
        {"Probenahme defekt dahinter fehlt",
         inTurn({samplingDefective, conditionIs("ZustandProbenahmeschacht", samplingExtra, 0)}), nullptr, {},
         "6 Monate"},
        {"Probenahme fehlt SIP Typenschild KlasseI fehlt",
         inTurn({sip, conditionIs("ZustandKlasseI", classIFittings, 6), sampling}), nullptr, {}, "6 Monate"},
        {"Schlammfang zu klein Probenahme defekt", inTurn({densityThenArrangement, samplingDefective}), nullptr, {},
         "6 Monate"},
        {"SIP Abdeckung KlasseI defekt", inTurn({sip, conditionIs("ZustandKlasseI", classICover, 1)}), nullptr, {},
         "3 Monate"},
        {"SIP Einbau KlasseI EM 6 Monate", inTurn({sip, conditionIs("ZustandKlasseI", classIFittings, 1)}), nullptr,
         {}, "3 Monate"},
        {"SIP Einbau KlasseI EM max 5 Jahre", inTurn({sip, conditionIs("ZustandKlasseI", classIFittings, 7)}),
         nullptr, {}, "3 Monate"},
        {"SIP Abdeckung KlasseI EM 1 Monat und Einbau EM max 5 Jahre",
         inTurn({sip, conditionIs("ZustandKlasseI", classICover, 1), conditionIs("ZustandKlasseI", classIFittings, 7)}),
         nullptr, {}, "3 Monate"},
        {"ohne Anordnung KlasseII mit Maengeln dann SIIP",
         inTurn({conditionIs("ZustandKlasseII", classIIInner, 2), sampling}), "LFA Klasse II", plantIs(1, 0),
         "6 Monate", true},
        {"SIP KlasseII mit Maengeln bleibt aussen vor",
         inTurn({sip, conditionIs("ZustandKlasseII", classIIInner, 5)}), "LFA Klasse II", {}, nullptr},
        {"SIP KlasseII mit Maengeln dann maengelfrei",
         inTurn({sip, conditionIs("ZustandKlasseII", classIIInner, 5)}), "LFA Klasse II",
         conditionIs("ZustandKlasseII", classIIInner, 0), nullptr},
        {"Kompaktanlage Schlammfang mit Maengeln dann andere Konfiguration",
         inTurn({plantIs(0, 1), conditionIs("ZustandSchlammfang", trapInner, 7), sampling}), "Schlammfang",
         plantIs(4, 1, {&K::sCheckBox1, &K::sCheckBox2}), "6 Monate"},
        {"Kompaktanlage Schlammfang von frueher",
         inTurn({plantIs(0, 0), conditionIs("ZustandSchlammfang", trapInner, 5), plantIs(0, 1)}), "Schlammfang", {},
         nullptr},
        {"Kompaktanlage Behandlungsanlage von frueher",
         inTurn({plantIs(3, 0), conditionIs("ZustandSonstigeAnlagen", otherInner, 3), plantIs(3, 1)}),
         "Sonstige Behandlungsanlage", {}, nullptr},
        {"Stapelbehaelter SIP KlasseI mit Maengeln",
         inTurn({plantIs(0, 2), conditionIs("ZustandKlasseI", classIFittings, 1)}), nullptr, {}, "3 Monate"},
        {"Stapelbehaelter SIIIP Schlammfang mit Maengeln",
         inTurn({plantIs(2, 2), conditionIs("ZustandSchlammfang", trapInner, 5)}), nullptr, {}, "3 Monate"},
        {"Kompaktanlage SIIIP KlasseII mit Maengeln",
         inTurn({plantIs(2, 1), conditionIs("ZustandKlasseII", classIIInner, 5)}), nullptr, {}, "3 Monate"},
        {"andere Konfiguration Einzelbehaelter ohne Schlammfang-Kreuz Schlammfang mit Maengeln",
         inTurn({plantIs(4, 0, {&K::sCheckBox4}), conditionIs("ZustandSchlammfang", trapInner, 5)}), nullptr, {},
         "3 Monate"},
        {"Dichtheit nicht bestanden ohne Pruefart", inTurn({sip, failedTightnessWithoutMode}), nullptr, {}, nullptr},
        {"andere Konfiguration Behandlungsanlage mit Maengeln",
         inTurn({plantIs(4, 0, {&K::sCheckBox4, &K::sCheckBox5}), conditionIs("ZustandSonstigeAnlagen", otherInner, 3),
                 sampling}),
         nullptr, {}, "6 Monate"},
    };
    return table;
}

class CoverAgainstPages : public testing::TestWithParam<Verdict> {};

TEST_P(CoverAgainstPages, TheCoverSaysWhatThePagesPrint)
{
    const Verdict &c = GetParam();
    if (c.unshown) {
        QTemporaryDir dir;
        Program p(dir.filePath(QStringLiteral("Fotos/")), 0);
        defaultTexts(p);
        c.inspect(p);
        EXPECT_EQ(reportStarted(p).size(), c.refused ? 0 : 1);
        ASSERT_EQ(p.prompt.texts().size(), 1) << p.prompt.texts().join('\n').toStdString();
        const QString text = p.prompt.texts().first();
        EXPECT_TRUE(text.contains(QStringLiteral("\n- %1 (Fenster \"").arg(QString::fromUtf8(c.unshown))))
            << text.toStdString();
        if (c.refused) {
            EXPECT_TRUE(text.endsWith(QStringLiteral("Der Prüfbericht wurde nicht erstellt."))) << text.toStdString();
        } else {
            EXPECT_TRUE(text.startsWith(QStringLiteral("Nicht Teil dieses Prüfberichts"))) << text.toStdString();
        }
    }
    const RoundTrip r = roundTrip(
        [&c](Program &p) {
            defaultTexts(p);
            if (c.inspect)
                c.inspect(p);
            if (c.answer)
                c.answer(p);
        },
        true, {}, defaultTexts);
    expectSameAfterOpens(r);
    EXPECT_FALSE(r.reports[0].texts.contains(RefusalEntry));
    EXPECT_EQ(r.reports[0].texts.value(QStringLiteral("BefristungVorschlag")).trimmed(),
              c.proposed ? QString::fromUtf8(c.proposed) : QString());
    expectCoverAsPages(r.reports[0], "Bericht 1");
    expectCoverAsPages(r.reports[1], "Bericht 2");
}

INSTANTIATE_RUNS(CoverAgainstPages, verdicts());

// A project file whose sludge-trap count list has no item chosen opens; its
// report names the missing count and the window that answers it, and none is made.
TEST(SaveOpenRoundTripReport, WithoutASludgeTrapCountTheReportNamesIt)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("Fotos/")), file = dir.filePath(QStringLiteral("Anlage.vrx"));
    {
        Program first(root, 0);
        first.saveAs(file);
    }
    QList<QByteArray> lines = test::content(file).split('\n');
    qsizetype count = 0;
    while (qstrcmp(project::lineTable()[size_t(count)].source, "WievielSFForm.ComboBox1") != 0)
        ++count;
    ASSERT_EQ(lines[count], "0\r");
    lines[count] = "-1\r";  // no item chosen
    test::writeFile(file, lines.join('\n'));
    Program second(root, 1);
    second.open(file);
    ASSERT_EQ(second.forms().WievielSFForm->ComboBox1->currentIndex(), -1)
        << second.prompt.texts().join('\n').toStdString();
    second.prompt.messages.clear();
    second.prompt.onModal = [&second](QDialog *dialog) {
        if (dialog == second.forms().Drucken2)
            second.forms().Drucken2->Button1->click();
        return int(QDialog::Rejected);
    };
    second.main()->menuItem("Drucken1")->trigger();
    ASSERT_EQ(second.prompt.texts().size(), 1) << second.prompt.texts().join('\n').toStdString();
    EXPECT_TRUE(second.prompt.texts().first().contains(QStringLiteral("Fenster \"Anzahl Schlammfänge\"")))
        << second.prompt.texts().first().toStdString();
    EXPECT_TRUE(QDir(second.documentFolder()).entryList({QStringLiteral("*.docx")}, QDir::Files).isEmpty());
}

// The files are compared as written: a blank, a lost carriage return.
TEST(SaveOpenRoundTripComparison, SeesEveryCharacterOfALine)
{
    const QByteArray written = "Stadtwerke\r\nKassel\r\n";
    for (const char *changed : {"Stadtwerke \r\nKassel\r\n", "Stadtwerke\nKassel\r\n", " Stadtwerke\r\nKassel\r\n",
                                "Stadtwerke\r\nKassel\r\n\r\n"})
        EXPECT_FALSE(fileDifferences(written, changed, "geschrieben", "geändert").isEmpty()) << changed;
    EXPECT_TRUE(fileDifferences(written, written, "geschrieben", "gleich").isEmpty());
}

} // namespace
