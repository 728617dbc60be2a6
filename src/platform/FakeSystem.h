#pragma once
// Test double of System: a machine described by plain fields.
#include "platform/System.h"

#include <QMap>

namespace rendal {

class FakeSystem : public System {
public:
    QString name = QStringLiteral("Testsystem");
    OsFamily family = OsFamily::Modern;
    QMap<int, QString> folders;  // csidl -> path
    bool admin = false;
    QMap<QString, QString> programs;  // extension -> program name
    QStringList opened;               // files opened with their program
    QList<QStringList> started;       // program followed by its arguments
    QStringList startedIn;            // the working folder of each started program
    bool programsStart = true;        // false: every start fails
    QString program;                  // program folder, ending with "/"
    QDateTime clock = QDateTime(QDate(2026, 12, 12), QTime(9, 30));

    QString osName() const override { return name; }
    OsFamily osFamily() const override { return family; }
    QString specialFolder(int csidl) const override { return folders.value(csidl); }
    bool isAdministrator() const override { return admin; }
    mutable int programLookups = 0;   // questions for a document type's program
    bool hasProgramFor(const QString &ext) const override
    {
        ++programLookups;
        return programs.contains(ext.toLower());
    }
    QString programNameFor(const QString &ext) const override
    {
        ++programLookups;
        return programs.value(ext.toLower());
    }
    bool openWithAssociatedProgram(const QString &path) override
    {
        opened << path;
        return true;
    }
    bool startProgram(const QString &p, const QStringList &args, const QString &workingFolder) override
    {
        if (!programsStart)
            return false;
        started << (QStringList{p} + args);
        startedIn << workingFolder;
        return true;
    }
    QString programFolder() const override { return program; }
    QDateTime now() const override { return clock; }
    QList<Volume> volumes;  // what the machine has mounted
    QList<Volume> transferVolumes() const override { return volumes; }
};

} // namespace rendal
