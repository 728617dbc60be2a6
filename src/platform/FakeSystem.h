#pragma once
// Test double of System: a machine described by plain fields.
#include "platform/System.h"

#include <QMap>

#include <functional>
#include <vector>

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
    bool opensFail = false;       // every open fails at once
    bool opensFailLater = false;  // every open starts, and its opener fails later: failLater()
    bool openWithAssociatedProgram(const QString &path, std::function<void()> failedLater = {}) override
    {
        if (opensFail)
            return false;
        opened << path;
        if (opensFailLater)
            lateFailures.push_back(std::move(failedLater));
        return true;
    }
    // The openers that started report their failure now.
    void failLater()
    {
        const auto failures = std::move(lateFailures);
        lateFailures.clear();
        for (const auto &f : failures)
            if (f)
                f();
    }
    std::vector<std::function<void()>> lateFailures;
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
    QList<Volume> volumes;            // what the machine has mounted
    mutable int volumeLookups = 0;    // questions for the transfer volumes
    // Where set, asked in place of `volumes`: a real machine's volumes.
    std::function<QList<Volume>()> volumesOfMachine;
    QList<Volume> transferVolumes() const override
    {
        ++volumeLookups;
        return volumesOfMachine ? volumesOfMachine() : volumes;
    }
};

} // namespace rendal
