#pragma once
#include "platform/System.h"

#include <QHash>
#include <mutex>

namespace rendal {

// The running Linux desktop. It counts as a supported system of the newest kind.
class LinuxSystem : public System {
public:
    QString osName() const override;
    OsFamily osFamily() const override { return OsFamily::Modern; }
    QString specialFolder(int csidl) const override;
    bool isAdministrator() const override;
    bool hasProgramFor(const QString &extension) const override;
    QString programNameFor(const QString &extension) const override;
    bool openWithAssociatedProgram(const QString &path, std::function<void()> failedLater = {}) override;
    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingFolder) override;
    QString programFolder() const override;
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    QList<Volume> transferVolumes() const override;

private:
    // The program for a document type: its name and how it is started (the
    // desktop entry's Exec arguments, or an office suite on the path).
    struct Opener {
        QString name;
        QStringList exec;
    };
    static Opener findOpenerFor(const QString &extension);
    Opener openerFor(const QString &extension) const;
    // The desktop's program for a document type, asked once per run: each
    // question starts xdg-mime, which takes a good part of a second.
    mutable std::mutex programsMutex_;
    mutable QHash<QString, Opener> programs_;
};

} // namespace rendal
