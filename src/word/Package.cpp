/*
 * Reads a .docx into memory as named parts and writes them back as a zip. load takes the file's
 * bytes, unpacks each entry through libzip and hands it to setPart; bytes runs the other way and
 * save puts the result on disk. The parts live in a vector, which fixes their order, and a hash
 * maps each name to its position there; setPart changes both together. The free functions at the
 * end work on part names and find the relationships of a part and their targets.
 */
#include "word/Package.h"

#include "platform/Formats.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

#include <algorithm>

namespace rendal::word {

namespace {

// Parts that are compressed already gain nothing from deflate.
bool isCompressedMedia(const QString &name)
{
    static const QStringList endings{".jpeg", ".jpg", ".png", ".gif"};
    for (const QString &e : endings)
        if (name.endsWith(e, Qt::CaseInsensitive))
            return true;
    return false;
}

// 1 January 2000, noon: every entry carries it, so the bytes depend on the content only.
constexpr time_t kFixedTime = 946728000;

} // namespace

Package Package::load(const QString &path)
{
    // Read whole first, as a regular file of bounded size: a FIFO or a device
    // in a template's place is never waited on or read without end.
    QByteArray bytes;
    QString reason;
    if (!readRegularFile(path, MaxFileBytes, &bytes, &reason))
        throw RendalError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden (%2).")
                              .arg(QDir::toNativeSeparators(path), reason));
    const auto damaged = [&path] {
        return RendalError(QStringLiteral("Die Datei \"%1\" ist beschädigt.").arg(QDir::toNativeSeparators(path)));
    };
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer: it reads straight from `bytes`, which must
    // outlive the archive.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        // A successful open hands the source over to the archive; after a failed one it still
        // belongs to this function and has to be freed here.
        if (source)
            zip_source_free(source);
        throw RendalError(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden oder ist kein Word-Dokument (.docx).")
                              .arg(QDir::toNativeSeparators(path)));
    }
    Package package;
    qint64 unpacked = 0;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        const QString name = QString::fromUtf8(st.name);
        // Names that end in a slash are folder entries and hold no part.
        if (name.endsWith('/'))
            continue;
        // What the parts claim to hold, bounded too: a few packed bytes may claim gigabytes.
        unpacked += qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(MaxUnpackedBytes) + 1));
        if (unpacked > MaxUnpackedBytes) {
            zip_discard(zip);
            throw damaged();
        }
        QByteArray data;
        zip_file_t *file = zip_fopen_index(zip, i, 0);
        if (!file) {
            zip_discard(zip);
            throw damaged();
        }
        data.resize(qsizetype(st.size));
        const zip_int64_t got = st.size ? zip_fread(file, data.data(), st.size) : 0;
        zip_fclose(file);
        // A read error (-1) and a short read both fail this comparison, so a part is never kept in
        // a truncated state.
        if (got != zip_int64_t(st.size)) {
            zip_discard(zip);
            throw damaged();
        }
        package.setPart(name, data);
    }
    // Nothing was changed, so the archive is dropped without being written; this frees its source
    // as well.
    zip_discard(zip);
    if (!package.contains("word/document.xml"))
        throw RendalError(QStringLiteral("Die Datei \"%1\" ist kein Word-Dokument (.docx).").arg(QDir::toNativeSeparators(path)));
    return package;
}

