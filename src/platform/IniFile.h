#pragma once
// INI files with the semantics of the Windows profile calls, so that settings
// files written on Windows machines read and write unchanged:
// case-insensitive section and key names, reads capped at 2047 characters,
// booleans "1"/"0", unknown lines (comments, lines before the first section)
// kept as they are. IniDocument works on text; IniFile writes each change
// to disk at once, in Windows-1252 with CR LF.
#include <QString>
#include <QStringList>
#include <exception>
#include <utility>
#include <vector>

namespace rendal {

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(const QString &text) { parse(text); }

    void parse(const QString &text);
    // The whole document, lines joined by CR LF, a CR LF after the last line.
    QString text() const;

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    double readFloat(const QString &section, const QString &key, double def) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const;  // key names in file order
    // Keys and values of one section in file order, in one pass (values capped as readString).
    std::vector<std::pair<QString, QString>> readSectionEntries(const QString &section) const;
    QStringList readSections() const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeFloat(const QString &section, const QString &key, double value);
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

    static constexpr int MaxValueLength = 2047;

private:
    struct Line {
        QString raw;
        enum Kind { Other, Section, Entry } kind = Other;
        QString name;  // section name or key
        QString value; // entry value as read (trimmed, quotes removed)
    };
    std::vector<Line> lines_;

    static Line classify(const QString &raw);
    // [begin, end) line range of a section's body; begin = header index
    bool findSection(const QString &section, size_t &header, size_t &end) const;
    const Line *findEntry(const QString &section, const QString &key) const;
};

class IniFile {
public:
    // Reads the file when it exists (a missing file reads as empty).
    explicit IniFile(const QString &path);

    const QString &fileName() const { return path_; }

    QString readString(const QString &s, const QString &k, const QString &def = QString()) const { return doc_.readString(s, k, def); }
    int readInteger(const QString &s, const QString &k, int def) const { return doc_.readInteger(s, k, def); }
    bool readBool(const QString &s, const QString &k, bool def) const { return doc_.readBool(s, k, def); }
    double readFloat(const QString &s, const QString &k, double def) const { return doc_.readFloat(s, k, def); }
    bool sectionExists(const QString &s) const { return doc_.sectionExists(s); }
    bool valueExists(const QString &s, const QString &k) const { return doc_.valueExists(s, k); }
    QStringList readSection(const QString &s) const { return doc_.readSection(s); }
    QStringList readSections() const { return doc_.readSections(); }

    // Each write reaches the disk before it returns; a failing write throws RendalError.
    void writeString(const QString &s, const QString &k, const QString &v);
    void writeInteger(const QString &s, const QString &k, int v);
    void writeBool(const QString &s, const QString &k, bool v);
    void writeFloat(const QString &s, const QString &k, double v);
    void eraseSection(const QString &s);
    void deleteKey(const QString &s, const QString &k);

    // Several writes, one disk write: used where hundreds of keys are written in a row.
    class Batch {
    public:
        explicit Batch(IniFile &f) : f_(f) { ++f_.batch_; }
        ~Batch() noexcept(false)
        {
            if (--f_.batch_ == 0 && std::uncaught_exceptions() == 0)
                f_.save();
        }
    private:
        IniFile &f_;
    };

private:
    void save();
    void changed() { if (batch_ == 0) save(); }
    QString path_;
    IniDocument doc_;
    int batch_ = 0;
};

// Text file helpers in Windows-1252, the encoding of files written on Windows machines.
QString readCp1252File(const QString &path, bool *ok = nullptr);
// Writes atomically (temporary file, then rename); throws RendalError on failure.
void writeCp1252File(const QString &path, const QString &text);

} // namespace rendal
