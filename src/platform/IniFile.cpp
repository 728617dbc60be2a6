#include "platform/IniFile.h"

#include "platform/Cp1252.h"
#include "platform/Formats.h"
#include "platform/Shell.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QStringDecoder>

#include <algorithm>

#include <cerrno>
#include <sys/stat.h>

namespace rendal {
namespace {

// Names compare without regard to case, unit by unit, so that the hash of a
// name and the comparison of two names always agree.
inline char32_t fold(char16_t u)
{
    if (u < 128)
        return u >= 'A' && u <= 'Z' ? char32_t(u + 32) : char32_t(u);
    return QChar::toCaseFolded(char32_t(u));
}

bool sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (fold(a[i].unicode()) != fold(b[i].unicode()))
            return false;
    return true;
}

quint32 nameHash(QStringView name, quint32 seed)
{
    quint32 h = 2166136261u ^ (seed * 16777619u);
    for (QChar c : name) {
        h ^= quint32(fold(c.unicode()));
        h *= 16777619u;
    }
    // Names that differ in their last characters only ("Item1", "Item2") must
    // not crowd into neighbouring slots.
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

// The profile calls strip one pair of enclosing quotes.
QStringView unquote(QStringView v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.sliced(1, v.size() - 2);
    return v;
}

struct LineParts {
    enum Kind { Other, Header, Entry } kind = Other;
    QStringView name;   // section name or key
    QStringView value;  // entry value (trimmed, quotes removed)
};

LineParts parseLine(QStringView line)
{
    LineParts p;
    const QStringView t = line.trimmed();
    if (t.isEmpty() || t.front() == u';')
        return p;
    if (t.front() == u'[') {
        const qsizetype close = t.indexOf(u']');
        p.kind = LineParts::Header;
        p.name = (close < 0 ? t.sliced(1) : t.sliced(1, close - 1)).trimmed();
        return p;
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return p;  // a line without "=" is not an entry (and never a value line's key)
    p.kind = LineParts::Entry;
    p.name = t.first(eq).trimmed();
    p.value = unquote(t.sliced(eq + 1).trimmed());
    return p;
}

template <typename Matches>
qsizetype findSlot(const std::vector<IniDocumentSlot> &table, quint32 hash, Matches matches)
{
    if (table.empty())
        return -1;
    const size_t mask = table.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const IniDocumentSlot &s = table[i];
        if (s.at == 0)
            return -1;
        if (s.hash == hash && matches(s.at - 1))
            return qsizetype(s.at - 1);
    }
}

void addSlot(std::vector<IniDocumentSlot> &table, size_t &count, quint32 hash, quint32 value)
{
    if ((count + 1) * 2 > table.size()) {
        std::vector<IniDocumentSlot> grown(std::max<size_t>(16, table.size() * 2));
        const size_t mask = grown.size() - 1;
        for (const IniDocumentSlot &s : table)
            if (s.at != 0) {
                size_t i = s.hash & mask;
                while (grown[i].at != 0)
                    i = (i + 1) & mask;
                grown[i] = s;
            }
        table.swap(grown);
    }
    const size_t mask = table.size() - 1;
    size_t i = hash & mask;
    while (table[i].at != 0)
        i = (i + 1) & mask;
    table[i] = IniDocumentSlot{hash, value + 1};
    ++count;
}

} // namespace

QString IniDocument::withCrLf(const QString &text)
{
    const QStringView v(text);
    bool plain = v.isEmpty() || v.endsWith(u"\r\n");
    for (qsizetype i = v.indexOf(u'\r'); plain && i >= 0; i = v.indexOf(u'\r', i + 1))
        plain = i + 1 < v.size() && v[i + 1] == u'\n';
    for (qsizetype i = v.indexOf(u'\n'); plain && i >= 0; i = v.indexOf(u'\n', i + 1))
        plain = i > 0 && v[i - 1] == u'\r';
    if (plain)
        return text;
    QString out;
    out.reserve(v.size() + v.size() / 16 + 2);
    qsizetype start = 0;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        if (c != u'\r' && c != u'\n')
            continue;
        out += v.sliced(start, i - start);
        out += u"\r\n";
        if (c == u'\r' && i + 1 < v.size() && v[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < v.size()) {
        out += v.sliced(start);
        out += u"\r\n";
    }
    return out;
}

void IniDocument::parse(const QString &text)
{
    text_ = withCrLf(text);
    changed();
}

qsizetype IniDocument::lineEnd(qsizetype at) const
{
    const qsizetype e = text_.indexOf(u'\r', at);
    return e < 0 ? text_.size() : e;
}

void IniDocument::index() const
{
    if (indexed_)
        return;
    sections_.clear();
    sectionSlots_.clear();
    entrySlots_.clear();
    sectionCount_ = entryCount_ = 0;
    indexed_ = true;
    // Offsets are kept in 32 bits; no settings or project file comes near that.
    if (text_.size() >= qsizetype(0xFFFFFFF0u))
        return;
    // Only the headers here: the keys of a section are indexed when the
    // section is first looked into, so a large section nobody reads costs
    // no more than reading past it.
    const QStringView all(text_);
    const qsizetype n = all.size();
    int open = -1;  // the section whose keys count: the first of its name
    for (qsizetype at = 0; at < n;) {
        const qsizetype bracket = all.indexOf(u'[', at);
        if (bracket < 0)
            break;
        const qsizetype start = all.sliced(at, bracket - at).lastIndexOf(u'\n') + 1 + at;
        const qsizetype e = lineEnd(bracket);
        at = e + 2;
        if (!all.sliced(start, bracket - start).trimmed().isEmpty())
            continue;  // a "[" inside a line
        if (open >= 0)
            sections_[size_t(open)].end = start;
        open = -1;
        const QStringView name = parseLine(all.sliced(start, e - start)).name;
        if (findSection(name) < 0) {
            sections_.push_back(Section{start, std::min(e + 2, n), n, false});
            open = int(sections_.size() - 1);
            addSlot(sectionSlots_, sectionCount_, nameHash(name, 0), quint32(open));
        }
    }
}

void IniDocument::indexEntries(int section) const
{
    Section &sec = sections_[size_t(section)];
    if (sec.entries)
        return;
    sec.entries = true;
    const QStringView all(text_);
    for (qsizetype at = sec.body; at < sec.end;) {
        const qsizetype e = lineEnd(at);
        const LineParts p = parseLine(all.sliced(at, e - at));
        if (p.kind == LineParts::Entry) {
            // The first of equal keys counts.
            const quint32 hash = nameHash(p.name, quint32(section) + 1);
            const bool known = findSlot(entrySlots_, hash, [&](quint32 other) {
                                   return other >= sec.body && other < at
                                          && sameName(parseLine(all.sliced(other, lineEnd(other) - other)).name, p.name);
                               }) >= 0;
            if (!known)
                addSlot(entrySlots_, entryCount_, hash, quint32(at));
        }
        at = e + 2;
    }
}

int IniDocument::findSection(QStringView name) const
{
    const qsizetype i = findSlot(sectionSlots_, nameHash(name, 0), [&](quint32 s) {
        const qsizetype h = sections_[s].header;
        return sameName(parseLine(QStringView(text_).sliced(h, lineEnd(h) - h)).name, name);
    });
    return int(i);
}

qsizetype IniDocument::findEntry(int section, QStringView key) const
{
    if (section < 0)
        return -1;
    indexEntries(section);
    const Section &sec = sections_[size_t(section)];
    return findSlot(entrySlots_, nameHash(key, quint32(section) + 1), [&](quint32 at) {
        return at >= sec.body && at < sec.end && sameName(parseLine(QStringView(text_).sliced(at, lineEnd(at) - at)).name, key);
    });
}

QString IniDocument::readString(const QString &section, const QString &key, const QString &def) const
{
    index();
    const qsizetype at = findEntry(findSection(section), key);
    if (at < 0)
        return def.left(MaxValueLength);
    return parseLine(QStringView(text_).sliced(at, lineEnd(at) - at)).value.left(MaxValueLength).toString();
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
    index();
    return findSection(section) >= 0;
}

bool IniDocument::hasEntries(const QString &section) const
{
    index();
    const int s = findSection(section);
    if (s < 0)
        return false;
    const Section &sec = sections_[size_t(s)];
    for (qsizetype at = sec.body; at < sec.end;) {
        const qsizetype e = lineEnd(at);
        if (parseLine(QStringView(text_).sliced(at, e - at)).kind == LineParts::Entry)
            return true;
        at = e + 2;
    }
    return false;
}

bool IniDocument::valueExists(const QString &section, const QString &key) const
{
    index();
    return findEntry(findSection(section), key) >= 0;
}

QStringList IniDocument::readSection(const QString &section) const
{
    index();
    QStringList keys;
    const int s = findSection(section);
    if (s < 0)
        return keys;
    const Section &sec = sections_[size_t(s)];
    for (qsizetype at = sec.body; at < sec.end;) {
        const qsizetype e = lineEnd(at);
        const LineParts p = parseLine(QStringView(text_).sliced(at, e - at));
        if (p.kind == LineParts::Entry)
            keys << p.name.toString();
        at = e + 2;
    }
    return keys;
}

QStringList IniDocument::readSections() const
{
    QStringList names;
    for (qsizetype at = 0; at < text_.size();) {
        const qsizetype e = lineEnd(at);
        const LineParts p = parseLine(QStringView(text_).sliced(at, e - at));
        if (p.kind == LineParts::Header)
            names << p.name.toString();
        at = e + 2;
    }
    return names;
}

void IniDocument::writeString(const QString &section, const QString &key, const QString &value)
{
    // A value must stay on its line, or it would turn into lines of its own.
    QString v = value;
    v.replace(QChar('\r'), QChar(' ')).replace(QChar('\n'), QChar(' '));
    index();
    const int s = findSection(section);
    if (s < 0) {
        if (!text_.isEmpty()) {
            const qsizetype end = text_.size() - 2;  // the last line's break
            const qsizetype last = end > 0 ? text_.lastIndexOf(u'\n', end - 1) + 1 : 0;
            if (!QStringView(text_).sliced(last, end - last).trimmed().isEmpty())
                text_ += u"\r\n";
        }
        text_ += QLatin1Char('[') + section + QLatin1String("]\r\n") + key + QLatin1Char('=') + v + QLatin1String("\r\n");
        changed();
        return;
    }
    if (const qsizetype at = findEntry(s, key); at >= 0) {
        const qsizetype e = lineEnd(at);
        // The key keeps the spelling it was created with.
        const QString name = parseLine(QStringView(text_).sliced(at, e - at)).name.toString();
        text_.replace(at, e - at, name + u'=' + v);
        changed();
        return;
    }
    // After the section's last line that is not blank.
    const Section &sec = sections_[size_t(s)];
    qsizetype insertAt = sec.body;
    for (qsizetype at = sec.body; at < sec.end;) {
        const qsizetype e = lineEnd(at);
        if (!QStringView(text_).sliced(at, e - at).trimmed().isEmpty())
            insertAt = std::min(e + 2, text_.size());
        at = e + 2;
    }
    text_.insert(insertAt, key + QLatin1Char('=') + v + QLatin1String("\r\n"));
    changed();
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
    for (;;) {
        index();
        const int s = findSection(section);
        if (s < 0)
            return;
        const Section sec = sections_[size_t(s)];
        text_.remove(sec.header, sec.end - sec.header);
        changed();
    }
}

void IniDocument::deleteKey(const QString &section, const QString &key)
{
    index();
    const qsizetype at = findEntry(findSection(section), key);
    if (at < 0)
        return;
    text_.remove(at, std::min(lineEnd(at) + 2, text_.size()) - at);
    changed();
}

IniFile::IniFile(const QString &path) : path_(path)
{
    QByteArray bytes;
    if (readRegularFile(path, MaxBytes, &bytes, &unreadable_)) {
        doc_.parse(readSettingsText(bytes, &faults_));
        return;
    }
    // Nothing under the name: an empty file, as Windows reads it.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        unreadable_.clear();
        return;
    }
    // An entry that is no regular file, a link to nothing among them, is named
    // with what it is and left as it stands: a write through a link to nothing
    // would make a file wherever the link points.
    QString why;
    keptAsItIs_ = regularFileTarget(path, &why).isEmpty();
    if (keptAsItIs_)
        unreadable_ = why;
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
    // What was read is now the whole file, and it is text again.
    faults_.clear();
    unreadable_.clear();
    keptAsItIs_ = false;
}

namespace {

bool isControl(char16_t u)
{
    return (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || (u >= 0x7F && u < 0xA0);
}

} // namespace

QString readSettingsText(QByteArrayView bytes, QStringList *faults)
{
    QStringList found;
    // Linux editors save UTF-8, some Windows ones UTF-16 with its mark: each is
    // read as what it is. A last line without its line break (many editors save
    // a file so) is read like any other, as the profile calls read it.
    QString text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                         QStringDecoder::Flag::Stateless);
        text = d(bytes.sliced(2));
    } else {
        text = cp1252::decodeTextFile(bytes);
    }

