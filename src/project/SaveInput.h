#pragma once
// What a save of the project works with, taken from the windows before its
// work starts, and the ways every part of the save refuses. Internal to the
// save (ProjektSpeichern.cpp and the Save*.cpp files beside it).
#include "capture/Bilder.h"
#include "context/AppContext.h"
#include "project/ProjectFile.h"
#include "state/Attachments.h"
#include "state/ProjectState.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <array>
#include <vector>

#include <sys/stat.h>

namespace rendal::project::saving {

inline QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

inline QString fullPath(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// Larger than any project file the program writes: the open refuses such a file too.
constexpr qint64 MaxProjectFileBytes = 256LL * 1024 * 1024;

// The attached files in the order the save copies them; the progress advances
// after the first 16 and after the next 18.
std::vector<QString *> attachmentEntries(Attachments &a);

// What the save works with, taken from the windows before its work starts:
// the work never reads the windows' own values, which the user may change
// again once the window let a work go that a place holds.
struct SaveInput {
    QString photoRoot;
    ProjectState project;
    Attachments attachments;
    std::array<Photo, TBilderForm::SlotCount> photos;
    std::array<QString, TBilderForm::SlotCount> photoFileNames;
    std::array<QString, ValueLineCount> lines;
    // Asked only through the window's thread (HeldRun::onWindow), while it waits.
    AppContext *ctx = nullptr;
    bool hasPhoto(int k) const { return !photoFileNames.at(size_t(k - 1)).isEmpty(); }
    Prompt &prompt() const { return ctx->prompt; }
};

SaveInput saveInput(AppContext &ctx, const std::array<QString, ValueLineCount> &lines);

bool sameFile(const QString &a, const QString &b);

// Every refusal of a save says first that nothing was saved.
[[noreturn]] void refuse(const QString &text);

// Where another user's folder refuses this user's save for its rights, whose
// it is and what the user may do; empty where it is this user's own, or the
// reason is another.
QString othersFolderWayOut(const QString &folder, const QString &reason);

[[noreturn]] void cannotCreate(const QString &path, const QString &reason);

} // namespace rendal::project::saving
