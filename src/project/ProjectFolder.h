#pragma once
// The project folder written as one piece with its project file. A save builds
// the new folder beside the old one (".Name.vrx.neu": hard links of the files
// it keeps, its own new copies), and switches the two by renames around the
// commit of the project file:
//   old folder -> ".Name.vrx.alt", new folder -> "Name.vrx", project file
//   renamed into place, ".Name.vrx.alt" deleted.
// The new folder carries a note of the project file it belongs to, so that
// the next open or save of the project tells a switch that was cut short
// before the project file's commit (undone: the old folder back) from one cut
// short after it (finished). The two folders start with "." and do not end in
// ".vrx": neither the transfer stick nor the import's name check takes them
// for a project.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace rendal::project {

// Tests stand in for the file system here: asked with every path a save is
// about to write or rename to; a non-empty answer makes that step fail with it
// as the reason.
using FileSeam = std::function<QString(const QString &path)>;

// Finishes or undoes a switch of `folder` (photo root + project file name)
// that an interrupted save left half done, as the project file `projectFile`
// decides, and removes the temporary files of interrupted writes from the
// folder and beside the project file.
void finishInterruptedSave(const QString &folder, const QString &projectFile);

// Whether a name in a project folder is a save's own (its temporary files and
// its note): never copied onto a stick, removed by the next save or open.
bool isSaveLeftover(const QString &fileName);

class StagedFolder {
public:
    // Starts the new folder beside `folder`; false with a German reason.
    StagedFolder(QString folder, FileSeam seam);
    bool start(QString *reason);

    // Writes one file of the new folder.
    bool write(const QString &name, const QByteArray &bytes, QString *reason);
    // Copies a file from anywhere into the new folder.
    bool copy(const QString &source, const QString &name, QString *reason);
    // Whether the new folder holds a file of that name already.
    bool holds(const QString &name) const;
    // Keeps every file of the old folder that the new one does not hold yet
    // (hard links, so that the save stays cheap).
    bool keepTheRest(QString *reason);
    // Switches the folders around the commit of the project file with `content`.
    // On failure the project file and the old folder are as before.
    bool commit(const QString &projectFile, const QByteArray &content, QString *reason);
    // Drops the new folder (a failed save).
    void discard();

    QString path() const { return staging_; }

private:
    bool ask(const QString &path, QString *reason) const;

    QString folder_, staging_, old_;
    QStringList written_;  // reach the device in commit
    FileSeam seam_;
};

} // namespace rendal::project
