// Operating logbook: single tanks S-II-I-P with sampling, a 4000 x 3000 JPEG
// as slot 1's full-size copy, written through the real Word layer from the
// generated template. 20 runs with a system double that opens nothing, then
// 20 with the Linux system (opening suppressed).
// Target: median under 50 ms. Prints the last document written, for a look.
// Run by hand: build-…/bench/bench_logbook
#include "context/AppContext.h"
#include "app/Hauptfenster.h"
#include "calc/UeberhoehungKompaktanlage.h"
#include "calc/UeberhoehungLFAKlasseI.h"
#include "calc/UeberhoehungLFAKlasseII.h"
#include "capture/Abscheideranlage.h"
#include "capture/Bilder.h"
#include "capture/Fettabscheider.h"
#include "capture/KlasseI.h"
#include "capture/Probenahme.h"
#include "capture/Schlammfang.h"
#include "platform/FakeSystem.h"
#include "platform/LinuxSystem.h"
#include "platform/ui/ScriptedPrompt.h"
#include "report/Betriebstagebuch.h"
#include "structure/BautechnLFAI.h"
#include "structure/BautechnLFAII.h"
#include "structure/BautechnSF.h"
#include "report/DocumentFiles.h"

#include "BenchProgram.h"
#include "QuietLinux.h"
#include "Median.h"
#include "state/Paths.h"
#include "state/ProjectState.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

// Besides setting the number of runs, this is the number of opened documents that main expects
// after each measurement, one per run.
constexpr int kRuns = 20;

namespace {

// Enters the data the logbook is made from straight into the windows, so createAll must have run
// before. Measurements are typed as text with a decimal comma, as in "0,625".
void fill(rendal::Forms &f)
{
    f.Form1->BetreiberFirmaEdit->setText(QStringLiteral("Autohaus Muster GmbH"));
    f.Form1->BetreiberPLZEdit->setText(QStringLiteral("12345"));
    f.Form1->BetreiberOrtEdit->setText(QStringLiteral("Musterstadt"));
    f.Form1->BetreiberStrasseEdit->setText(QStringLiteral("Industriestr. 7"));
    f.Form1->BetreiberAnsprechpartnerEdit->setText(QStringLiteral("Herr Beispiel"));
    f.AbscheideranlageForm->AnordnungCombo->setCurrentIndex(2);
    f.AbscheideranlageForm->AnordnungBehälter->setCurrentIndex(0);
    f.PForm->RadioGroup1->setCurrentIndex(0);
    f.SFForm->TypenbezeichnungEdit->setText(QStringLiteral("SF 5000"));
    f.FAForm->TypenbezeichnungEdit->setText(QStringLiteral("LFA II NS 6"));
    f.KlasseIForm->TypenbezeichnungEdit->setText(QStringLiteral("LFA I NS 6"));
    // The spelled-out list type turns each entry into a pointer to TBautechnikForm, so one loop
    // body can give all three windows the same dimensions.
    for (rendal::TBautechnikForm *bau :
         std::initializer_list<rendal::TBautechnikForm *>{f.BautechnikSF, f.BautechnischLFAII, f.BautechnischLFAI}) {
        bau->Deckel->Edit1->setText(QStringLiteral("0,625"));
        bau->Monolith->Edit1->setText(QStringLiteral("2,000"));
        bau->Monolith->Edit2->setText(QStringLiteral("2,200"));
        bau->AuslaufH->setText(QStringLiteral("1,300"));
    }
    f.UeberhoehungLFAKlasseIIForm->LabeledEdit2->setText(QStringLiteral("1500"));
    f.UeberhoehungLFAKlasseIForm->LabeledEdit2->setText(QStringLiteral("1500"));
    f.FAForm->WarnanlageRadiogroup->setCurrentIndex(0);
    f.KlasseIForm->WarnanlageRadiogroup->setCurrentIndex(0);
}

// Both in milliseconds.
struct Figures {
    double median, worst;
};

// Times the logbook kRuns times through whatever ctx.word holds at the moment; the caller picks
// the system by replacing ctx.word beforehand. The first run counts like the others, so a cold
// start shows up in the worst figure. With 20 runs the median is the mean of the 10th and 11th
// sorted times.
Figures measure(rendal::AppContext &ctx)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        rendal::report::betriebstagebuch(ctx);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return {rendal::bench::median(times), *std::max_element(times.begin(), times.end())};
}

} // namespace

