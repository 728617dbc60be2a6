#pragma once
// The real system for the benchmarks that write documents, but the documents
// go to a folder of the benchmark's and are never opened: what they were
// asked to open is recorded.
#include "platform/LinuxSystem.h"

#include <QStringList>

#include <functional>

namespace rendal::bench {

class QuietLinux : public LinuxSystem {
public:
    QString documents;
    QStringList opened;
    QString specialFolder(int csidl) const override
    {
        return csidl == CSIDL_COMMON_DOCUMENTS ? documents : LinuxSystem::specialFolder(csidl);
    }
    bool openWithAssociatedProgram(const QString &path, std::function<void()> = {}) override
    {
        opened << path;
        return true;
    }
};

} // namespace rendal::bench
