#pragma once
// Windows-1252, the code page of every file and database text written on Windows machines.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace rendal::cp1252 {

QString decode(QByteArrayView bytes);
// A character the code page cannot hold becomes "?", as Windows writes it.
QByteArray encode(const QString &text);

} // namespace rendal::cp1252
