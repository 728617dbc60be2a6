// Sketch generation: the settings table read from "Rendal.ini", a document
// from the generated template of row 20 (two openings with neck, slab and
// attachment ring: 21 fields), every field filled and the document written,
// 20 times, through the real Word layer with a system double that opens
// nothing. Then the word processor is looked for on the real system
// (xdg-mime), as the about box does; nothing is opened.
// Target: median under 50 ms.
// Run by hand: build-…/bench/bench_sketch
#include "context/AppContext.h"
#include "app/Hauptfenster.h"
#include "app/Settings.h"
#include "platform/FakeSystem.h"
#include "platform/LinuxSystem.h"
#include "platform/ui/ScriptedPrompt.h"
#include "sketch/SketchGenerator.h"
#include "word/DocxWord.h"

#include "BenchProgram.h"
#include "Median.h"
#include "state/Paths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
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
    ctx.shared.paths.programFolder = system.program;
    rendal::chooseSettingsFolders(ctx);
    rendal::WriteDefaultUserSettings(ctx);
    ctx.forms.Form1->Standortedit->setText(QStringLiteral("Tankstelle Muster - Waschplatz"));

    rendal::sketch::Tank tank;
    tank.kombination = QStringLiteral("10110000020");
    tank.anlage = QStringLiteral("Kombianlage LFA");
    rendal::BautechnikWerte &w = tank.werte;
    w.DeckelD = 0.625, w.DeckelH = 0.12, w.HalsD = 0.625, w.HalsH = 0.5, w.PlatteD1 = 0.625, w.PlatteH = 0.2;
    w.AufsatzH = 0.1, w.MonolithD = 2.4, w.MonolithH = 1.8;
    w.EinlaufDN = 150, w.EinlaufHoehe = 1.35, w.AuslaufDN = 150, w.AuslaufHoehe = 1.28;

    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        rendal::sketch::generate(ctx, tank);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    if (!prompt.messages.empty() || system.opened.size() != kRuns) {
        std::fprintf(stderr, "bench_sketch: die Skizze wurde nicht erzeugt: %s\n",
                     prompt.lastText().toLocal8Bit().constData());
        return 1;
    }

    rendal::LinuxSystem linux;
    const QString docx = QStringLiteral(".docx");
    QElapsedTimer timer;
    timer.start();
    const bool found = linux.hasProgramFor(docx);
    const double firstStartMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    linux.hasProgramFor(docx);
    const double laterStartMs = double(timer.nsecsElapsed()) / 1e6;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("bench_sketch: Zeile 20 (21 Felder) aus der erzeugten Vorlage, %d Läufe\n", kRuns);
    std::printf("  Median  %.1f ms\n  Höchst  %.1f ms\n  Speicher (Spitze) %.1f MB\n", rendal::bench::median(times),
                *std::max_element(times.begin(), times.end()), double(usage.ru_maxrss) / 1024.0);
    std::printf("  Programm für .docx mit LinuxSystem gesucht: erstes Mal %.1f ms, danach %.2f ms (Textverarbeitung %s)\n",
                firstStartMs, laterStartMs, found ? "gefunden" : "nicht gefunden");
    std::printf("  Ziel: Median unter 50 ms\n");
    return 0;
}
