// Benchmark of the Word layer at the size of the inspection report: a template
// of 500 text fields, 300 check boxes and 20 pages with a bookmark each; 20
// times: a document from it, every field and box filled by name, 20 JPEG photos
// of 320 x 240 pixels at the 20 bookmarks, the document written. Then the
// generated report template for four sludge traps: every one of its 768
// catalogue fields filled by name and the document written, 20 times.
// Run by hand: build-…/bench/word_fill
#include "TemplateBuilder.h"
#include "report/Berichtsfelder.h"
#include "word/DocxDocument.h"

#include "Median.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kPages = 20, kTexts = 500, kChecks = 300, kRuns = 20;

QString reportSizedDescription()
{
    QString d = QStringLiteral("h1 Prüfbericht\n");
    for (int page = 0; page < kPages; ++page) {
        if (page > 0)
            d += "pagebreak\n";
        d += QStringLiteral("h2 Abschnitt %1 {bookmark:Seite%1}\n").arg(page + 1);
        for (int t = page * kTexts / kPages; t < (page + 1) * kTexts / kPages; ++t)
            d += QStringLiteral("p Angabe %1: {text:Text%1}\n").arg(t);
        d += "table 60 60 60\n";
        for (int c = page * kChecks / kPages; c < (page + 1) * kChecks / kPages; c += 3)
            d += QStringLiteral("row {check:Check%1|Ja} | {check:Check%2|Nein} | {check:Check%3|n. p.}\n").arg(c).arg(c + 1).arg(c + 2);
        d += "end\n";
    }
    return d;
}

void printFigures(const std::vector<double> &times, qint64 written)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("  Median  %.1f ms\n  Höchst  %.1f ms\n  Speicher (Spitze) %.1f MB\n  Dokument %.0f KB\n", rendal::bench::median(times),
                *std::max_element(times.begin(), times.end()), double(usage.ru_maxrss) / 1024.0, double(written) / 1024.0);
    std::printf("  Ziel: Median unter 50 ms auf einem Kern, Speicher unter 50 MB\n");
}

// The report template as the report fills it: every catalogue field it holds.
void fillReportTemplate(const QTemporaryDir &dir)
{
    const QString templatePath = QStringLiteral(RENDAL_PROGRAM_DIR "/BerichtSoloHV-4SF-1.docx");
    const QStringList names = rendal::reportTemplateFieldNames(4);
    std::vector<double> times;
    qint64 written = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        rendal::word::DocxDocument doc(templatePath);
        for (const QString &name : names) {
            if (rendal::findReportField(name)->kind == rendal::ReportFieldKind::Text)
                doc.setFieldText(name, QStringLiteral("Wert für %1").arg(name));
            else
                doc.setFieldCheck(name, true);
        }
        const QString out = dir.filePath(QStringLiteral("Bericht%1.docx").arg(run));
        doc.save(out);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        written = QFileInfo(out).size();
    }
    std::printf("word_fill: BerichtSoloHV-4SF-1.docx, %lld Felder des Feldkatalogs, %d Läufe\n", qlonglong(names.size()), kRuns);
    printFigures(times, written);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString templatePath = dir.filePath("Bericht.docx");
    rendal::templates::buildTemplate(reportSizedDescription(), dir.path(), templatePath);

    // Photo-like pictures (noise compresses as badly as photos do).
    QStringList photos;
    QRandomGenerator random(42);
    for (int i = 0; i < kPages; ++i) {
        QImage image(320, 240, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x + i * 10) % 256, (y * 2) % 256, int(random.bounded(64)) + 96));
        photos << dir.filePath(QStringLiteral("Print_%1.jpg").arg(i + 1));
        image.save(photos.back(), "JPEG", 85);
    }

    std::vector<double> times;
    qint64 written = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        rendal::word::DocxDocument doc(templatePath);
        for (int t = 0; t < kTexts; ++t)
            doc.setFieldText(QStringLiteral("Text%1").arg(t), QStringLiteral("Wert %1 für Größe und Maß").arg(t));
        for (int c = 0; c < kChecks; ++c)
            doc.setFieldCheck(QStringLiteral("Check%1").arg(c), c % 2 == 0);
        for (int page = 0; page < kPages; ++page) {
            doc.goToBookmark(QStringLiteral("Seite%1").arg(page + 1));
            doc.insertPicture(photos[page]);
        }
        const QString out = dir.filePath(QStringLiteral("Ausgabe%1.docx").arg(run));
        doc.save(out);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        written = QFileInfo(out).size();
    }
    std::printf("word_fill: %d Textfelder, %d Kontrollkästchen, %d Seiten, %d Bilder 320x240, %d Läufe\n", kTexts, kChecks,
                kPages, kPages, kRuns);
    printFigures(times, written);
    fillReportTemplate(dir);
    return 0;
}
