// Saving and opening a fully filled project (every value line, condition lists
// with own findings, every section) on the offscreen platform: the save without
// photos, the open with its whole replay and without photo decoding. Target:
// median under 100 ms each.
// Then the same project with twenty new 4000 x 3000 camera photos: the save
// beside its floor, a copy of the files it writes with what a save that
// survives a power cut must add, each file and the folder brought to the
// device once (target: within 1.5 x), and the
// open beside the open without photos plus the twenty photos' floor, each
// file read whole, kept and decoded at print size in parallel (target:
// within 2 x their sum), each pair measured in the same run.
#include "CameraPhotos.h"
#include "Median.h"
#include "PhotoFloor.h"
#include "platform/Formats.h"
#include "platform/Shell.h"
#include "program/ProgramContext.h"
#include "project/ProjectFile.h"
#include "project/ProjektOeffnen.h"
#include "project/ProjektSpeichern.h"
#include "state/Attachments.h"
#include "state/Paths.h"
#include "state/ProjectState.h"
#include "support/FilledProject.h"

#include "capture/Bilder.h"
#include "capture/PhotoImage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace rendal;

namespace {

constexpr int Runs = 20;

void report(const char *what, const std::vector<double> &ms)
{
    std::printf("%-6s median %7.1f ms, worst %7.1f ms (%d runs; target: median under 100 ms)\n", what,
                bench::median(ms), *std::max_element(ms.begin(), ms.end()), Runs);
}

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

// The save's floor: the files of a saved project folder copied, then each
// copy synced (all at once, as the file system commits them together) and
// the folder once.
void syncedCopy(const QString &from, const QString &target)
{
    QStringList copies;
    for (const QFileInfo &fi : QDir(from).entryInfoList(QDir::Files)) {
        copies << target + '/' + fi.fileName();
        QFile::copy(fi.absoluteFilePath(), copies.back());
    }
    std::atomic<int> failed{0};
    {
        QThreadPool pool;
        pool.setMaxThreadCount(int(std::clamp<qsizetype>(copies.size(), 1, 16)));
        for (const QString &copy : std::as_const(copies))
            pool.start([&failed, copy] {
                const int fd = ::open(QFile::encodeName(copy).constData(), O_RDONLY | O_CLOEXEC);
                if (fd < 0 || ::fsync(fd) != 0)
                    ++failed;
                if (fd >= 0)
                    ::close(fd);
            });
    }
    if (failed != 0 || !syncFolder(target))
        std::fprintf(stderr, "syncing the copies in %s failed\n", qPrintable(target));
}

// The photo cases, each beside its floor from the same run.
void photoCases(AppContext &ctx, const QString &tmp, double openWithoutPhotosMs)
{
    const QStringList files = bench::writeCameraPhotos(tmp + QStringLiteral("/Kamera"), 20);
    TBilderForm *photos = ctx.forms.BilderForm;
    for (int k = 1; k <= 20; ++k) {
        QFile f(files[k - 1]);
        f.open(QIODevice::ReadOnly);
        photos->setPhoto(k, importPhoto(f.readAll()));
    }

    // Save: every run under a new name, so all twenty photos are new to its folder.
    std::vector<double> save, copy;
    QString last;
    for (int run = 0; run < Runs; ++run) {
        const QString name = QStringLiteral("MitFotos%1.vrx").arg(run);
        ctx.shared.project.projectFilePath = tmp + '/' + name;
        save.push_back(elapsedMs([&] { project::saveProject(ctx, true); }));
        last = ctx.shared.paths.photoRoot + name;
        const QString target = tmp + QStringLiteral("/Kopie%1").arg(run);
        QDir().mkpath(target);
        copy.push_back(elapsedMs([&] { syncedCopy(last, target); }));
    }
    const double s = bench::median(save), c = bench::median(copy);
    std::printf("save with 20 new photos: median %7.1f ms; copy of its files, each file and the folder synced, "
                "%7.1f ms; ratio %.2f (target <= 1.5)\n",
                s, c, s / c);

    // Open: the project of the last save, twenty photos decoded.
    const QString file = ctx.shared.project.projectFilePath;
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    test::ProgramContext reader;
    reader.ctx->shared.paths.photoRoot = ctx.shared.paths.photoRoot;
    std::vector<double> open, floor;
    for (int run = 0; run < Runs; ++run) {
        open.push_back(elapsedMs([&] {
            reader.prompt.fileAnswers.push_back(file);
            project::openProject(*reader.ctx);
        }));
        // What the floor keeps is let go after its clock has stopped, as the open keeps its photos.
        std::vector<bench::FloorPhoto> kept;
        floor.push_back(elapsedMs([&] { kept = bench::readAndDecode(files); }));
    }
    const double o = bench::median(open), d = bench::median(floor);
    std::printf("open with 20 photos: median %7.1f ms; open without photos %7.1f ms + floor (files read whole, "
                "kept, decoded) %7.1f ms; ratio %.2f (target <= 2)\n",
                o, openWithoutPhotosMs, d, o / (openWithoutPhotosMs + d));
}

// Peak resident memory since the last reset, in MB.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A project file of nearly the largest size the open takes (16 MB), made from a
// saved file: every condition list at its 1000 entries of long findings; the
// same with one list cut short (refused); and one with a section of one and
// a half million short keys (opened; the keys are not the program's). Each is read
// and opened the way "Projekt Öffnen ..." does. Target: under 1 s and under
// 200 MB more memory than before the open.
void openLargeProjectFiles(const QByteArray &saved, const QString &folder)
{
    const QByteArray head = saved.left(saved.indexOf("[ZustSonstSFIn2]"));
    auto withLists = [&](qsizetype itemLength, int cutList) {
        project::Sections s;
        for (int l = 0; l < project::ListSectionCount; ++l) {
            QStringList items;
            for (int i = 0; i < project::MaxListItems; ++i)
                items << QStringLiteral("Befund %1 ").arg(i) + QString(itemLength, QChar('x'));
            s.lists[static_cast<size_t>(l)] = items;
        }
        std::array<QString, project::ValueLineCount> none;
        QByteArray sections = project::compose(none, s);
        sections = sections.mid(sections.indexOf("[ZustSonstSFIn2]"));
        if (cutList >= 0) {
            const QByteArray name = "[" + project::sectionTable()[size_t(cutList)].name.toLatin1() + "]";
            const qsizetype start = sections.indexOf(name);
            const qsizetype last = sections.indexOf("Item999=", start);
            sections.remove(last, sections.indexOf("\r\n", last) + 2 - last);
        }
        return head + sections;
    };
    QByteArray manyKeys = withLists(0, -1) + "[Alt]\r\n";
    for (int k = 0; manyKeys.size() < 16'000'000; ++k)
        manyKeys += "k" + QByteArray::number(k) + "=1\r\n";
    const std::pair<const char *, QByteArray> files[] = {
        {"lists full (opened)", withLists(510, -1)},
        {"list cut (refused)", withLists(510, 17)},
        {"1.5 M short keys (opened)", manyKeys},
    };
    for (const auto &[what, bytes] : files) {
        const QString path = folder + QStringLiteral("/Gross.vrx");
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.close();
        std::vector<double> ms;
        double peak = 0;
        QString refusal;
        for (int run = 0; run < 5; ++run) {
            test::ProgramContext reader;
            reader.ctx->shared.paths.photoRoot = folder + QStringLiteral("/Fotos/");
            QApplication::processEvents();
            malloc_trim(0);  // what earlier runs freed does not hide this run's peak
            resetPeak();
            const double base = peakMegabytes();
            QElapsedTimer t;
            t.start();
            try {
                reader.prompt.fileAnswers.push_back(path);
                project::openProject(*reader.ctx);
                refusal.clear();
            } catch (const RendalError &e) {
                refusal = e.text.section('\n', 1, 1);
            }
            ms.push_back(t.nsecsElapsed() / 1e6);
            peak = std::max(peak, peakMegabytes() - base);
        }
        std::printf("open %-24s %5.1f MB: median %7.1f ms, worst %7.1f ms, memory +%.0f MB (5 runs; target: under "
                    "1000 ms and 200 MB)%s%s\n",
                    what, bytes.size() / 1e6, bench::median(ms), *std::max_element(ms.begin(), ms.end()), peak,
                    refusal.isEmpty() ? "" : " - ", qPrintable(refusal));
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    test::ProgramContext writer;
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

    test::ProgramContext reader;
    reader.ctx->shared.paths.photoRoot = ctx.shared.paths.photoRoot;
    std::vector<double> open;
    for (int run = 0; run < Runs; ++run) {
        t.start();
        reader.prompt.fileAnswers.push_back(file);
        project::openProject(*reader.ctx);
        open.push_back(t.nsecsElapsed() / 1e6);
    }

    std::printf("project file: %lld bytes, %d value lines and %zu sections\n", static_cast<long long>(bytes.size()),
                project::ValueLineCount, project::sectionTable().size());
    report("save", save);
    report("open", open);
    photoCases(ctx, writer.tmp.path(), bench::median(open));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %.1f MB\n", usage.ru_maxrss / 1024.0);

    openLargeProjectFiles(bytes, writer.tmp.path());
    return 0;
}
