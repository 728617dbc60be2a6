#include "capture/PhotoImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <shared_mutex>

// jpeglib.h needs FILE and size_t declared first.
extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace rendal {
namespace {

// No decode of a picture larger than this (a 268-megapixel photo); far above
// any camera's, it keeps a damaged header from asking for gigabytes.
constexpr qint64 MaxDecodedBytes = 1LL << 30;

// Qt refuses to allocate a decoded picture above one limit for the whole
// process (128 MB, a 33-megapixel photo). The one full-size decode of a larger
// photo lifts it for the time of its read; every other read holds the lock
// shared, so none of them sees the limit change under it.
std::shared_mutex &allocationLimitLock()
{
    static std::shared_mutex lock;
    return lock;
}

// Why bytes hold no picture, in the program's language (Qt's reasons are English).
QString noPicture(const QByteArray &bytes)
{
    return bytes.isEmpty() ? QStringLiteral("die Datei ist leer") : QStringLiteral("kein lesbares Bild");
}

// What the decoder allocates for a read at `scaled`: JPEG reduces by 2, 4 or
// 8 while decoding, other formats decode the whole picture first.
QSize allocatedSize(QSize full, QSize scaled, bool jpeg)
{
    if (!scaled.isValid() || scaled.isEmpty() || !jpeg)
        return full;
    int denom = std::min(full.width() / scaled.width(), full.height() / scaled.height());
    denom = denom < 2 ? 1 : denom < 4 ? 2 : denom < 8 ? 4 : 8;
    return {(full.width() + denom - 1) / denom, (full.height() + denom - 1) / denom};
}

// The one decoding routine of photos: at the given size (JPEG decoders reduce
// while decoding); an empty size decodes at full size.
QImage decode(const QByteArray &encoded, QSize scaled, QString *error = nullptr)
{
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QSize full = reader.size();
    if (!full.isValid()) {
        if (error)
            *error = noPicture(encoded);
        return {};
    }
    const QSize allocated = allocatedSize(full, scaled, reader.format() == "jpeg");
    const qint64 bytes = qint64(allocated.width()) * allocated.height() * 4;
    if (bytes > MaxDecodedBytes) {
        if (error)
            *error = QStringLiteral("das Bild ist zu groß (%1 × %2 Bildpunkte)").arg(full.width()).arg(full.height());
        return {};
    }
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    QImage image;
    const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
    if (limit > 0 && bytes > limit / 2) {
        const std::unique_lock lock(allocationLimitLock());
        const int before = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(0);
        image = reader.read();
        QImageReader::setAllocationLimit(before);
    } else {
        const std::shared_lock lock(allocationLimitLock());
        image = reader.read();
    }
    if (image.isNull() && error)
        *error = QStringLiteral("das Bild ist beschädigt");
    return image;
}

// The picture in the middle of a white canvas; a part that does not have its
// box's size is scaled to it first.
QImage centredOnWhite(const QImage &picture, QSize box, QSize canvas)
{
    QImage out(canvas, QImage::Format_RGB32);
    out.fill(Qt::white);
    if (picture.isNull())
        return out;
    const QImage part = picture.size() == box ? picture
                                              : picture.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&out);
    painter.drawImage((canvas.width() - box.width()) / 2, (canvas.height() - box.height()) / 2, part);
    return out;
}

QSize previewSize(QSize full) { return fittedSize(full, PreviewBound); }

// The one size a photo is decoded at: large enough for the preview and for
// the print copy, each derived from it.
QSize decodeSize(QSize full)
{
    return previewSize(full).expandedTo(fittedSize(full, PrintCopySize));
}

// Preview and print copy from one decoded picture of at least decodeSize.
Photo fromPicture(const QByteArray &encoded, QSize size, const QImage &decoded)
{
    const QSize p = previewSize(size);
    QImage preview = decoded.size() == p ? decoded : decoded.scaled(p, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {encoded, std::move(preview), size, jpegBytes(printPicture(decoded, size))};
}

// Numbers of an EXIF block, in its byte order.
struct Tiff {
    const uchar *d;
    qsizetype n;
    bool little;
    qint64 u16(qint64 at) const
    {
        if (at < 0 || at + 2 > n)
            return -1;
        return little ? d[at] | d[at + 1] << 8 : d[at] << 8 | d[at + 1];
    }
    qint64 u32(qint64 at) const
    {
        if (at < 0 || at + 4 > n)
            return -1;
        const quint32 b0 = d[at], b1 = d[at + 1], b2 = d[at + 2], b3 = d[at + 3];
        return little ? (b0 | b1 << 8 | b2 << 16 | b3 << 24) : (b0 << 24 | b1 << 16 | b2 << 8 | b3);
    }
};

// The orientation an EXIF block gives (1 without one, 0 for a damaged block).
qint64 exifOrientation(const uchar *seg, qsizetype len)
{
    if (len < 6 || std::memcmp(seg, "Exif\0\0", 6) != 0)
        return 1;
    const Tiff t{seg + 6, len - 6, len > 6 && seg[6] == 'I'};
    if (len < 14 || (seg[6] != 'I' && seg[6] != 'M') || t.u16(2) != 42)
        return 0;
    const qint64 ifd = t.u32(4);
    const qint64 entries = t.u16(ifd);
    if (entries < 0)
        return 0;
    for (qint64 e = 0; e < entries; ++e) {
        const qint64 at = ifd + 2 + e * 12;
        const qint64 tag = t.u16(at);
        if (tag < 0)
            return 0;
        if (tag == 0x0112)
            return t.u16(at + 8);
    }
    return 1;
}

// A frame header (SOF0 to SOF15), not the tables that share its range.
constexpr bool isFrameMarker(uchar m)
{
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Walks the segments of a JPEG's header in order, up to and including its
// first scan; visit(marker, body, bodyLength) returns false to stop early.
// Bytes that are no JPEG, or a segment that runs past their end, end the walk.
template <typename Visit>
void walkHeader(const QByteArray &file, Visit &&visit)
{
    const auto *d = reinterpret_cast<const uchar *>(file.constData());
    const qsizetype n = file.size();
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return;
    qsizetype i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF)
            return;
        const uchar marker = d[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        const qsizetype length = d[i + 2] << 8 | d[i + 3];
        if (length < 2 || i + 2 + length > n)
            return;
        if (!visit(marker, d + i + 4, length - 2) || marker == 0xDA)
            return;
        i += 2 + length;
    }
}

// How a camera's viewer turns the stored pixels: the orientation of the
// file's first EXIF block, 1 (as stored) without one or for a value that
// names no orientation.
int storedOrientation(const QByteArray &file)
{
    qint64 orientation = 1;
    walkHeader(file, [&](uchar marker, const uchar *seg, qsizetype segLength) {
        if (marker != 0xE1 || segLength < 6 || std::memcmp(seg, "Exif\0\0", 6) != 0)
            return true;
        orientation = exifOrientation(seg, segLength);
        return false;
    });
    return orientation >= 1 && orientation <= 8 ? int(orientation) : 1;
}

// The picture as a camera's viewer shows it. Mirroring works in place; a
// quarter turn needs a second picture for the time of the turn.
QImage upright(QImage picture, int orientation)
{
    const QTransform quarterTurn = QTransform().rotate(90);
    switch (orientation) {
    case 2:
        return std::move(picture).mirrored(true, false);
    case 3:
        return std::move(picture).mirrored(true, true);
    case 4:
        return std::move(picture).mirrored(false, true);
    case 5:
        return picture.transformed(quarterTurn).mirrored(true, false);
    case 6:
        return picture.transformed(quarterTurn);
    case 7:
        return picture.transformed(quarterTurn).mirrored(false, true);
    case 8:
        return picture.transformed(quarterTurn.inverted());
    default:
        return picture;
    }
}

// What the JPEG decoder says while a photo's scan data is read: that its
// entropy-coded data ran out before the last block (the decoder then fills
// the rest with grey and only warns), or that the file ended.
struct ScanCheck {
    jpeg_error_mgr manager;  // first: the decoder hands it back as its error manager
    std::jmp_buf stop;
    bool dataRanOut = false;
    bool fileEnded = false;
};

[[noreturn]] void stopScanCheck(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ScanCheck *>(info->err)->stop, 1);
}

void noteScanWarning(j_common_ptr info, int level)
{
    auto *check = reinterpret_cast<ScanCheck *>(info->err);
    if (level >= 0)
        return;  // trace messages
    if (info->err->msg_code == JWRN_HIT_MARKER) {
        check->dataRanOut = true;
        std::longjmp(check->stop, 1);  // nothing more to learn
    }
    if (info->err->msg_code == JWRN_JPEG_EOF)
        check->fileEnded = true;
}

void noOutput(j_common_ptr) {}

// Whether the JPEG decoder runs out of scan data before the picture's last
// block. The scan data is read once at an eighth of the size in grey, which
// costs little beyond reading the data, and the read stops where the data
// runs out, so a header that claims a huge picture costs nothing. A
// single-scan picture ends early when its scan data runs out before its last
// block (a missing end marker after a whole scan is harmless); a picture of
// several scans (progressive) also when the file ends before its end marker,
// as the scans still missing would have refined the picture. A file the
// decoder refuses outright is left to the decode.
bool decoderRunsOut(const QByteArray &file)
{
    jpeg_decompress_struct info{};
    ScanCheck check;
    info.err = jpeg_std_error(&check.manager);
    check.manager.error_exit = stopScanCheck;
    check.manager.emit_message = noteScanWarning;
    check.manager.output_message = noOutput;
    jpeg_create_decompress(&info);
    volatile bool early = false;  // kept across the jump back
    if (setjmp(check.stop) == 0) {
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(file.constData()), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&info, TRUE);
        info.scale_num = 1;
        info.scale_denom = 8;
        if (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_GRAYSCALE)
            info.out_color_space = JCS_GRAYSCALE;
        info.dct_method = JDCT_IFAST;
        info.do_fancy_upsampling = FALSE;
        info.mem->max_memory_to_use = MaxDecodedBytes;
        jpeg_start_decompress(&info);
        JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                   info.output_width * info.output_components, 1);
        while (info.output_scanline < info.output_height)
            jpeg_read_scanlines(&info, row, 1);
        early = check.fileEnded && jpeg_has_multiple_scans(&info);
    }
    early = early || check.dataRanOut;
    jpeg_destroy_decompress(&info);
    return early;
}

