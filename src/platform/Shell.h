#pragma once
// Whole-folder copy and delete, with the answers the original's shell gave.
#include <QString>

namespace rendal {

class Prompt;

// Copies fromDir (a folder or a single file) into toDir: an existing toDir
// receives toDir/<last name of fromDir>; a missing toDir is created as the copy
// itself. Before an existing file is replaced the user is asked (Ja, Ja für
// alle, Nein = skip, Abbrechen = stop). True when everything asked for was copied.
bool copyDir(const QString &fromDir, const QString &toDir, Prompt &prompt);

// Deletes a folder with all its content, or a file, without asking and without
// a wastebasket. Refuses an empty or relative path and a filesystem root;
// symbolic links are removed, never followed.
bool deleteDir(const QString &path);

// Copies one file, replacing the target; the copy keeps the source's modification time.
bool copyFileReplacing(const QString &from, const QString &to);

} // namespace rendal
