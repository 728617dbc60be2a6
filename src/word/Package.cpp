#include "word/Package.h"

#include "platform/Formats.h"
#include "platform/Shell.h"

#include <QDir>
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
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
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
        if (got != zip_int64_t(st.size)) {
            zip_discard(zip);
            throw damaged();
        }
        package.setPart(name, data);
    }
    zip_discard(zip);
    if (!package.contains("word/document.xml"))
        throw RendalError(QStringLiteral("Die Datei \"%1\" ist kein Word-Dokument (.docx).").arg(QDir::toNativeSeparators(path)));
    return package;
}

void Package::save(const QString &path) const
{
    const auto fail = [&path]() {
        return RendalError(QStringLiteral("Das Dokument \"%1\" kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(path)));
    };
    int error = 0;
    const QByteArray native = QFile::encodeName(path);
    zip_t *zip = zip_open(native.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        throw fail();
    for (const auto &[name, data] : parts_) {
        zip_source_t *source = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
        const QByteArray utf8 = name.toUtf8();
        const zip_int64_t idx = source ? zip_file_add(zip, utf8.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (idx < 0) {
            if (source)
                zip_source_free(source);
            zip_discard(zip);
            throw fail();
        }
        if (isCompressedMedia(name))
            zip_set_file_compression(zip, zip_uint64_t(idx), ZIP_CM_STORE, 0);
        else
            zip_set_file_compression(zip, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
        zip_file_set_mtime(zip, zip_uint64_t(idx), kFixedTime, 0);
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        throw fail();
    }
}

QByteArray Package::part(const QString &name) const
{
    const auto it = index_.constFind(name);
    return it == index_.cend() ? QByteArray() : parts_[*it].second;
}

void Package::setPart(const QString &name, const QByteArray &data)
{
    const auto it = index_.constFind(name);
    if (it != index_.cend()) {
        parts_[*it].second = data;
        return;
    }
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
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("%1/%2%3.%4").arg(folder, stem).arg(n).arg(ext);
        if (!contains(name))
            return name;
    }
}

QString relsNameFor(const QString &partName)
{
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
    if (target.startsWith('/'))
        return target.mid(1);
    const QString folder = folderOf(sourcePart);
    QString joined = folder.isEmpty() ? target : folder + '/' + target;
    return QDir::cleanPath(joined);
}

} // namespace rendal::word