int main(int argc, char **argv)
{
    // Qt reads this when the application object is constructed, so it has to be set before.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Creates windows, which Qt allows only once the QApplication exists.
    rendal::bench::BenchProgram program(QStringLiteral(RENDAL_PROGRAM_DIR));
    rendal::AppContext &ctx = *program.ctx;
    rendal::FakeSystem &system = program.system;
    rendal::ScriptedPrompt &prompt = program.prompt;
    QTemporaryDir &tmp = program.tmp;
    // The closing slash matters: the paths below are formed by plain concatenation.
    ctx.shared.paths.photoRoot = tmp.filePath("Fotos") + '/';
    ctx.shared.project.projectFileName = QStringLiteral("Muster");
    // Index 0 is slot 1. The name is stored without the prefix; the file on disk is
    // Muster/Full_0001.jpg.
    ctx.forms.BilderForm->photoFileNames[0] = QStringLiteral("0001.jpg");
    QDir().mkpath(ctx.shared.paths.photoRoot + "Muster");
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(90, 120, 150));
    // The temporary painter ends with this statement, so the drawing is finished before the image
    // is saved.
    QPainter(&photo).fillRect(800, 900, 2400, 1400, QColor(200, 200, 190));
    photo.save(ctx.shared.paths.photoRoot + "Muster/Full_0001.jpg", "JPG", 90);
    fill(ctx.forms);

    const Figures fake = measure(ctx);
    // A message shown or a count other than one opened document per run ends the benchmark, since
    // its times would then not stand for written logbooks.
    if (!prompt.messages.empty() || system.opened.size() != kRuns) {
        std::fprintf(stderr, "bench_logbook: das Betriebstagebuch wurde nicht erzeugt: %s\n",
                     prompt.lastText().toLocal8Bit().constData());
        return 1;
    }
    const QString last = system.opened.back();

    rendal::bench::QuietLinux linux;
    linux.documents = tmp.filePath("documents-linux");
    // Only the Word layer changes over to the Linux system; the windows, their entries and the
    // photo stay the same for both measurements.
    ctx.word = rendal::heldDocuments(ctx, linux);
    const Figures real = measure(ctx);
    // Unlike the check after the first measurement, a wrong count here only changes the printed
    // word, not the exit code.
    const bool found = linux.opened.size() == kRuns;

    const QString keep = QDir::temp().filePath(QStringLiteral("Betriebstagebuch-bench.docx"));
    // QFile::copy does not overwrite, so the copy of an earlier run must go first. The copy lies
    // outside the temporary directory, which is deleted at exit.
    QFile::remove(keep);
    QFile::copy(last, keep);

    // Linux gives ru_maxrss in kilobytes, hence the division by 1024 below. It is the peak of the
    // whole process, including the making of the photo.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("bench_logbook: S-II-I-P mit Probenahme, Foto 4000 x 3000, %d Läufe je System\n", kRuns);
    std::printf("  FakeSystem:  Median %.1f ms, Höchst %.1f ms\n", fake.median, fake.worst);
    std::printf("  LinuxSystem: Median %.1f ms, Höchst %.1f ms (Textverarbeitung %s)\n", real.median, real.worst,
                found ? "gefunden" : "nicht gefunden");
    std::printf("  Speicher (Spitze) %.1f MB\n  Ziel: Median unter 50 ms\n  Dokument: %s\n",
                double(usage.ru_maxrss) / 1024.0, keep.toLocal8Bit().constData());
    // The target is printed but not checked: a median above 50 ms still returns 0.
    return 0;
}
