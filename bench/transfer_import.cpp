// Import of a project with 20 photos (full-size and print copy) and 45
// attachments from a "stick" folder into the photo root and a folder of
// project files, against the shell's own copy followed by an fsync of every
// file it wrote (cp -r, then sync on the files). Target: at most 1.5 times as
// long. The import brings what it wrote onto the device file by file, as the
// save does; it never waits for the whole disk.
#include "Median.h"
#include "platform/Shell.h"
#include "project/Transfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace rendal;

namespace {

void writeRandom(const QString &path, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

} // namespace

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
    const QString transfer = base + "/stick/RendalTransfer";
    const QString folder = transfer + "/Fotos/Anlage.vrx";
    QDir().mkpath(folder);
    QDir().mkpath(transfer + "/Projekte");
    for (int i = 1; i <= 20; ++i) {
        writeRandom(folder + QStringLiteral("/Full_%1.jpg").arg(i, 4, 10, QLatin1Char('0')), 1 << 20);
        writeRandom(folder + QStringLiteral("/Print_%1.jpg").arg(i, 4, 10, QLatin1Char('0')), 120 << 10);
    }
    for (int i = 1; i <= 45; ++i)
        writeRandom(folder + QStringLiteral("/Anlage%1.pdf").arg(i), 60 << 10);
    writeRandom(transfer + "/Projekte/Anlage.vrx", 60000);

    const QString photoRoot = base + "/Fotos", target = base + "/Projekte";
    std::vector<double> ours, shell;
    for (int run = 0; run < 7; ++run) {
        QDir(photoRoot).removeRecursively();
        QDir(target).removeRecursively();
        QDir().mkpath(photoRoot);
        QDir().mkpath(target);
        QElapsedTimer t;
        t.start();
        const ImportResult r = importTransfer(transfer, photoRoot, target, {});
        ours.push_back(t.nsecsElapsed() / 1e6);
        if (r.read != 1) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(r.notRead.join("; ")));
            return 1;
        }
        QDir(photoRoot).removeRecursively();
        QDir(target).removeRecursively();
        QDir().mkpath(photoRoot);
        QDir().mkpath(target);
        t.restart();
        QProcess::execute("cp", {"-r", folder, photoRoot + "/"});
        QProcess::execute("cp", {transfer + "/Projekte/Anlage.vrx", target + "/"});
        QStringList written{photoRoot, target, photoRoot + "/Anlage.vrx", target + "/Anlage.vrx"};
        for (QDirIterator it(photoRoot + "/Anlage.vrx", QDir::Files); it.hasNext();)
            written << it.next();
        QProcess::execute("sync", written);
        shell.push_back(t.nsecsElapsed() / 1e6);
    }
    const double a = bench::median(ours), b = bench::median(shell);
    std::printf("import of 20 photos and 45 attachments: median %.1f ms\n", a);
    std::printf("cp -r and sync of each file:            median %.1f ms\n", b);
    std::printf("ratio %.2f (target: at most 1.5)\n", a / b);
    return a / b <= 1.5 ? 0 : 2;
}
