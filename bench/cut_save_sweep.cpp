// The sweep of cut saves, which every open, save, import and start runs
// over the whole photo root: on a photo root of 500 project folders (each
// with its record and two photos) with nothing to settle, once where only
// the user may write it (no lock file stands) and once as an office's group
// shares it (every project's lock file left standing beside its folder).
// Beside it the bare listing of the photo root, which any sweep reads: a
// sweep that finds nothing asks the photo root nothing more, so it costs
// about that listing, on a local disk as on a share's cold cache.
// Target: the sweep's median within twice the listing's.
#include "Median.h"
#include "project/CutSaveSweep.h"
#include "project/OpenFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/stat.h>

using namespace rendal;

namespace {

constexpr int Projects = 500;
constexpr int Runs = 50;
constexpr double TargetRatio = 2;

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// The photo root: `Projects` folders, and with `leftLocks` an empty lock file beside each.
void fill(const QString &root, bool leftLocks)
{
    for (int k = 1; k <= Projects; ++k) {
        const QString name = QStringLiteral("Anlage %1.vrx").arg(k, 4, 10, QLatin1Char('0'));
        QDir().mkpath(root + '/' + name);
        for (const char *file : {".~rendal-projektdatei", "Full_0001.jpg", "Print_0001.jpg"})
            write(root + '/' + name + '/' + file, "x");
        if (leftLocks)
            write(root + "/." + name + ".~sperre", QByteArray());
    }
}

std::vector<double> timed(const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int n = 0; n < Runs; ++n) {
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return ms;
}

void report(const char *what, const std::vector<double> &ms)
{
    std::printf("%-44s median %6.2f ms, worst %6.2f ms (%d runs)\n", what, bench::median(ms),
                *std::max_element(ms.begin(), ms.end()), Runs);
}

} // namespace

int main()
{
    bool ok = true;
    for (const bool shared : {false, true}) {
        QTemporaryDir tmp;
        const QString root = tmp.filePath("Fotos");
        QDir().mkpath(root);
        ::chmod(QFile::encodeName(root).constData(), shared ? 02775 : 0755);
        fill(root, shared);
        const project::OpenFolder photoRoot(root);
        std::printf("%d projects, %s\n", Projects,
                    shared ? "shared with the group, a lock file left beside each" : "only the user may write");
        const std::vector<double> listing = timed([&] {
            QStringList names;
            int err = 0;
            photoRoot.names(&names, &err);
        });
        report("  the listing alone", listing);
        const std::vector<double> sweep = timed([&] { project::settleCutSaves(photoRoot, QString()); });
        report("  the sweep of cut saves", sweep);
        const double ratio = bench::median(sweep) / bench::median(listing);
        std::printf("  the sweep takes %.2f times the listing alone\n", ratio);
        ok = ok && ratio <= TargetRatio;
    }
    std::printf("target: the sweep's median within %.0f times the listing's: %s\n", TargetRatio, ok ? "held" : "MISSED");
    return ok ? 0 : 1;
}
