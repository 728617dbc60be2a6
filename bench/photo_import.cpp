// Photo import: twenty 4000 x 3000 JPEG photos into the twenty empty slots of
// the photo dialog (offscreen, file dialog answered by the test double),
// twenty clicks in a row, each photo decoded once in the background with its
// print copy; then the print and full-size copy files of every slot as the
// project save writes them (their bytes).
// Beside it, in the same run, its floor: the least the import must do, on
// all cores and nothing else: each file read whole into memory (the import
// keeps the file's own bytes as its full-size copy) and those bytes decoded
// once at print size, all of it kept until the clock stops, as the import
// keeps its photos. Before each, the slots are emptied and the memory freed
// so far goes back to the system, so that both start alike: neither reuses
// what the run before left behind.
// The photos are made by a child run of this program, so that making them
// does not count towards the peak memory.
// Targets: import within 1.5 x the floor, peak resident memory under 300 MB
// (the floor's own memory is handed back before each import and not counted).
#include "CameraPhotos.h"
#include "PhotoFloor.h"
#include "context/AppContext.h"
#include "context/Forms.h"
#include "capture/Bilder.h"
#include "capture/PictureBox.h"
#include "platform/FakeSystem.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {

constexpr int Photos = 20;
constexpr int Runs = 5;
constexpr double TargetRatio = 1.5;
constexpr double TargetPeakMb = 300;

// Peak resident memory since the start or the last resetPeak, in MB.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// What was freed goes back to the system and the peak starts anew, so that
// the figure is the import's, not the floor's.
void resetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The floor's time; what it kept is let go after the clock has stopped.
double decodeFloorMs(const QStringList &files)
{
    QElapsedTimer timer;
    timer.start();
    const std::vector<rendal::bench::FloorPhoto> kept = rendal::bench::readAndDecode(files);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (const int decoded = rendal::bench::decodedCount(kept); decoded != Photos)
        std::fprintf(stderr, "the floor decoded %d of %d photos\n", decoded, Photos);
    return ms;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--make") {
        QGuiApplication app(argc, argv);
        rendal::bench::writeCameraPhotos(QString::fromLocal8Bit(argv[2]), Photos);
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString photos = tmp.filePath("Fotos");
    QDir().mkpath(photos);
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {"--make", photos}) != 0) {
        std::fprintf(stderr, "making the photos failed\n");
        return 1;
    }
    qint64 bytes = 0;
    for (const QFileInfo &fi : QDir(photos).entryInfoList(QDir::Files))
        bytes += fi.size();

    rendal::ScriptedPrompt prompt;
    rendal::FakeSystem system;
    rendal::AppContext ctx(prompt, system);
    ctx.forms.createAll(ctx);
    rendal::TBilderForm *form = ctx.forms.BilderForm;
    const double baseMb = peakMb();

    QStringList files;
    for (int k = 1; k <= Photos; ++k)
        files << QStringLiteral("%1/Foto%2.jpg").arg(photos).arg(k);
    // The twenty clicks; returns the time until the last photo is in.
    auto importAll = [&](double *clicksMs) {
        QElapsedTimer timer;
        timer.start();
        for (int k = 1; k <= Photos; ++k) {
            prompt.fileAnswers = {files[k - 1]};
            form->ImageClick(k);
        }
        if (clicksMs)
            *clicksMs = timer.nsecsElapsed() / 1e6;
        form->waitForImports();
        return timer.nsecsElapsed() / 1e6;
    };
    std::vector<double> runs, floors;
    double importMb = 0, clicks = 0;
    for (int r = 0; r < Runs; ++r) {
        for (int k = 1; k <= Photos; ++k)
            form->RemoveClick(k);
        malloc_trim(0);
        floors.push_back(decodeFloorMs(files));
        resetPeak();
        runs.push_back(importAll(r == 0 ? &clicks : nullptr));
        importMb = std::max(importMb, peakMb());
    }
    // Once more over the twenty photos just imported: the dialog holds each
    // old photo until its new one is in, so this is the larger peak.
    resetPeak();
    importAll(nullptr);
    const double replacingMb = peakMb();
    std::printf("  the twenty clicks returned after %.0f ms\n", clicks);
    std::sort(runs.begin(), runs.end());
    std::sort(floors.begin(), floors.end());

    const QString project = tmp.filePath("Projekt");
    QDir().mkpath(project);
    QElapsedTimer timer;
    timer.start();
    for (int k = 1; k <= Photos; ++k) {
        const rendal::Photo &photo = form->photos[size_t(k - 1)];
        if (!writeBytes(project + "/Full_" + form->photoFileNames[size_t(k - 1)], photo.encoded) ||
            !writeBytes(project + "/Print_" + form->photoFileNames[size_t(k - 1)], photo.printCopy))
            std::fprintf(stderr, "writing the copies of photo %d failed\n", k);
    }
    const double saveMs = timer.nsecsElapsed() / 1e6;

    std::printf("photo_import: %d photos 4000 x 3000, %.1f MB of JPEG files\n", Photos, bytes / 1048576.0);
    const double median = runs[runs.size() / 2], floor = floors[floors.size() / 2];
    std::printf("  import of all twenty (print copies included): median %.0f ms, best %.0f ms, worst %.0f ms over %d runs\n",
                median, runs.front(), runs.back(), Runs);
    std::printf("  floor (twenty files read whole and kept, their bytes decoded at print size, on %d threads): median "
                "%.0f ms, best %.0f ms, worst %.0f ms; ratio %.2f (target <= %.1f)\n",
                QThreadPool::globalInstance()->maxThreadCount(), floor, floors.front(), floors.back(), median / floor,
                TargetRatio);
    std::printf("  print and full-size copies of all twenty: %.0f ms\n", saveMs);
    const double peak = std::max({importMb, replacingMb, peakMb()});
    std::printf("  peak resident memory: %.0f MB with every window created, %.0f MB during the imports into empty "
                "slots, %.0f MB during an import over twenty photos, %.0f MB with the copies (target < %.0f MB)\n",
                baseMb, importMb, replacingMb, peak, TargetPeakMb);
    const bool ok = median <= TargetRatio * floor && peak < TargetPeakMb;
    std::printf("  %s\n", ok ? "within the targets" : "OUTSIDE THE TARGETS");
    return ok ? 0 : 2;
}