namespace {

// Adds the parts to a zip being written, with fixed time stamps; false where one cannot be added.
bool addParts(zip_t *zip, const std::vector<std::pair<QString, QByteArray>> &parts)
{
    for (const auto &[name, data] : parts) {
        // libzip does not copy the data here but reads it when the archive is closed, so `parts`
        // must stay unchanged until then.
        zip_source_t *source = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
        const QByteArray utf8 = name.toUtf8();
        const zip_int64_t idx = source ? zip_file_add(zip, utf8.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        // zip_file_add takes over the source on success; on failure it remains ours to free.
        if (idx < 0) {
            if (source)
                zip_source_free(source);
            return false;
        }
        if (isCompressedMedia(name))
            zip_set_file_compression(zip, zip_uint64_t(idx), ZIP_CM_STORE, 0);
        else
            zip_set_file_compression(zip, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
        zip_file_set_mtime(zip, zip_uint64_t(idx), kFixedTime, 0);
    }
    return true;
}

} // namespace

QByteArray Package::bytes() const
{
    const auto fail = [] { return RendalError(QStringLiteral("Das Dokument kann nicht zusammengestellt werden.")); };
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source that libzip grows as it writes, so the archive is built in memory
    // without a temporary file of our own.
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        if (buffer)
            zip_source_free(buffer);
        throw fail();
    }
    // Kept past the close, which writes the archive into it.
    zip_source_keep(buffer);
    // A failed zip_close leaves the archive open, so it needs zip_discard just as after a failed
    // addParts.
    if (!addParts(zip, parts_) || zip_close(zip) != 0) {
        zip_discard(zip);
        zip_source_free(buffer);
        throw fail();
    }
    QByteArray out;
    zip_stat_t st;
    zip_stat_init(&st);
    bool read = zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(buffer) == 0;
    if (read) {
        out.resize(qsizetype(st.size));
        read = zip_source_read(buffer, out.data(), st.size) == zip_int64_t(st.size);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (!read)
        throw fail();
    return out;
}

void Package::save(const QString &path) const
{
    // The bytes are complete before the file is opened, so a failure to assemble them leaves an
    // existing file as it was.
    writeDocument(path, bytes());
}

void writeDocument(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // write may just fill Qt's buffer, so flush is part of the test: a full disk may show up there
    // first.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw RendalError(
            QStringLiteral("Das Dokument \"%1\" kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(path)));
}

QByteArray Package::part(const QString &name) const
{
    const auto it = index_.constFind(name);
    // An unknown name gives an empty array, just as an empty part does; contains tells the two
    // apart.
    return it == index_.cend() ? QByteArray() : parts_[*it].second;
}

void Package::setPart(const QString &name, const QByteArray &data)
{
    const auto it = index_.constFind(name);
    // A known part is replaced in its place, so editing does not alter the order of the zip. Parts
    // are never removed, which keeps the positions in index_ valid.
    if (it != index_.cend()) {
        parts_[*it].second = data;
        return;
    }
    // The size before the append is the position of the new part, so this line must come before
    // emplace_back.
    index_.insert(name, parts_.size());
    parts_.emplace_back(name, data);
}

QStringList Package::partNames() const
{
    QStringList names;
    for (const auto &p : parts_)
        names << p.first;
    return names;
}

QString Package::uniqueName(const QString &folder, const QString &stem, const QString &ext) const
{
    // The name is not reserved: until setPart stores it, a second call gives the same one. With
    // word/media/image1.png present, the next is word/media/image2.png.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("%1/%2%3.%4").arg(folder, stem).arg(n).arg(ext);
        if (!contains(name))
            return name;
    }
}

QString relsNameFor(const QString &partName)
{
    // Without a slash the position is -1, so the folder is empty and the whole name follows
    // "_rels/". An empty part name gives "_rels/.rels", the relationships of the package itself.
    const int slash = partName.lastIndexOf('/');
    return partName.left(slash + 1) + "_rels/" + partName.mid(slash + 1) + ".rels";
}

QString folderOf(const QString &partName)
{
    const int slash = partName.lastIndexOf('/');
    return slash < 0 ? QString() : partName.left(slash);
}

QString resolveTarget(const QString &sourcePart, const QString &target)
{
    // A leading slash means the package root, so the source part's folder plays no role.
    if (target.startsWith('/'))
        return target.mid(1);
    const QString folder = folderOf(sourcePart);
    QString joined = folder.isEmpty() ? target : folder + '/' + target;
    // Resolves "..": from word/document.xml, "../customXml/item1.xml" becomes
    // "customXml/item1.xml", the form in which parts are looked up.
    return QDir::cleanPath(joined);
}

} // namespace rendal::word
