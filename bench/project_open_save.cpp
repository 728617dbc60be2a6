// Saving and opening a fully filled project (every value line, condition lists
// with own findings, every section) on the offscreen platform: the save without
// photos, the open with its whole replay and without photo decoding. Target:
// median under 100 ms each.
#include "Median.h"
#include "project/ProjectFile.h"
#include "project/ProjektOeffnen.h"
#include "project/ProjektSpeichern.h"
#include "state/Attachments.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "support/FilledProject.h"
#include "support/TestContext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace rendal;

namespace {

constexpr int Runs = 20;

void report(const char *what, const std::vector<double> &ms)
{
    std::printf("%-6s median %7.1f ms, worst %7.1f ms (%d runs; target: median under 100 ms)\n", what,
                bench::median(ms), *std::max_element(ms.begin(), ms.end()), Runs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    test::TestContext writer;
    AppContext &ctx = *writer.ctx;
    ctx.shared.paths.photoRoot = writer.tmp.filePath(QStringLiteral("Fotos/"));
    test::fillProject(ctx);
    // No photos; the attachments are real files, copied into the project folder by the first save.
    ctx.forms.BilderForm->photoFileNames = {};
    Attachments &a = ctx.shared.attachments;
    auto realFile = [&](QString &entry) {
        const QString path = writer.tmp.filePath(QStringLiteral("Quelle/") + QFileInfo(entry).fileName());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(20000, 'p'));
        entry = path;
    };
    for (auto &row : a.installationProtocols)
        for (QString &slot : row)
            realFile(slot);
    for (QString &slot : a.pipeProtocols)
        realFile(slot);
    for (QString &slot : a.structureProtocols)
        realFile(slot);
    realFile(a.drainagePlanFile);

    const QString file = writer.tmp.filePath(QStringLiteral("Anlage.vrx"));
    writer.prompt.fileAnswers.push_back(file);
    project::saveProject(ctx, false);

    std::vector<double> save;
    QElapsedTimer t;
    for (int run = 0; run < Runs; ++run) {
        t.start();
        project::saveProject(ctx, true);
        save.push_back(t.nsecsElapsed() / 1e6);
    }
    const QByteArray bytes = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    test::TestContext reader;
    reader.ctx->shared.paths.photoRoot = ctx.shared.paths.photoRoot;
    std::vector<double> open;
    for (int run = 0; run < Runs; ++run) {
        t.start();
        project::openProjectFile(*reader.ctx, file, bytes);
        open.push_back(t.nsecsElapsed() / 1e6);
    }

    std::printf("project file: %lld bytes, %d value lines and %zu sections\n", static_cast<long long>(bytes.size()),
                project::ValueLineCount, project::sectionTable().size());
    report("save", save);
    report("open", open);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
