// Inspection report: the fully recorded inspection (compact system of another
// configuration with every part, four sludge traps, a FAME share, no photos)
// written 20 times through the real Word layer into the four-trap template,
// with a system that registers a word processor but opens nothing. Prints
// median, worst run and peak memory against the targets, and keeps the last
// document for a look.
// Run by hand on one core: taskset -c 0 build-…/bench/report_fill
#include "report/Druck2.h"
#include "widgets/ProgressDialog.h"
#include "platform/Formats.h"
#include "report/Pruefbericht.h"
#include "support/FilledInspection.h"

#include "BenchProgram.h"
#include "Median.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

constexpr int kRuns = 20;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rendal::bench::BenchProgram program(QStringLiteral(RENDAL_PROGRAM_DIR));
    rendal::AppContext &ctx = *program.ctx;
    rendal::FakeSystem &system = program.system;
    rendal::ScriptedPrompt &prompt = program.prompt;
    ctx.shared.paths.reportTemplateFile = QStringLiteral("/BerichtSoloHV-4SF-1.docx");
    rendal::test::fillInspection(ctx);
    rendal::ProgressDialog &progress = *ctx.forms.Drucken2->JvProgressDialog1;

    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        progress.showProgress();
        QElapsedTimer timer;
        timer.start();
        try {
            rendal::generateInspectionReport(ctx);
        } catch (const rendal::RendalError &e) {
            std::fprintf(stderr, "report_fill: %s\n", e.text.toLocal8Bit().constData());
            return 1;
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    if (!prompt.messages.empty() || system.opened.size() != kRuns) {
        std::fprintf(stderr, "report_fill: der Bericht wurde nicht erzeugt: %s\n", prompt.lastText().toLocal8Bit().constData());
        return 1;
    }
    const QString keep = QDir::temp().filePath(QStringLiteral("Pruefbericht-bench.docx"));
    QFile::remove(keep);
    QFile::copy(system.opened.back(), keep);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("report_fill: BerichtSoloHV-4SF-1.docx, ganze Prüfung, %d Läufe\n", kRuns);
    std::printf("  Median %.1f ms, Höchst %.1f ms\n  Speicher (Spitze) %.1f MB\n", rendal::bench::median(times),
                *std::max_element(times.begin(), times.end()), double(usage.ru_maxrss) / 1024.0);
    std::printf("  Ziel: Median unter 40 ms auf einem Kern, Speicher unter 100 MB\n  Dokument: %s\n",
                keep.toLocal8Bit().constData());
    return 0;
}
