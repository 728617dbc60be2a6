/*
 * Turns an installed program's desktop entry into the command that opens one file with it. The
 * steps build on each other: desktopEntryPath finds the entry, desktopExecArguments takes its text
 * and yields the unquoted arguments, and commandForFile puts the file in. Field codes are replaced
 * only after the splitting, so blanks or quotes in the file's name never break an argument apart.
 * Failure travels as an empty value: no Exec gives no arguments, and no arguments give no command.
 */
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rendal {
namespace {

// The escapes of a desktop entry's string values: "\s", "\n", "\t", "\r", "\\".
QString unescapeValue(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        switch (value[++i].unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        // An unknown pair stays whole: \" must reach splitArguments with its backslash, which
        // there keeps the quote from ending a quoted argument.
        default: out += QLatin1Char('\\'); out += value[i]; break;
        }
    }
    return out;
}

// Arguments separated by blanks; a double-quoted argument keeps its blanks,
// and a backslash inside quotes takes the next character as it is.
QStringList splitArguments(const QString &exec)
{
    QStringList args;
    QString current;
    // `started` tells an empty quoted argument from none at all: a "" b gives three arguments,
    // while two blanks in a row give no empty one.
    bool quoted = false, started = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                current += exec[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
        } else if (c == QLatin1Char('"')) {
            quoted = started = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (started)
                args << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        args << current;
    return args;
}

} // namespace

QStringList desktopExecArguments(const QString &entryText)
{
    bool inEntry = false;
    QString exec;
    for (const QString &raw : entryText.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups may carry an Exec of their own, which must not replace this one.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Keys are compared whole, so a localised one such as Exec[de] is passed over; of several
        // Exec lines the last counts.
        if (key == QLatin1String("Exec"))
            exec = value;
        else if ((key == QLatin1String("Hidden")) && value == QLatin1String("true"))
            return {};
    }
    // Escapes come off first, quoting second: four backslashes inside quotes become two here and
    // one in the argument.
    return splitArguments(unescapeValue(exec));
}

QStringList commandForFile(const QStringList &execArguments, const QString &file)
{
    QStringList command;
    bool fileGiven = false;
    for (const QString &arg : execArguments) {
        if (arg == QLatin1String("%i"))
            continue;  // the icon option needs an icon name the program does not care about
        QString out;
        for (qsizetype i = 0; i < arg.size(); ++i) {
            if (arg[i] != QLatin1Char('%') || i + 1 == arg.size()) {
                out += arg[i];
                continue;
            }
            const QChar code = arg[++i];
            if (code == QLatin1Char('%'))
                out += QLatin1Char('%');
            else if (QStringLiteral("fFuU").contains(code)) {
                out += file;
                fileGiven = true;
            }
        }
        // An argument that held nothing but a dropped code such as %c goes with it, while one that
        // was empty from the start is kept.
        if (!out.isEmpty() || arg.isEmpty())
            command << out;
    }
    if (command.isEmpty())
        return {};
    if (!fileGiven)
        command << file;
    return command;
}

QString desktopEntryPath(const QString &desktopId)
{
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')))
        return {};
    QStringList folders;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    folders << (QDir::isAbsolutePath(home) ? home : QDir::homePath() + QStringLiteral("/.local/share"));
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &d : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d))
            folders << d;
    // The first match wins, so a user's own entry takes precedence over a system-wide one of the
    // same id.
    for (const QString &folder : folders) {
        const QString path = folder + QStringLiteral("/applications/") + desktopId;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace rendal