    // Lines with control characters are no text a person or a Windows program wrote.
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return isControl(c.unicode()); })) {
        const QString crlf = IniDocument::withCrLf(text);
        QString kept;
        kept.reserve(crlf.size());
        qsizetype dropped = 0;
        for (qsizetype at = 0; at < crlf.size();) {
            const qsizetype e = crlf.indexOf(u'\r', at);
            const QStringView line = QStringView(crlf).sliced(at, e - at);
            if (std::any_of(line.begin(), line.end(), [](QChar c) { return isControl(c.unicode()); }))
                ++dropped;
            else
                kept += QStringView(crlf).sliced(at, e + 2 - at);
            at = e + 2;
        }
        text = kept;
        found << QStringLiteral("Die Datei ist keine reine Textdatei: %1 Zeile(n) mit Steuerzeichen wurden nicht gelesen.")
                     .arg(dropped);
    }
    if (faults)
        *faults = found;
    return text;
}

void writeCp1252File(const QString &path, const QString &text)
{
    QString reason;
    // The system's own reason is English ("No such file or directory"): not for the user.
    if (!replaceRegularFile(path, cp1252::encode(text), &reason))
        throw RendalError(QStringLiteral("In %1 kann nicht geschrieben werden (%2)").arg(QDir::toNativeSeparators(path), reason));
}

} // namespace rendal