// Whether a JPEG's bytes reach its end marker: its segments walked, the
// entropy-coded data of every scan passed over up to the next marker (inside
// it a 0xFF byte is followed only by 0 or a restart marker).
bool reachesEndMarker(const QByteArray &file)
{
    const auto *d = reinterpret_cast<const uchar *>(file.constData());
    const qsizetype n = file.size();
    qsizetype i = 2;
    bool scanning = false;
    while (i + 1 < n) {
        if (d[i] != 0xFF) {
            if (!scanning)
                return false;
            const void *next = std::memchr(d + i, 0xFF, size_t(n - i));
            if (!next)
                return false;
            i = static_cast<const uchar *>(next) - d;
            continue;
        }
        const uchar marker = d[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
        } else if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;  // a data byte 0xFF or a restart marker
        } else if (marker == 0xD9) {
            return true;
        } else {
            if (i + 4 > n)
                return false;
            const qsizetype length = d[i + 2] << 8 | d[i + 3];
            if (length < 2 || i + 2 + length > n)
                return false;
            scanning = scanning || marker == 0xDA;
            i += 2 + length;
        }
    }
    return false;
}

// The size a JPEG's frame header gives (invalid without one).
QSize frameSize(const QByteArray &file)
{
    QSize size;
    walkHeader(file, [&](uchar marker, const uchar *seg, qsizetype segLength) {
        if (!isFrameMarker(marker) || segLength < 5)
            return true;
        size = QSize(seg[3] << 8 | seg[4], seg[1] << 8 | seg[2]);
        return false;
    });
    return size;
}

