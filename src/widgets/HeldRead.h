#pragma once
// A file the user chose (a protocol, a drainage plan, a bitmap), or the
// project folder's copy of it, read whole on a thread of its own, so that a
// share that stops answering in its middle never holds the window's thread:
// that waits in its event loop and then has the bytes to show.
#include "platform/HeldRun.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace rendal {

// What the read found.
struct HeldFile {
    QByteArray bytes;
    int error = 0;  // the read failed: its error number (readRegularFile)
    HeldEnd end;    // end.letGo: the window let the read go while end.waitedOn did not answer
    bool letGo() const { return end.letGo; }
};

// Whether a read that failed with `error` found no file to read there:
// nothing at all, a folder, a FIFO or a device.
bool noFileThere(int error);

// The most a document or picture read so may hold.
inline constexpr qint64 MaxShownFileBytes = qint64(512) << 20;

// Reads the regular file `path` (a link to one counts) of `place` while an
// application-modal window, shown once the read takes longer than a moment,
// says which file is read, names the place once it has taken no step for
// StallWait, and lets the read go on "Abbrechen". A read let go ends in its
// own time; nobody waits for it.
HeldFile readHeld(QWidget *owner, const Place &place, const QString &path, qint64 maxBytes = MaxShownFileBytes);

// What a held write found.
struct HeldWrite {
    bool written = false;
    QString reason;  // why not, where it ended unwritten (writeOwnFile)
    HeldEnd end;     // end.letGo: the window let the write go while end.waitedOn did not answer
    bool letGo() const { return end.letGo; }
};

// Writes `bytes` as the program's own file `path` of `place` (writeOwnFile:
// whole or not at all) on a thread of its own, the window as readHeld's. A
// write let go takes no further step: the name keeps what it held.
HeldWrite writeHeld(QWidget *owner, const Place &place, const QString &path, const QByteArray &bytes);

} // namespace rendal
