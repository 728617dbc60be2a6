// Benchmark of the photos in Word documents: twenty photo-like print copies of
// 320 x 240 pixels in the photo dialog's slots, then 20 times each: the photo
// documentation from the generated template, and the photo appendix inserted
// into the generated report template for four sludge traps at "NeueSeite";
// each document placed by the program's own routine and written as .docx.
// Run by hand: build-…/bench/photo_documents
// Targets: photo documentation median under 50 ms on one core, peak resident
// memory under 150 MB.
#include "context/AppContext.h"
#include "context/Forms.h"
#include "capture/Bilder.h"
#include "capture/PhotoImage.h"
#include "platform/FakeSystem.h"
#include "platform/ui/ScriptedPrompt.h"
#include "report/Berichtsfelder.h"
#include "report/Fotodokumentation.h"
#include "word/DocxWord.h"

#include "Median.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kRuns = 20;
constexpr double kTargetMs = 50, kTargetMb = 150;

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Noise compresses as badly as photos do.
rendal::Photo photoLike(int k, QRandomGenerator &random)
{
    QImage image(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x + k * 10) % 256, (y * 2) % 256, int(random.bounded(64)) + 96));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return rendal::decodePhoto(jpeg);
}

// Runs `make` kRuns times; prints median and worst; returns the median.
double timed(const char *what, rendal::FakeSystem &system, const std::function<void()> &make)
{
    std::vector<double> times;
    qint64 written = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        make();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        written = QFileInfo(system.opened.last()).size();
    }
    const double median = rendal::bench::median(times);
    std::printf("  %s: Median %.1f ms, Höchst %.1f ms, Dokument %.0f KB\n", what, median,
                *std::max_element(times.begin(), times.end()), double(written) / 1024.0);
    return median;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    rendal::ScriptedPrompt prompt;
    rendal::FakeSystem system;
    system.folders[rendal::CSIDL_COMMON_DOCUMENTS] = dir.filePath("Dokumente");
    system.programs[QStringLiteral(".docx")] = QStringLiteral("Textverarbeitung");
    rendal::AppContext ctx(prompt, system);
    ctx.forms.createAll(ctx);
    rendal::TBilderForm &photos = *ctx.forms.BilderForm;
    QRandomGenerator random(42);
    for (int k = 1; k <= rendal::TBilderForm::SlotCount; ++k)
        photos.setPhoto(k, photoLike(k, random));

    const QString folder = QStringLiteral(RENDAL_PROGRAM_DIR);
    const QString photoTemplate = folder + '/' + rendal::report::PhotoDocumentationTemplate;
    rendal::word::DocxWord word(system, prompt);

    std::printf("photo_documents: 20 Fotos 320x240, %d Läufe je Dokument\n", kRuns);
    const double documentation = timed("Fotodokumentation", system, [&] {
        word.AddDocument(photoTemplate);
        rendal::report::placePhotos(word, photos, word.Names());
        word.MakeVisible();
    });
    timed("Fotoanhang in BerichtSoloHV-4SF-1.docx", system, [&] {
        word.AddDocument(folder + QStringLiteral("/BerichtSoloHV-4SF-1.docx"));
        word.GoToBookmark(rendal::NeueSeiteBookmark);
        word.InsertNewPage();
        word.InsertFile(photoTemplate);
        rendal::report::placePhotos(word, photos, word.Names());
        word.MakeVisible();
    });
    std::printf("  Speicher (Spitze) %.1f MB\n", peakMb());
    std::printf("  Ziel: Fotodokumentation Median unter %.0f ms auf einem Kern, Speicher unter %.0f MB\n", kTargetMs,
                kTargetMb);
    const bool ok = documentation < kTargetMs && peakMb() < kTargetMb;
    std::printf("  %s\n", ok ? "innerhalb der Ziele" : "AUSSERHALB DER ZIELE");
    return ok ? 0 : 2;
}
