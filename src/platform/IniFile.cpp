#include "platform/IniFile.h"

#include "platform/Cp1252.h"
#include "platform/Formats.h"
#include "platform/Shell.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QDir>

namespace rendal {
namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The profile calls strip one pair of enclosing quotes.
QString unquote(QString v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

IniDocument::Line IniDocument::classify(const QString &raw)
{
    Line l;
    l.raw = raw;
    const QString t = raw.trimmed();
    if (t.startsWith('[')) {
        int close = t.indexOf(']');
        l.kind = Line::Section;
        l.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        return l;
    }
    if (t.isEmpty() || t.startsWith(';'))
        return l;
    int eq = t.indexOf('=');
    if (eq < 0)
        return l;  // a line without "=" is not an entry (and never a value line's key)
    l.kind = Line::Entry;
    l.name = t.left(eq).trimmed();
    l.value = unquote(t.mid(eq + 1).trimmed());
    return l;
}

void IniDocument::parse(const QString &text)
{
    lines_.clear();
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList raw = t.split('\n');
    if (!raw.isEmpty() && raw.back().isEmpty())
        raw.removeLast();  // the line end after the last line
    lines_.reserve(raw.size());
    for (const QString &r : raw)
        lines_.push_back(classify(r.endsWith('\r') ? r.chopped(1) : r));
}

QString IniDocument::text() const
{
    QString out;
    for (const Line &l : lines_) {
        out += l.raw;
        out += QStringLiteral("\r\n");
    }
    return out;
}

bool IniDocument::findSection(const QString &section, size_t &header, size_t &end) const
{
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Section && sameName(lines_[i].name, section)) {
            header = i;
            end = i + 1;
            while (end < lines_.size() && lines_[end].kind != Line::Section)
                ++end;
            return true;
        }
    }
    return false;
}

const IniDocument::Line *IniDocument::findEntry(const QString &section, const QString &key) const
{
    size_t h, e;
    if (!findSection(section, h, e))
        return nullptr;
    for (size_t i = h + 1; i < e; ++i)
        if (lines_[i].kind == Line::Entry && sameName(lines_[i].name, key))
            return &lines_[i];
    return nullptr;
}

QString IniDocument::readString(const QString &section, const QString &key, const QString &def) const
{
    const Line *l = findEntry(section, key);
    const QString v = l ? l->value : def;
    return v.left(MaxValueLength);
}

int IniDocument::readInteger(const QString &section, const QString &key, int def) const
{
    int v = 0;
    return fmt::tryToInt(readString(section, key), v) ? v : def;
}

bool IniDocument::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniDocument::readFloat(const QString &section, const QString &key, double def) const
{
    double v = 0;
    return fmt::tryToFloat(readString(section, key), v) ? v : def;
}

bool IniDocument::sectionExists(const QString &section) const
{
    size_t h, e;
    return findSection(section, h, e);
}

bool IniDocument::valueExists(const QString &section, const QString &key) const
{
    return findEntry(section, key) != nullptr;
}

QStringList IniDocument::readSection(const QString &section) const
{
    QStringList keys;
    size_t h, e;
    if (findSection(section, h, e))
        for (size_t i = h + 1; i < e; ++i)
            if (lines_[i].kind == Line::Entry)
                keys << lines_[i].name;
    return keys;
}

std::vector<std::pair<QString, QString>> IniDocument::readSectionEntries(const QString &section) const
{
    std::vector<std::pair<QString, QString>> entries;
    size_t h, e;
    if (findSection(section, h, e))
        for (size_t i = h + 1; i < e; ++i)
            if (lines_[i].kind == Line::Entry)
                entries.emplace_back(lines_[i].name, lines_[i].value.left(MaxValueLength));
    return entries;
}

QStringList IniDocument::readSections() const
{
    QStringList names;
    for (const Line &l : lines_)
        if (l.kind == Line::Section)
            names << l.name;
    return names;
}

void IniDocument::writeString(const QString &section, const QString &key, const QString &value)
{
    // A value must stay on its line, or it would turn into lines of its own.
    QString v = value;
    v.replace(QChar('\r'), QChar(' ')).replace(QChar('\n'), QChar(' '));
    Line entry = classify(key + '=' + v);
    entry.name = key;
    entry.value = v;
    size_t h, e;
    if (!findSection(section, h, e)) {
        if (!lines_.empty() && !lines_.back().raw.trimmed().isEmpty())
            lines_.push_back(Line{});
        lines_.push_back(classify('[' + section + ']'));
        lines_.push_back(entry);
        return;
    }
    size_t lastEntry = h;
    for (size_t i = h + 1; i < e; ++i) {
        if (lines_[i].kind == Line::Entry && sameName(lines_[i].name, key)) {
            entry.name = lines_[i].name;  // the key keeps the spelling it was created with
            entry.raw = entry.name + '=' + v;
            lines_[i] = entry;
            return;
        }
        if (lines_[i].kind == Line::Entry || !lines_[i].raw.trimmed().isEmpty())
            lastEntry = i;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1), entry);
}

void IniDocument::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniDocument::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniDocument::writeFloat(const QString &section, const QString &key, double value)
{
    writeString(section, key, fmt::general(value));
}

void IniDocument::eraseSection(const QString &section)
{
    size_t h, e;
    while (findSection(section, h, e))
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(h), lines_.begin() + static_cast<std::ptrdiff_t>(e));
}

void IniDocument::deleteKey(const QString &section, const QString &key)
{
    size_t h, e;
    if (!findSection(section, h, e))
        return;
    for (size_t i = h + 1; i < e; ++i)
        if (lines_[i].kind == Line::Entry && sameName(lines_[i].name, key)) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

IniFile::IniFile(const QString &path) : path_(path)
{
    bool ok = false;
    const QString text = readCp1252File(path, &ok);
    if (ok)
        doc_.parse(text);
}

void IniFile::writeString(const QString &s, const QString &k, const QString &v) { doc_.writeString(s, k, v); changed(); }
void IniFile::writeInteger(const QString &s, const QString &k, int v) { doc_.writeInteger(s, k, v); changed(); }
void IniFile::writeBool(const QString &s, const QString &k, bool v) { doc_.writeBool(s, k, v); changed(); }
void IniFile::writeFloat(const QString &s, const QString &k, double v) { doc_.writeFloat(s, k, v); changed(); }
void IniFile::eraseSection(const QString &s) { doc_.eraseSection(s); changed(); }
void IniFile::deleteKey(const QString &s, const QString &k) { doc_.deleteKey(s, k); changed(); }

void IniFile::save()
{
    writeCp1252File(path_, doc_.text());
}

QString readCp1252File(const QString &path, bool *ok)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return QString();
    }
    if (ok)
        *ok = true;
    return cp1252::decode(f.readAll());
}

void writeCp1252File(const QString &path, const QString &text)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(cp1252::encode(text)) < 0 || !f.commit())
        // The system's own reason is English ("No such file or directory"): not for the user.
        throw RendalError(QStringLiteral("In %1 kann nicht geschrieben werden").arg(QDir::toNativeSeparators(path)));
    // The commit flushed the file; the rename that put it in place must reach the device as well.
    syncFolder(QFileInfo(path).absolutePath());
}

} // namespace rendal
