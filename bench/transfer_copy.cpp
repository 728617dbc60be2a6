// Export of a project with 20 photos of 4 MB onto a "stick" folder, against the
// shell's own copy (cp -r followed by sync -f). Target: at most 1.5 times as
// long; memory stays flat because files are copied in chunks.
#include "Median.h"
#include "platform/Shell.h"
#include "project/Transfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

using namespace rendal;

// Builds one project in a temporary folder, then five times exports it and copies the same files
// with the shell, each onto an emptied stick folder on the same disk. The medians of the two
// series give the ratio that is printed and decides the exit code: 0 within the target, 2 above
// it, 1 when the temporary folder or an export failed.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A folder of this run's own: two runs side by side delete nothing of each other's.
    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(tmp.errorString()));
        return 1;
    }
    const QString base = tmp.path();
    const QString photoRoot = base + "/Fotos/";
    const QString projectFile = base + "/Projekte/Muster.vrx";
    QDir().mkpath(photoRoot + "Muster.vrx");
    QDir().mkpath(base + "/Projekte");
    QByteArray photo(4 << 20, Qt::Uninitialized);
    for (int i = 1; i <= 20; ++i) {
        // Fresh random bytes for each photo, so a file system that compresses or shares equal
        // blocks gains nothing; the count is in 32-bit words, 4194304 / 4 = 1048576.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(photo.data()), photo.size() / 4);
        QFile f(photoRoot + QStringLiteral("Muster.vrx/Foto%1.jpg").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(photo);
    }
    // Released before the first export, so this 4 MB buffer does not add to what the copying
    // itself holds at its peak.
    photo.clear();
    photo.squeeze();
    {
        QFile f(projectFile);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(60000, 'v'));
    }
    const QString stick = base + "/stick";
    std::vector<double> ours, shell;
    for (int run = 0; run < 5; ++run) {
        // Emptying and recreating the folders stays outside the clock.
        QDir(stick).removeRecursively();
        QDir().mkpath(stick + "/RendalTransfer/Fotos");
        QDir().mkpath(stick + "/RendalTransfer/Projekte");
        QElapsedTimer t;
        t.start();
        const ExportResult r = exportProjects({projectFile}, photoRoot, stick + "/RendalTransfer", {});
        ours.push_back(t.nsecsElapsed() / 1e6);
        if (r.count != 1) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(r.notTransferred.join("; ")));
            return 1;
        }
        QDir(stick).removeRecursively();
        QDir().mkpath(stick + "/Fotos");
        QDir().mkpath(stick + "/Projekte");
        t.restart();
        QProcess::execute("cp", {"-r", photoRoot + "Muster.vrx", stick + "/Fotos/"});
        QProcess::execute("cp", {projectFile, stick + "/Projekte/"});
        // Without this the clock would stop while copied data may still sit in the page cache.
        QProcess::execute("sync", {"-f", stick});
        shell.push_back(t.nsecsElapsed() / 1e6);
    }
    struct rusage usage {};
    // Counts this process alone, not cp and sync; Linux gives ru_maxrss in kilobytes.
    getrusage(RUSAGE_SELF, &usage);
    const double a = bench::median(ours), b = bench::median(shell);
    std::printf("export of 20 photos of 4 MB: median %.1f ms\n", a);
    std::printf("cp -r and sync -f:           median %.1f ms\n", b);
    std::printf("ratio %.2f (target: at most 1.5)\n", a / b);
    std::printf("peak memory %ld MB (files copied in chunks of 4 MB)\n", usage.ru_maxrss / 1024);
    // For example 300 ms against 200 ms is 1.5 and passes, 310 ms is 1.55 and returns 2.
    return a / b <= 1.5 ? 0 : 2;
}
