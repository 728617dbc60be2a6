/*
 * Takes a skin's colours out of its style sheet and puts the look on the whole application. The
 * sheet is read first, then skinPalette lays its colours over the desktop's palette, and the
 * result is set together with the sheet. Each skin starts from the same kept desktop palette, so
 * no colour of the previous skin lingers.
 */
#include "platform/ui/Skins.h"

#include "platform/ui/Events.h"
#include "platform/ui/FocusStyle.h"
#include "platform/Shell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace rendal {
namespace {

struct RoleName {
    const char *name;
    QPalette::ColorRole role;
};
// A role needs its row here to be set by a skin; a line naming another role changes nothing.
constexpr RoleName roleNames[] = {
    {"window", QPalette::Window},
    {"window-text", QPalette::WindowText},
    {"base", QPalette::Base},
    {"alternate-base", QPalette::AlternateBase},
    {"text", QPalette::Text},
    {"button", QPalette::Button},
    {"button-text", QPalette::ButtonText},
    {"bright-text", QPalette::BrightText},
    {"highlight", QPalette::Highlight},
    {"highlighted-text", QPalette::HighlightedText},
    {"link", QPalette::Link},
    {"tool-tip-base", QPalette::ToolTipBase},
    {"tool-tip-text", QPalette::ToolTipText},
    {"placeholder-text", QPalette::PlaceholderText},
};

} // namespace

QPalette skinPalette(const QString &sheet, const QPalette &base)
{
    QPalette palette = base;
    // Only the sheet's first comment counts; without a closed one `base` comes back unchanged.
    const qsizetype start = sheet.indexOf(QStringLiteral("/*"));
    const qsizetype end = sheet.indexOf(QStringLiteral("*/"), start + 2);
    if (start < 0 || end < 0)
        return palette;
    const QString comment = sheet.mid(start + 2, end - start - 2);
    const qsizetype block = comment.indexOf(QRegularExpression(QStringLiteral("^\\s*palette\\s*$"),
                                                               QRegularExpression::MultilineOption));
    if (block < 0)
        return palette;
    // The optional first group takes the prefix before the role is read: "disabled-text: #808080"
    // gives "disabled-", "text" and "#808080". A short colour such as "#fff" does not match, and
    // its line is skipped.
    static const QRegularExpression line(QStringLiteral("^\\s*(disabled-)?([a-z-]+)\\s*:\\s*(#[0-9A-Fa-f]{6})\\s*$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(comment, block); it.hasNext();) {
        const auto m = it.next();
        const QColor colour(m.captured(3));
        for (const RoleName &r : roleNames) {
            if (m.captured(2) != QLatin1String(r.name))
                continue;
            if (m.capturedLength(1) > 0) {
                palette.setColor(QPalette::Disabled, r.role, colour);
            } else {
                // Both groups are set, so that a window keeps its colours when it loses the focus.
                palette.setColor(QPalette::Active, r.role, colour);
                palette.setColor(QPalette::Inactive, r.role, colour);
                // A disabled colour the skin does not name follows the normal one.
                if (!sheet.contains(QStringLiteral("disabled-%1:").arg(QLatin1String(r.name))))
                    palette.setColor(QPalette::Disabled, r.role, colour);
            }
        }
    }
    return palette;
}

bool SkinManager::setSkinName(const QString &file, QString *reason)
{
    const QString path = QFileInfo(file).isAbsolute() ? file : QDir(folder_).filePath(file);
    QByteArray bytes;
    // Read before anything is changed, so a failure leaves look and name as they were.
    if (!readRegularFile(path, MaxSkinBytes, &bytes, reason))
        return false;
    const QString sheet = QString::fromUtf8(bytes);
    if (qApp) {
        installFocusStyle();
        // Taken once only: after a skin is set, the application's palette is that skin's.
        if (!desktop_)
            desktop_ = QApplication::palette();
        const QPalette palette = skinPalette(sheet, *desktop_);
        QApplication::setPalette(palette);
        qApp->setStyleSheet(sheet);
        // A skin of its own colours keeps every coloured text readable on them;
        // the desktop's look keeps the colours exactly as the windows set them.
        setReadableColours(palette != *desktop_);
    }
    name_ = QFileInfo(path).fileName();
    return true;
}

} // namespace rendal
