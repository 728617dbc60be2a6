// Import of a stick with 10 and with 50 projects (each 5 photos with their
// print copies and 5 attachments) into the photo root and a folder of
// project files, on the disk the benchmark runs in (never tmpfs: the point
// is the wait for the disk). Paired runs, in turn:
// - the import as it is;
// - the earlier import's way of flushing, kept here alone: per project a
//   copy under temporaries, its record written and synced, the whole file
//   system synced, the two renames and both folders synced;
// - the floor: a plain copy of the same files with an fsync of each.
// Targets: the import's median no slower than the earlier one, and at or
// below the floor.
#include "Median.h"
#include "platform/Shell.h"
#include "project/OwnFiles.h"
#include "project/ProjectFolder.h"
#include "project/Transfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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

void makeStick(const QString &transfer, int projects)
{
    for (int p = 1; p <= projects; ++p) {
        const QString name = QStringLiteral("Anlage%1.vrx").arg(p);
        const QString folder = transfer + "/Fotos/" + name;
        QDir().mkpath(folder);
        for (int i = 1; i <= 5; ++i) {
            writeRandom(folder + QStringLiteral("/Full_%1.jpg").arg(i, 4, 10, QLatin1Char('0')), 300 << 10);
            writeRandom(folder + QStringLiteral("/Print_%1.jpg").arg(i, 4, 10, QLatin1Char('0')), 40 << 10);
            writeRandom(folder + QStringLiteral("/Anlage%1.pdf").arg(i), 60 << 10);
        }
        QDir().mkpath(transfer + "/Projekte");
        writeRandom(transfer + "/Projekte/" + name, 60000);
    }
}

// The earlier import's disk work, project by project.
bool importEarlier(const QString &transfer, const QString &photoRoot, const QString &target)
{
    for (const QString &name : QDir(transfer + "/Projekte").entryList(QDir::Files, QDir::Name)) {
        const QString folderTemp = photoRoot + "/" + temporaryName(name + "~transfer");
        const QString fileTemp = target + "/" + temporaryName(name + "~transfer");
        TreeCopyOptions options;
        options.skipLinks = true;
        if (!copyTree(transfer + "/Fotos/" + name, folderTemp, options).ok ||
            !copyTree(transfer + "/Projekte/" + name, fileTemp, options).ok)
            return false;
        // The record, written into the copy whole and synced, as it then was.
        QString temp;
        const QByteArray record = project::recordText(photoRoot + "/" + name, target + "/" + name, 0, 0);
        if (project::files::writeSyncedTemporary(folderTemp, {}, record, &temp) != 0 ||
            ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(folderTemp + "/.~rendal-projektdatei").constData()) != 0)
            return false;
        if (!flushFileSystem(photoRoot) || !flushFileSystem(target))
            return false;
        if (::rename(QFile::encodeName(folderTemp).constData(), QFile::encodeName(photoRoot + "/" + name).constData()) != 0 ||
            ::rename(QFile::encodeName(fileTemp).constData(), QFile::encodeName(target + "/" + name).constData()) != 0)
            return false;
        syncFolder(photoRoot);
        syncFolder(target);
    }
    return true;
}

// A plain copy of every file with an fsync of each.
bool copyWithFsync(const QString &transfer, const QString &photoRoot, const QString &target)
{
    const auto copy = [](const QString &from, const QString &to) {
        const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        bool target = false;
        const bool ok = in >= 0 && out >= 0 && copyFileData(in, out, {}, &target) == 0 && ::fsync(out) == 0;
        ::close(in);
        ::close(out);
        return ok;
    };
    for (QDirIterator it(transfer + "/Fotos", QDir::Dirs | QDir::NoDotAndDotDot); it.hasNext();) {
        const QString folder = it.next(), name = it.fileName();
        QDir().mkdir(photoRoot + "/" + name);
        for (const QString &f : QDir(folder).entryList(QDir::Files))
            if (!copy(folder + "/" + f, photoRoot + "/" + name + "/" + f))
                return false;
        syncFolder(photoRoot + "/" + name);
        if (!copy(transfer + "/Projekte/" + name, target + "/" + name))
            return false;
    }
    syncFolder(photoRoot);
    syncFolder(target);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // On the disk of the folder given, or of the one it runs in.
    const QString where = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir tmp(where + "/transfer_import-XXXXXX");
    if (!tmp.isValid()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(tmp.errorString()));
        return 1;
    }
    int failed = 0;
    for (const int projects : {10, 50}) {
        const QString transfer = tmp.filePath(QStringLiteral("stick%1/RendalTransfer").arg(projects));
        makeStick(transfer, projects);
        const QString photoRoot = tmp.filePath("Fotos"), target = tmp.filePath("Projekte");
        const auto timed = [&](const std::function<bool()> &run) {
            QDir(photoRoot).removeRecursively();
            QDir(target).removeRecursively();
            QDir().mkpath(photoRoot);
            QDir().mkpath(target);
            ::sync();  // each run starts from a quiet disk
            QElapsedTimer t;
            t.start();
            if (!run()) {
                std::fprintf(stderr, "a run failed\n");
                std::exit(1);
            }
            return t.nsecsElapsed() / 1e6;
        };
        std::vector<double> now, before, floor, nowToBefore;
        for (int pair = 0; pair < 5; ++pair) {
            const double b = timed([&] { return importEarlier(transfer, photoRoot, target); });
            const double n = timed([&] { return importTransfer(transfer, photoRoot, target, {}).read == projects; });
            const double f = timed([&] { return copyWithFsync(transfer, photoRoot, target); });
            before.push_back(b);
            now.push_back(n);
            floor.push_back(f);
            nowToBefore.push_back(n / b);
            std::printf("  %2d projects, pair %d: import %.0f ms, earlier import %.0f ms, copy with fsync %.0f ms\n",
                        projects, pair + 1, n, b, f);
        }
        const double n = bench::median(now), b = bench::median(before), f = bench::median(floor);
        std::printf("%d projects: import median %.0f ms, earlier import %.0f ms (paired ratio median %.2f), "
                    "copy with an fsync of each file %.0f ms (ratio %.2f)\n",
                    projects, n, b, bench::median(nowToBefore), f, n / f);
        std::printf("  targets: no slower than the earlier import (ratio at most 1.00), at or below the floor (at most 1.00)\n");
        failed += n > b || n > f;
    }
    return failed ? 2 : 0;
}
