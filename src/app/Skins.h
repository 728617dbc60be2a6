#pragma once
// The skin manager: our skins are Qt style sheets (".qss") in the program
// folder's "Skins"; a chosen skin applies at once to every window.
#include <QString>

namespace rendal {

class SkinManager {
public:
    void setSkinDirectory(const QString &folder) { folder_ = folder; }
    const QString &skinDirectory() const { return folder_; }
    // Applies a skin file (a name in the skin folder or a full path);
    // false, and the look unchanged, when it cannot be read.
    bool setSkinName(const QString &file);
    const QString &skinName() const { return name_; }

private:
    QString folder_;
    QString name_;
};

} // namespace rendal
