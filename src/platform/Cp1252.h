#pragma once
// Windows-1252, the code page of every file and database text written on Windows machines.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace rendal::cp1252 {

QString decode(QByteArrayView bytes);
// A character the code page cannot hold becomes "?", as Windows writes it.
QByteArray encode(const QString &text);

// The text of a file that should be Windows-1252 but may have been saved by a
// Linux editor: UTF-8 where the bytes after an optional UTF-8 byte-order mark
// are valid UTF-8 holding characters beyond ASCII, else Windows-1252 without
// the mark. `utf8` tells which of the two it was.
QString decodeTextFile(QByteArrayView bytes, bool *utf8 = nullptr);

} // namespace rendal::cp1252
