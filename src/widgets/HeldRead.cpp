/*
 * Runs one file read or write on a HeldRun thread while the calling thread waits in runHeld. The
 * work fills a shared result, which is copied into the return value only if the run was not let
 * go. The work captures its own copies of path and bytes, because a run let go outlives the call
 * that started it.
 */
#include "widgets/HeldRead.h"

#include "platform/Shell.h"
#include "widgets/HeldWindow.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <memory>

namespace rendal {

bool noFileThere(int error)
{
    // ENOTDIR means that something before the last name in the path is no folder; other errors,
    // such as EACCES, give false.
    return error == ENOENT || error == ENOTDIR || error == EISDIR || error == ENODEV || error == ELOOP;
}

HeldFile readHeld(QWidget *owner, const Place &place, const QString &path, qint64 maxBytes)
{
    // Filled by the work's thread and read here only once it has ended; a
    // read let go keeps it alive until it ends.
    const auto found = std::make_shared<HeldFile>();
    const auto run = HeldRun::start({place}, QString(), {}, [path, maxBytes, found](HeldRun &run, const HeldRun::Gate &) {
        heldAt(path);
        found->error = readRegularFile(path, maxBytes, &found->bytes,
                                       [&run](qint64 done, qint64 total) { run.progressed(done, total); });
    });
    const QString name = QFileInfo(path).fileName();
    HeldFile result;
    result.end = runHeld(owner,
                         {QStringLiteral("Datei lesen"),
                          QStringLiteral("Die Datei \"%1\" wird gelesen ...").arg(QDir::toNativeSeparators(name))},
                         run, std::chrono::milliseconds(300));
    // After a let-go the thread may still be filling `found`, so it is not read here: bytes stay
    // empty and error stays 0, and callers must check letGo() first.
    if (!result.letGo()) {
        result.bytes = found->bytes;
        result.error = found->error;
    }
    return result;
}

HeldWrite writeHeld(QWidget *owner, const Place &place, const QString &path, const QByteArray &bytes)
{
    const auto found = std::make_shared<HeldWrite>();
    const auto run = HeldRun::start({place}, QString(), {}, [path, bytes, found](HeldRun &, const HeldRun::Gate &) {
        heldAt(path);
        found->written = writeOwnFile(path, bytes, &found->reason);
    });
    HeldWrite result;
    result.end = runHeld(owner,
                         {QStringLiteral("Datei schreiben"),
                          QStringLiteral("Die Datei \"%1\" wird geschrieben ...")
                              .arg(QDir::toNativeSeparators(QFileInfo(path).fileName()))},
                         run, std::chrono::milliseconds(300));
    // A write let go returns `written` false with an empty `reason`; letGo() tells it from a
    // failure.
    if (!result.letGo()) {
        result.written = found->written;
        result.reason = found->reason;
    }
    return result;
}

} // namespace rendal
