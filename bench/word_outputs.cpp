// The five Word outputs as the inspector starts them, on the fully recorded
// inspection: the inspection report with its photo appendix (the photo
// documentation's template put in), the photo documentation with three
// photos, the operating logbook with a 4000 x 3000 photo on its cover read
// from the project's photo folder, a sketch and the elevation data sheet,
// written with the real system (documents go to a folder of the
// benchmark's and are never opened).
// Each output is written 30 times (or as often as asked) through the
// program's Word layer, its file work apart from the window, and as often
// through the same layer doing its file work on the window's thread, the two
// in turn, so that both meet the same machine. Measured once as the machine is, then beside a background
// load of busy processes (by default two for each core this benchmark may
// run on), as a parallel build or test run puts beside the program. Printed:
// the medians of either way and the median of what a run apart took more
// than the run on the window's thread beside it.
// Target: under the load, each output's median with its file work apart
// within 1.2 x its median with the file work on the window's thread, plus
// 5 ms.
// Run by hand: build-…/bench/word_outputs [processes of the load [runs [output's name begins]]]
#include "app/Hauptfenster.h"
#include "app/Settings.h"
#include "calc/UeberhoehungLFAKlasseII.h"
#include "capture/Bilder.h"
#include "capture/PhotoImage.h"
#include "platform/Formats.h"
#include "report/Betriebstagebuch.h"
#include "report/DocumentFiles.h"
#include "report/Druck2.h"
#include "report/Fotodokumentation.h"
#include "report/Pruefbericht.h"
#include "sketch/SketchGenerator.h"
#include "support/FilledInspection.h"
#include "widgets/ProgressDialog.h"

#include "BenchProgram.h"
#include "CameraPhotos.h"
#include "Median.h"
#include "QuietLinux.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <csignal>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>


using namespace rendal;

namespace {

// The program's Word layer, with the file work held as the program holds it.
std::unique_ptr<word::DocxWord> programWord(AppContext &ctx, System &system)
{
    return heldDocuments(ctx, system);
}

// Busy processes beside the measurement while it lives; they end with it,
// and with this program, however it ends.
class Load {
public:
    explicit Load(int processes)
    {
        const pid_t parent = ::getpid();
        for (int i = 0; i < processes; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent)
                    ::_exit(0);
                volatile unsigned long spun = 0;
                for (;;)
                    spun = spun + 1;
            }
            if (pid > 0)
                pids_.push_back(pid);
        }
    }
    ~Load()
    {
        for (const pid_t pid : pids_)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : pids_)
            ::waitpid(pid, nullptr, 0);
    }
    Load(const Load &) = delete;
    Load &operator=(const Load &) = delete;

private:
    std::vector<pid_t> pids_;
};

int coresToRunOn()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

struct Output {
    const char *name;
    std::function<void()> run;
};

