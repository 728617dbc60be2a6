#pragma once
// INI files with the semantics of the Windows profile calls, so that settings
// files written on Windows machines read and write unchanged:
// case-insensitive section and key names, reads capped at 2047 characters,
// booleans "1"/"0", unknown lines (comments, lines before the first section)
// kept as they are. IniDocument works on text; IniFile writes each change
// to disk at once, in Windows-1252 with CR LF.
//
// A document keeps its text whole and indexes it once per read: a look-up costs
// the same in a file of forty lines and in one of forty megabytes, and no line
// becomes an object of its own.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <exception>
#include <utility>
#include <vector>

namespace rendal {

struct IniDocumentSlot {
    quint32 hash = 0;
    quint32 at = 0;  // what the slot points to, + 1; 0: free
};

class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(const QString &text) { parse(text); }

    void parse(const QString &text);
    // The whole document, lines joined by CR LF, a CR LF after the last line.
    QString text() const { return text_; }

    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    double readFloat(const QString &section, const QString &key, double def) const;
    bool sectionExists(const QString &section) const;
    // Whether the section holds at least one key.
    bool hasEntries(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const;  // key names in file order
    QStringList readSections() const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeFloat(const QString &section, const QString &key, double value);
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

    static constexpr int MaxValueLength = 2047;

    // Line breaks of any kind (CR LF, LF, a lone CR) made CR LF, with one after
    // the last line; the text itself when it has that form already.
    static QString withCrLf(const QString &text);

private:
    // The body of a section, from the line after its header to the next header.
    struct Section {
        qsizetype header;
        qsizetype body;
        qsizetype end;
        bool entries;  // its keys are in entrySlots_
    };
    // Open addressing over offsets into the text.
    using Slot = IniDocumentSlot;

    QString text_;
    mutable bool indexed_ = false;
    mutable std::vector<Section> sections_;  // first of each name only, in file order
    mutable std::vector<Slot> sectionSlots_; // -> sections_ index + 1
    mutable std::vector<Slot> entrySlots_;   // -> offset of the entry's line + 1
    mutable size_t sectionCount_ = 0, entryCount_ = 0;

    void changed() { indexed_ = false; }
    void index() const;
    void indexEntries(int section) const;
    int findSection(QStringView name) const;  // index into sections_, -1: none
    qsizetype findEntry(int section, QStringView key) const;  // line offset, -1: none
    qsizetype lineEnd(qsizetype at) const;
};

class IniFile {
public:
    // Reads the file when it exists (a missing file reads as empty). Only a
    // regular file (a link to one counts) of at most MaxBytes is read; nothing
    // else is waited on or read to its end.
    explicit IniFile(const QString &path);

    static constexpr qint64 MaxBytes = 64LL * 1024 * 1024;

    const QString &fileName() const { return path_; }
    // What could not be read. A damaged file is read without its unreadable
    // lines; its first write replaces it with what was read, as Windows-1252 text.
    const QStringList &faults() const { return faults_; }
    // Why the file could not be read at all ("keine gewöhnliche Datei",
    // "größer als 64 MB"); empty where it was read or does not exist. Such a
    // file reads as empty.
    const QString &unreadable() const { return unreadable_; }
    // An entry that no write replaces or writes through (a FIFO, a device, a
    // folder, a link to one): every write to it fails and names it.
    bool keptAsItIs() const { return keptAsItIs_; }
    // A file whose content a write would lose: damaged lines, or a regular file
    // not read at all. Only saving the settings writes over it.
    bool damaged() const { return !faults_.isEmpty() || (!unreadable_.isEmpty() && !keptAsItIs_); }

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
    QStringList faults_;
    QString unreadable_;
    bool keptAsItIs_ = false;
    int batch_ = 0;
};

// The text of a settings file and what of it could not be read: Windows-1252,
// UTF-8 (with or without byte-order mark) and UTF-16 with its mark are read as
// they are, a last line without its line break as well; lines holding control
// characters (a file that is no text) are left out and named.
QString readSettingsText(QByteArrayView bytes, QStringList *faults);

// Writes a text file in Windows-1252, the encoding of files written on Windows
// machines, atomically (temporary file, then rename) and through a link to a
// regular file; throws RendalError naming the file, and the reason where there
// is one, on failure.
void writeCp1252File(const QString &path, const QString &text);

} // namespace rendal
