#pragma once
// The parts of an OOXML package (a .docx is a zip of XML and media files),
// held in memory in their stored order so that writing is deterministic.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace rendal::word {

class Package {
public:
    // Reads every part of the zip file; throws RendalError naming the file.
    // Only a regular file of at most MaxFileBytes is read, holding at most
    // MaxUnpackedBytes once unpacked.
    static Package load(const QString &path);
    static constexpr qint64 MaxFileBytes = 100LL * 1024 * 1024;
    static constexpr qint64 MaxUnpackedBytes = 1024LL * 1024 * 1024;
    // The zip file's bytes with fixed time stamps (a rebuild gives the same
    // bytes); pictures are stored, XML is deflated. Throws RendalError on failure.
    QByteArray bytes() const;
    // Writes them to `path` (writeDocument).
    void save(const QString &path) const;

    bool contains(const QString &name) const { return index_.contains(name); }
    QByteArray part(const QString &name) const;
    void setPart(const QString &name, const QByteArray &data);
    QStringList partNames() const;

    // A part name "<folder>/<stem><n>.<ext>" that the package does not hold yet.
    QString uniqueName(const QString &folder, const QString &stem, const QString &ext) const;

private:
    std::vector<std::pair<QString, QByteArray>> parts_;
    QHash<QString, size_t> index_;
};

// Writes a document's bytes to `path`, replacing what stands there. Throws
// RendalError naming it on failure.
void writeDocument(const QString &path, const QByteArray &bytes);

// The relationship part that belongs to a part ("word/document.xml" ->
// "word/_rels/document.xml.rels").
QString relsNameFor(const QString &partName);
// The folder of a part name, without the closing "/" ("word/document.xml" -> "word").
QString folderOf(const QString &partName);
// A relationship target resolved against the folder of its source part.
QString resolveTarget(const QString &sourcePart, const QString &target);

} // namespace rendal::word
