#pragma once
// The skin manager: our skins are Qt style sheets (".qss") in the program
// folder's "Skins"; a chosen skin applies at once to every window.
//
// A skin's colours are a palette, written in the sheet's opening comment
// ("palette" and then "role: #rrggbb" lines, "disabled-" before a role for
// greyed controls). The sheet itself styles only shapes: style sheet colours
// would win over the colours that windows set on single controls
// (classification labels, verdicts, red error lines, coloured backgrounds).
#include <QPalette>
#include <QString>
#include <optional>

namespace rendal {

// The palette a skin's sheet names over `base`; roles it leaves out keep
// `base`'s colours.
QPalette skinPalette(const QString &sheet, const QPalette &base);

class SkinManager {
public:
    void setSkinDirectory(const QString &folder) { folder_ = folder; }
    const QString &skinDirectory() const { return folder_; }
    // Applies a skin file (a name in the skin folder or a full path);
    // false, and the look unchanged, when it cannot be read (`reason`: why, in
    // German). Only a regular file of at most MaxSkinBytes is read.
    bool setSkinName(const QString &file, QString *reason = nullptr);
    static constexpr qint64 MaxSkinBytes = 16LL * 1024 * 1024;
    const QString &skinName() const { return name_; }

private:
    QString folder_;
    QString name_;
    std::optional<QPalette> desktop_;  // the desktop's own colours, before any skin
};

} // namespace rendal