// A real photo holds a byte for every few pixels, a uniform one (lens cap on)
// one for some hundred; a JPEG with fewer bytes than one for this many pixels
// is asked of the decoder.
constexpr qint64 PlainPixelsPerByte = 64;

// Whether a JPEG's data ends before its picture does. Bytes that reach their
// end marker and hold a plausible amount of data for their pixels are whole;
// for any other (cut short, an end marker missing, a header claiming a huge
// picture) the decoder decides, which it does quickly for each of them.
bool jpegEndsEarly(const QByteArray &file)
{
    if (file.size() < 2 || uchar(file[0]) != 0xFF || uchar(file[1]) != 0xD8)
        return false;
    const QSize size = frameSize(file);
    if (!size.isEmpty() && qint64(size.width()) * size.height() <= PlainPixelsPerByte * file.size() &&
        reachesEndMarker(file))
        return false;
    return decoderRunsOut(file);
}

} // namespace

bool keepsOwnBytes(const QByteArray &file)
{
    bool own = false, baseline = false, rgb = false;
    walkHeader(file, [&](uchar marker, const uchar *seg, qsizetype segLength) {
        if (marker == 0xC0) {  // baseline frame: 8-bit samples, grey or three components
            if (segLength < 6 || baseline || seg[0] != 8 || (seg[5] != 1 && seg[5] != 3))
                return false;
            // Components named R, G, B hold RGB, not YCbCr.
            rgb = rgb || (seg[5] == 3 && segLength >= 15 && seg[6] == 'R' && seg[9] == 'G' && seg[12] == 'B');
            baseline = true;
        } else if (isFrameMarker(marker)) {
            return false;  // progressive, lossless, 12-bit or arithmetic frames
        } else if (marker == 0xE1 && exifOrientation(seg, segLength) != 1) {
            return false;
        } else if (marker == 0xEE && segLength >= 12 && std::memcmp(seg, "Adobe", 5) == 0 && seg[11] == 0) {
            rgb = true;  // Adobe's marker without colour transform: RGB samples
        } else if (marker == 0xDA) {
            own = baseline && !rgb;
        }
        return true;
    });
    return own;
}

