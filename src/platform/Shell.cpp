#include "platform/Shell.h"

#include "platform/Prompt.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace rendal {
namespace {

fs::path toPath(const QString &p)
{
    QString s = p;
    s.replace('\\', '/');
    return fs::path(s.toStdString()).lexically_normal();
}

QString toQString(const fs::path &p)
{
    return QString::fromStdString(p.string());
}

bool isRootOrEmpty(const fs::path &p)
{
    if (p.empty() || !p.is_absolute())
        return true;
    fs::path trimmed = p;
    if (!trimmed.has_filename())
        trimmed = trimmed.parent_path();
    return trimmed == trimmed.root_path() || trimmed.relative_path().empty();
}

struct CopyRun {
    Prompt &prompt;
    bool replaceAll = false;
    bool cancelled = false;
    bool ok = true;

    void copyFile(const fs::path &from, const fs::path &to)
    {
        std::error_code ec;
        if (fs::exists(to, ec)) {
            if (!replaceAll) {
                const MsgButton a = prompt.message(
                    QStringLiteral("Die Datei \"%1\" ist bereits vorhanden.\nMöchten Sie sie ersetzen?")
                        .arg(toQString(to)),
                    QStringLiteral("Ersetzen bestätigen"), MsgIcon::Question,
                    MsgButton::Yes | MsgButton::YesToAll | MsgButton::No | MsgButton::Cancel);
                if (a == MsgButton::Cancel) {
                    cancelled = true;
                    return;
                }
                if (a == MsgButton::No)
                    return;
                if (a == MsgButton::YesToAll)
                    replaceAll = true;
            }
        }
        if (!copyFileReplacing(toQString(from), toQString(to)))
            ok = false;
    }

    void copyTree(const fs::path &from, const fs::path &to)
    {
        std::error_code ec;
        const auto status = fs::symlink_status(from, ec);
        if (ec) {
            ok = false;
            return;
        }
        if (fs::is_symlink(status)) {
            fs::remove(to, ec);
            fs::copy_symlink(from, to, ec);
            if (ec)
                ok = false;
            return;
        }
        if (!fs::is_directory(status)) {
            copyFile(from, to);
            return;
        }
        fs::create_directories(to, ec);
        if (ec) {
            ok = false;
            return;
        }
        for (fs::directory_iterator it(from, ec), end; !ec && it != end && !cancelled; it.increment(ec))
            copyTree(it->path(), to / it->path().filename());
        if (ec)
            ok = false;
    }
};

} // namespace

bool copyFileReplacing(const QString &from, const QString &to)
{
    std::error_code ec;
    fs::copy_file(toPath(from), toPath(to), fs::copy_options::overwrite_existing, ec);
    if (ec)
        return false;
    // keep the master's time, so that a fresh copy compares equal to it
    fs::last_write_time(toPath(to), fs::last_write_time(toPath(from), ec), ec);
    return true;
}

bool copyDir(const QString &fromDir, const QString &toDir, Prompt &prompt)
{
    fs::path from = toPath(fromDir);
    fs::path to = toPath(toDir);
    if (!from.has_filename())
        from = from.parent_path();
    if (!to.has_filename())
        to = to.parent_path();
    std::error_code ec;
    if (from.empty() || to.empty() || !fs::exists(from, ec))
        return false;
    fs::path target = fs::is_directory(to, ec) ? to / from.filename() : to;
    // A folder copied into itself would grow without end.
    const fs::path absFrom = fs::weakly_canonical(from, ec);
    const fs::path absTarget = fs::weakly_canonical(target, ec);
    auto [a, b] = std::mismatch(absFrom.begin(), absFrom.end(), absTarget.begin(), absTarget.end());
    if (a == absFrom.end())
        return false;
    if (!fs::is_directory(from, ec) && !fs::is_directory(to, ec))
        fs::create_directories(to.parent_path(), ec);
    CopyRun run{prompt};
    run.copyTree(from, target);
    return run.ok && !run.cancelled;
}

bool deleteDir(const QString &path)
{
    fs::path p = toPath(path);
    if (isRootOrEmpty(p))
        return false;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(p, ec)))
        return false;
    // remove_all removes links themselves, never what they point to
    fs::remove_all(p, ec);
    return !ec;
}

} // namespace rendal