struct Figures {
    double apart = 0, here = 0;  // medians: file work apart from the window, and on its thread
    double more = 0;             // the median of what each run apart took more than its pair
};

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Each run once with either layer, in turn; two runs first, so that caches
// and the word processor's look-up are warm.
Figures measure(AppContext &ctx, const Output &o, int runs, std::unique_ptr<word::Word> &apart,
                std::unique_ptr<word::Word> &here)
{
    std::vector<double> a, h, more;
    for (int run = -2; run < runs; ++run) {
        // Which goes first changes from run to run, so that neither always meets what the other left.
        double ta = 0, th = 0;
        for (int turn = 0; turn < 2; ++turn) {
            std::unique_ptr<word::Word> &layer = (turn == (run & 1)) ? apart : here;
            ctx.word.swap(layer);
            (&layer == &apart ? ta : th) = elapsedMs(o.run);
            ctx.word.swap(layer);
        }
        if (run >= 0)
            a.push_back(ta), h.push_back(th), more.push_back(ta - th);
    }
    return {bench::median(a), bench::median(h), bench::median(more)};
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cores = coresToRunOn();
    const int loadProcesses = argc > 1 ? std::atoi(argv[1]) : 2 * cores;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 30;
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

    bench::BenchProgram program(QStringLiteral(RENDAL_PROGRAM_DIR));
    AppContext &ctx = *program.ctx;
    Forms &f = ctx.forms;
    ScriptedPrompt &prompt = program.prompt;
    Paths &paths = ctx.shared.paths;
    paths.programFolder = program.system.program;
    chooseSettingsFolders(ctx);
    WriteDefaultUserSettings(ctx);
    paths.reportTemplateFile = QStringLiteral("/BerichtSoloHV-4SF-1.docx");
    test::fillInspection(ctx);

    bench::QuietLinux linux;
    linux.documents = program.tmp.filePath(QStringLiteral("Dokumente"));
    std::unique_ptr<word::Word> apart = programWord(ctx, linux);
    std::unique_ptr<word::Word> here = std::make_unique<word::DocxWord>(linux, prompt);

    // Three camera photos in the photo window; the first also as the saved
    // project's full-size copy, which the logbook's cover reads.
    const QStringList camera = bench::writeCameraPhotos(program.tmp.filePath(QStringLiteral("Kamera")), 3);
    for (int k = 1; k <= camera.size(); ++k)
        f.BilderForm->setPhoto(k, importPhoto(fileBytes(camera[k - 1])));
    paths.photoRoot = program.tmp.filePath(QStringLiteral("Fotos")) + '/';
    ctx.shared.project.projectFileName = QStringLiteral("Muster.vrx");
    QDir().mkpath(paths.photoRoot + QStringLiteral("Muster.vrx"));
    QFile::copy(camera[0], paths.photoRoot + QStringLiteral("Muster.vrx/Full_0001.jpg"));
    f.Drucken2->FotoCheckBox->setChecked(true);

    sketch::Tank tank;
    tank.kombination = QStringLiteral("10110000020");
    tank.anlage = QStringLiteral("Kombianlage LFA");
    BautechnikWerte &w = tank.werte;
    w.DeckelD = 0.625, w.DeckelH = 0.12, w.HalsD = 0.625, w.HalsH = 0.5, w.PlatteD1 = 0.625, w.PlatteH = 0.2;
    w.AufsatzH = 0.1, w.MonolithD = 2.4, w.MonolithH = 1.8;
    w.EinlaufDN = 150, w.EinlaufHoehe = 1.35, w.AuslaufDN = 150, w.AuslaufHoehe = 1.28;

    TUeberhoehungLFAKlasseIIForm *sheet = f.UeberhoehungLFAKlasseIIForm;
    sheet->LabeledEdit1->setText(QStringLiteral("300"));
    sheet->LabeledEdit2->setText(QStringLiteral("3000"));
    sheet->Button2Click();
    prompt.messages.clear();

    const Output outputs[] = {
        {"Prüfbericht",
         [&] {
             f.Drucken2->JvProgressDialog1->showProgress();
             generateInspectionReport(ctx);
         }},
        {"Fotodokumentation", [&] { report::FotodokumentationErstellen(ctx); }},
        {"Betriebstagebuch", [&] { report::betriebstagebuch(ctx); }},
        {"Skizze", [&] { sketch::generate(ctx, tank); }},
        {"Datenblatt Überhöhung", [&] { sheet->Button3Click(); }},
    };

    std::vector<Output> chosen;
    for (const Output &o : outputs)
        if (QString::fromUtf8(o.name).startsWith(only))
            chosen.push_back(o);
    std::vector<Figures> quiet, loaded;
    for (const Output &o : chosen) {
        try {
            quiet.push_back(measure(ctx, o, runs, apart, here));
        } catch (const RendalError &e) {
            std::fprintf(stderr, "word_outputs: %s: %s\n", o.name, qPrintable(e.text));
            return 1;
        }
        if (!prompt.messages.empty() || linux.opened.size() != 2 * (runs + 2)) {
            std::fprintf(stderr, "word_outputs: %s wurde nicht erzeugt: %s\n", o.name, qPrintable(prompt.lastText()));
            return 1;
        }
        linux.opened.clear();
    }
    {
        const Load load(loadProcesses);
        for (const Output &o : chosen)
            loaded.push_back(measure(ctx, o, runs, apart, here));
    }

    std::printf("word_outputs: %zu Ausgaben, je %d Läufe; Last: %d Prozesse auf %d Kernen\n", chosen.size(), runs,
                loadProcesses, cores);
    std::printf("  Median in ms: Dateiarbeit abseits des Fensters / im Fenster, und was ein Lauf abseits mehr braucht\n");
    std::printf("  %-24s %30s %30s\n", "", "ohne Last", "mit Last");
    bool held = true;
    for (size_t i = 0; i < quiet.size(); ++i) {
        std::printf("  %s %7.1f / %6.1f, %+6.1f (%4.2f) %7.1f / %6.1f, %+6.1f (%4.2f)\n",
                    QString::fromUtf8(chosen[i].name).leftJustified(24).toUtf8().constData(), quiet[i].apart,
                    quiet[i].here, quiet[i].more, quiet[i].apart / quiet[i].here, loaded[i].apart, loaded[i].here,
                    loaded[i].more, loaded[i].apart / loaded[i].here);
        held = held && loaded[i].apart <= 1.2 * loaded[i].here + 5;
    }
    std::printf("  Ziel: mit Last je Median abseits höchstens 1,2 x im Fenster + 5 ms: %s\n",
                held ? "gehalten" : "verfehlt");
    return held ? 0 : 2;
}