Photo importPhoto(const QByteArray &file, QString *error)
{
    if (jpegEndsEarly(file)) {
        if (error)
            *error = QStringLiteral("das Bild ist unvollständig, seine Daten enden vorzeitig");
        return {};
    }
    return photoFromFile(file, error);
}

Photo photoFromFile(const QByteArray &file, QString *error)
{
    if (keepsOwnBytes(file))
        return decodePhoto(file, error);
    // Anything else is encoded once, from its one full-size decode, turned
    // upright: the copies keep no orientation, so every reader shows them as
    // the camera's viewer did, and a copy opened later is never turned again.
    QImage full = decode(file, QSize(), error);
    if (full.isNull())
        return {};
    full = upright(std::move(full), storedOrientation(file));
    if (full.isNull()) {  // a quarter turn of a huge photo found no memory for its second picture
        if (error)
            *error = QStringLiteral("das Foto kann nicht aufgerichtet werden, der Arbeitsspeicher reicht nicht");
        return {};
    }
    QByteArray jpeg = jpegBytes(full);
    if (jpeg.isEmpty()) {
        if (error)
            *error = QStringLiteral("das Foto kann nicht als JPEG-Bild gespeichert werden");
        return {};
    }
    return fromPicture(jpeg, full.size(), full);
}

Photo decodePhoto(const QByteArray &fullCopy, QString *error)
{
    QBuffer buffer;
    buffer.setData(fullCopy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid()) {
        if (error)
            *error = noPicture(fullCopy);
        return {};
    }
    const QSize once = decodeSize(size);
    const QImage decoded = decode(fullCopy, once == size ? QSize() : once, error);
    if (decoded.isNull())
        return {};
    return fromPicture(fullCopy, size, decoded);
}

QImage fullPicture(const Photo &photo)
{
    return photo.isNull() ? QImage() : decode(photo.encoded, QSize());
}

QImage fittedPicture(const Photo &photo, QSize bound)
{
    if (photo.isNull())
        return {};
    return decode(photo.encoded, fittedSize(photo.size, bound));
}

QSize fittedSize(QSize full, QSize bound)
{
    if (full.isEmpty() || full.boundedTo(bound) == full)
        return full;
    return full.scaled(bound, Qt::KeepAspectRatio).expandedTo({1, 1});
}

QImage resizedPicture(const QImage &picture, int newWidth, int newHeight)
{
    const QSize canvas(newWidth, newHeight);
    return centredOnWhite(picture, fittedSize(picture.size(), canvas), canvas);
}

QImage printPicture(const QImage &picture, QSize photoSize)
{
    return centredOnWhite(picture, fittedSize(photoSize, PrintCopySize), PrintCopySize);
}

QByteArray makePrintCopy(const QImage &full)
{
    if (full.isNull())
        return {};
    return jpegBytes(printPicture(full, full.size()));
}

QByteArray jpegBytes(const QImage &picture)
{
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(false);
    writer.setOptimizedWrite(false);
    // The encoder takes these as they are; others (alpha above all) are made plain RGB first.
    const QImage::Format f = picture.format();
    const bool direct = f == QImage::Format_RGB32 || f == QImage::Format_Grayscale8;
    if (!writer.write(direct ? picture : picture.convertToFormat(QImage::Format_RGB32)))
        return {};
    return bytes;
}

QString unreadableCopy(const QByteArray &jpeg)
{
    if (jpeg.isEmpty())
        return QStringLiteral("die Kopie wäre leer");
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    if (!reader.canRead() || !reader.size().isValid())
        return QStringLiteral("die Kopie wäre kein lesbares JPEG-Bild");
    return {};
}

QImage resizedPicture(const Photo &photo, int newWidth, int newHeight)
{
    if (photo.isNull())
        return {};
    const QSize canvas(newWidth, newHeight);
    const QSize box = fittedSize(photo.size, canvas);
    return centredOnWhite(decode(photo.encoded, box), box, canvas);
}

} // namespace rendal
