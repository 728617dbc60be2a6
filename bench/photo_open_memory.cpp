// The memory of an open over an open project: two saved projects of twenty
// 4000 x 3000 camera photos each; the second opened once in a program that
// shows nothing yet, and once in a program that shows the first. Each time
// the resident memory is measured just before the open, at its peak and once
// it is done (what was freed handed back first), and the peak is counted
// above the larger of the two: what the open held beyond what a project
// keeps. What the program keeps of a photo is named beside it: the full-size
// copy's bytes (the save writes them as they are) and the preview.
// Target: over the first project, the open holds less than 25 MB more than
// into the empty program beyond the first project's file bytes, which stay
// until the open is through so that one that fails or is let go leaves the
// photos as they were: no decoded photo of the first project is held beside
// the second's.
// Run by hand: build-…/bench/photo_open_memory
#include "CameraPhotos.h"
#include "capture/Bilder.h"
#include "capture/PhotoImage.h"
#include "program/ProgramContext.h"
#include "project/ProjektOeffnen.h"
#include "project/ProjektSpeichern.h"
#include "state/Attachments.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "support/FilledProject.h"

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <malloc.h>

using namespace rendal;

namespace {

constexpr int Photos = 20;
constexpr double TargetMb = 25;

double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// What was freed goes back to the system and the peak starts anew at what is resident now.
double settle()
{
    QApplication::processEvents();
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return statusMb("VmRSS:");
}

struct Figures {
    double before = 0, peak = 0, after = 0;
};

// Opens `file` in `program` and measures it.
Figures open(test::ProgramContext &program, const QString &file)
{
    Figures f;
    f.before = settle();
    program.prompt.fileAnswers.push_back(file);
    project::openProject(*program.ctx);
    f.peak = statusMb("VmHWM:");
    f.after = settle();
    return f;
}

// What the open held beyond what stands before and after it.
double held(const Figures &f)
{
    return f.peak - std::max(f.before, f.after);
}

void print(const char *what, const Figures &f)
{
    std::printf("  %-34s vorher %6.1f MB, Spitze %6.1f MB, danach %6.1f MB: %+6.1f MB gehalten\n", what, f.before,
                f.peak, f.after, held(f));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir tmp;
    const QString photoRoot = tmp.filePath(QStringLiteral("Fotos/"));
    const QString first = tmp.filePath(QStringLiteral("Erste.vrx")), second = tmp.filePath(QStringLiteral("Zweite.vrx"));
    qint64 encoded = 0, previews = 0;
    {
        test::ProgramContext writer;
        writer.ctx->shared.paths.photoRoot = photoRoot;
        test::fillProject(*writer.ctx);
        writer.ctx->forms.BilderForm->photoFileNames = {};
        writer.ctx->shared.attachments = {};
        const QStringList files = bench::writeCameraPhotos(tmp.filePath(QStringLiteral("Kamera")), Photos);
        TBilderForm *photos = writer.ctx->forms.BilderForm;
        for (int k = 1; k <= Photos; ++k) {
            QFile f(files[k - 1]);
            f.open(QIODevice::ReadOnly);
            photos->setPhoto(k, importPhoto(f.readAll()));
            encoded += photos->photos.at(size_t(k - 1)).encoded.size();
            previews += photos->photos.at(size_t(k - 1)).preview.sizeInBytes();
        }
        for (const QString &file : {first, second}) {
            writer.ctx->shared.project.projectFilePath = file;
            project::saveProject(*writer.ctx, true);
        }
        if (!QFile::exists(photoRoot + QStringLiteral("Zweite.vrx/Full_0020.jpg"))) {
            std::fprintf(stderr, "photo_open_memory: nicht gespeichert: %s\n", qPrintable(writer.prompt.lastText()));
            return 1;
        }
    }

    test::ProgramContext empty;
    empty.ctx->shared.paths.photoRoot = photoRoot;
    const Figures alone = open(empty, second);

    test::ProgramContext shown;
    shown.ctx->shared.paths.photoRoot = photoRoot;
    open(shown, first);
    const Figures over = open(shown, second);
    const bool opened = empty.ctx->forms.BilderForm->hasPhoto(Photos) &&
                        shown.ctx->forms.BilderForm->hasPhoto(Photos) &&
                        shown.ctx->shared.project.projectFileName == QStringLiteral("Zweite.vrx");
    if (!opened) {
        std::fprintf(stderr, "photo_open_memory: nicht geöffnet: %s %s\n", qPrintable(shown.prompt.lastText()),
                     qPrintable(empty.prompt.lastText()));
        return 1;
    }

    std::printf("photo_open_memory: Öffnen eines Projekts mit %d Fotos 4000 x 3000\n", Photos);
    std::printf("  je Projekt: Bytes der Vollbilder %.1f MB, Vorschauen %.1f MB\n", double(encoded) / (1 << 20),
                double(previews) / (1 << 20));
    print("in ein leeres Programm", alone);
    print("über ein Projekt mit ebenso vielen", over);
    const double more = held(over) - held(alone);
    const double beyondBytes = more - double(encoded) / (1 << 20);
    std::printf("  das Öffnen über dem Projekt braucht %+.1f MB mehr, %+.1f MB über die Bytes der Vollbilder hinaus;"
                " Ziel: unter %.0f MB: %s\n",
                more, beyondBytes, TargetMb, beyondBytes < TargetMb ? "gehalten" : "verfehlt");
    return beyondBytes < TargetMb ? 0 : 2;
}
