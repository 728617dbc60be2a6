#pragma once
// The command line with which a desktop's program opens a file, read from
// its desktop entry ("libreoffice-writer.desktop"): the program the system
// found for a document type is started with the document itself, so that
// a failure to start is known at once.
#include <QString>
#include <QStringList>

namespace rendal {

// The arguments of the entry's "Exec" key in its [Desktop Entry] group,
// unquoted, field codes kept ("libreoffice", "--writer", "%U"); empty when
// the entry has none or is hidden.
QStringList desktopExecArguments(const QString &entryText);

// The command for one file: %f, %F, %u and %U become the file, other field
// codes go, "%%" is "%"; an Exec without a file code gets the file at its end.
// Empty for empty arguments.
QStringList commandForFile(const QStringList &execArguments, const QString &file);

// Where the desktop entry of that id lies in the data folders
// ($XDG_DATA_HOME, $XDG_DATA_DIRS, each with "applications"); empty when nowhere.
QString desktopEntryPath(const QString &desktopId);

} // namespace rendal
