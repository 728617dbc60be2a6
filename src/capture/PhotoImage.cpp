#include "capture/PhotoImage.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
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

// The size a photo is decoded at, chosen once its full size is known; an
// empty size decodes at full size.
using SizeFor = std::function<QSize(QSize full)>;

// What a decode does where a JPEG's data ends before its picture does.
enum class DataEnd {
    Filled,   // as every viewer does: the rest is grey (the open keeps such photos)
    Refused,  // the import's: no picture, "das Bild ist unvollständig ..."
};

// What the JPEG decoder reports while it reads. It runs out of a scan's
// data where the file ends early or its header claims more rows or columns
// than the data holds; it then fills the rest with grey and only warns.
struct JpegReport {
    jpeg_error_mgr manager;  // first: the decoder hands it back as its error manager
    std::jmp_buf stop;
    bool stopWhereDataEnds = false;
    bool dataRanOut = false;  // a scan's data ended before its last block
    bool fileEnded = false;   // the file ended before its end marker
};

[[noreturn]] void stopDecoding(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegReport *>(info->err)->stop, 1);
}

void noteWarning(j_common_ptr info, int level)
{
    auto *report = reinterpret_cast<JpegReport *>(info->err);
    if (level >= 0)
        return;  // trace messages
    if (info->err->msg_code == JWRN_JPEG_EOF)
        report->fileEnded = true;
    if (info->err->msg_code == JWRN_HIT_MARKER) {
        report->dataRanOut = true;
        if (report->stopWhereDataEnds)
            std::longjmp(report->stop, 1);  // nothing more to decode
    }
}

void noOutput(j_common_ptr) {}

enum class JpegOutcome { Unreadable, TooLarge, Damaged, EndsEarly, Read };

// One JPEG decode. Its state lives outside the frame that jumps back.
struct JpegDecode {
    jpeg_decompress_struct info{};
    JpegReport report;
    bool headerRead = false;
    QSize full, asked;
    QList<std::pair<QString, QString>> texts;  // of its comments
    QByteArray profile;                         // its colour profile
    QImage picture;                             // at the decoder's step of eighths
};

// Rows into the picture as they come from the decoder; four bytes a pixel
// in Format_RGB32's byte order.
constexpr J_COLOR_SPACE Rgb32Order = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// The comments and colour profile of a JPEG's header, as Qt's reader reads
// them: a comment "Key: value", or the whole comment as "Description"; the
// profile's chunks in the file's order.
void readMetadata(JpegDecode &d)
{
    for (jpeg_saved_marker_ptr m = d.info.marker_list; m; m = m->next) {
        const auto *data = reinterpret_cast<const char *>(m->data);
        if (m->marker == JPEG_COM) {
            const QString text = QString::fromUtf8(data, qsizetype(m->data_length));
            const qsizetype colon = text.indexOf(QLatin1String(": "));
            if (colon < 0 || text.indexOf(QLatin1Char(' ')) < colon)
                d.texts.append({QStringLiteral("Description"), text});
            else
                d.texts.append({text.left(colon), text.mid(colon + 2)});
        } else if (m->data_length > 146 && std::memcmp(data, "ICC_PROFILE", 12) == 0) {
            d.profile.append(data + 14, qsizetype(m->data_length) - 14);
        }
    }
}

// Density, comments and colour profile on the picture, so that a photo
// encoded again keeps them.
void keepMetadata(QImage &picture, const JpegDecode &d)
{
    if (d.info.density_unit == 1) {  // dots per inch
        picture.setDotsPerMeterX(int(100. * d.info.X_density / 2.54));
        picture.setDotsPerMeterY(int(100. * d.info.Y_density / 2.54));
    } else if (d.info.density_unit == 2) {  // dots per centimetre
        picture.setDotsPerMeterX(int(100. * d.info.X_density));
        picture.setDotsPerMeterY(int(100. * d.info.Y_density));
    }
    for (const auto &[key, value] : d.texts)
        picture.setText(key, value);
    if (!d.profile.isEmpty())
        picture.setColorSpace(QColorSpace::fromIccProfile(d.profile));
}

JpegOutcome runJpegDecode(JpegDecode &d, const QByteArray &file, const SizeFor &sizeFor, DataEnd dataEnd)
{
    jpeg_decompress_struct &info = d.info;
    info.err = jpeg_std_error(&d.report.manager);
    d.report.manager.error_exit = stopDecoding;
    d.report.manager.emit_message = noteWarning;
    d.report.manager.output_message = noOutput;
    d.report.stopWhereDataEnds = dataEnd == DataEnd::Refused;
    if (setjmp(d.report.stop) != 0) {
        if (d.report.dataRanOut && d.report.stopWhereDataEnds)
            return JpegOutcome::EndsEarly;
        if (!d.headerRead)
            return JpegOutcome::Unreadable;
        const int code = d.report.manager.msg_code;
        return code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE ? JpegOutcome::TooLarge
                                                                           : JpegOutcome::Damaged;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(file.constData()), static_cast<unsigned long>(file.size()));
    jpeg_save_markers(&info, JPEG_COM, 0xFFFF);
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);  // colour profile
    jpeg_read_header(&info, TRUE);
    d.headerRead = true;
    readMetadata(d);
    d.full = QSize(int(info.image_width), int(info.image_height));
    d.asked = sizeFor(d.full);
    if (!d.asked.isEmpty()) {
        // Reduced while decoding to the least step of eighths at least as
        // large as asked, as Qt's reader does.
        const double factor =
            std::min(double(d.full.width()) / d.asked.width(), double(d.full.height()) / d.asked.height());
        info.scale_num = std::clamp(int(std::ceil(8 / factor)), 1, 8);
        info.scale_denom = 8;
    }
    jpeg_calc_output_dimensions(&info);
    if (qint64(info.output_width) * info.output_height * 4 > MaxDecodedBytes)
        return JpegOutcome::TooLarge;
    // A picture of several scans keeps all its coefficients while it is decoded.
    info.mem->max_memory_to_use = MaxDecodedBytes;
    if (info.out_color_space == JCS_RGB)
        info.out_color_space = Rgb32Order;
    const bool cmyk = info.out_color_space == JCS_CMYK;
    if (info.out_color_space != JCS_GRAYSCALE && info.out_color_space != Rgb32Order && !cmyk)
        return JpegOutcome::Damaged;  // neither one, three nor four colour components
    jpeg_start_decompress(&info);  // a picture of several scans is read whole here
    // Its later scans missing, each of which would have refined the picture.
    if (dataEnd == DataEnd::Refused && d.report.fileEnded && jpeg_has_multiple_scans(&info))
        return JpegOutcome::EndsEarly;
    d.picture = QImage(int(info.output_width), int(info.output_height),
                       info.out_color_space == JCS_GRAYSCALE ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (d.picture.isNull())
        return JpegOutcome::TooLarge;
    JSAMPARRAY cmykRow = cmyk ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                          info.output_width * 4, 1)
                              : nullptr;
    while (info.output_scanline < info.output_height) {
        uchar *line = d.picture.scanLine(int(info.output_scanline));
        if (!cmyk) {
            jpeg_read_scanlines(&info, &line, 1);
            continue;
        }
        jpeg_read_scanlines(&info, cmykRow, 1);
        // Stored inverted, as Adobe's programs write CMYK.
        const uchar *in = cmykRow[0];
        auto *out = reinterpret_cast<QRgb *>(line);
        for (JDIMENSION x = 0; x < info.output_width; ++x, in += 4)
            out[x] = qRgb(in[3] * in[0] / 255, in[3] * in[1] / 255, in[3] * in[2] / 255);
    }
    jpeg_finish_decompress(&info);
    return JpegOutcome::Read;
}

// A JPEG decoded as Qt's reader decodes it (the same eighths while decoding,
// then smoothly to the asked size, the same formats, texts, colour profile
// and density), so that a photo looks alike wherever it is read; unlike that
// reader it knows whether the file's data ended before its picture did.
QImage decodeJpeg(const QByteArray &file, const SizeFor &sizeFor, DataEnd dataEnd, QSize *full, QString *error)
{
    JpegDecode d;
    const JpegOutcome outcome = runJpegDecode(d, file, sizeFor, dataEnd);
    QImage picture;
    if (outcome == JpegOutcome::Read) {
        picture = d.asked.isValid() && d.asked != d.picture.size()
                      ? d.picture.scaled(d.asked, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      : std::move(d.picture);
        keepMetadata(picture, d);
    }
    jpeg_destroy_decompress(&d.info);
    if (full)
        *full = d.full;
    if (error) {
        switch (outcome) {
        case JpegOutcome::Unreadable:
            *error = noPicture(file);
            break;
        case JpegOutcome::TooLarge:
            *error = QStringLiteral("das Bild ist zu groß (%1 × %2 Bildpunkte)").arg(d.full.width()).arg(d.full.height());
            break;
        case JpegOutcome::Damaged:
            *error = QStringLiteral("das Bild ist beschädigt");
            break;
        case JpegOutcome::EndsEarly:
            *error = QStringLiteral("das Bild ist unvollständig, seine Daten enden vorzeitig");
            break;
        case JpegOutcome::Read:
            break;
        }
    }
    return picture;
}

bool isJpeg(const QByteArray &bytes) { return bytes.startsWith("\xFF\xD8"); }

// The one decoding routine of photos, at the size sizeFor chooses. A JPEG is
// reduced while it is decoded; other formats are decoded whole, then scaled.
QImage decode(const QByteArray &encoded, const SizeFor &sizeFor, DataEnd dataEnd, QSize *full, QString *error)
{
    if (isJpeg(encoded))
        return decodeJpeg(encoded, sizeFor, dataEnd, full, error);
    QBuffer buffer;
    buffer.setData(encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (full)
        *full = size;
    if (!size.isValid()) {
        if (error)
            *error = noPicture(encoded);
        return {};
    }
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    if (bytes > MaxDecodedBytes) {
        if (error)
            *error = QStringLiteral("das Bild ist zu groß (%1 × %2 Bildpunkte)").arg(size.width()).arg(size.height());
        return {};
    }
    if (const QSize asked = sizeFor(size); asked.isValid())
        reader.setScaledSize(asked);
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

// At one size known beforehand (an empty size: full size).
QImage decode(const QByteArray &encoded, QSize scaled, QString *error = nullptr)
{
    return decode(encoded, [scaled](QSize) { return scaled; }, DataEnd::Filled, nullptr, error);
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

// The preview of a photo of `size` from one decoded picture of at least decodeSize.
QImage previewOf(const QImage &decoded, QSize size)
{
    const QSize p = previewSize(size);
    return decoded.size() == p ? decoded : decoded.scaled(p, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Preview and print copy from one decoded picture of at least decodeSize.
Photo fromPicture(const QByteArray &encoded, QSize size, const QImage &decoded)
{
    return {encoded, previewOf(decoded, size), size, jpegBytes(printPicture(decoded, size))};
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

// A photo whose copy is kept as it is: decoded once, at the size of its
// preview and print copy.
Photo photoOfCopy(const QByteArray &copy, DataEnd dataEnd, QString *error)
{
    QSize size;
    const QImage decoded = decode(copy, decodeSize, dataEnd, &size, error);
    if (decoded.isNull())
        return {};
    return fromPicture(copy, size, decoded);
}

Photo photoFrom(const QByteArray &file, DataEnd dataEnd, QString *error)
{
    if (keepsOwnBytes(file))
        return photoOfCopy(file, dataEnd, error);
    // Anything else is encoded once, from its one full-size decode, turned
    // upright: the copies keep no orientation, so every reader shows them as
    // the camera's viewer did, and a copy opened later is never turned again.
    QImage full = decode(file, [](QSize) { return QSize(); }, dataEnd, nullptr, error);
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
    return photoFrom(file, DataEnd::Refused, error);
}

Photo photoFromFile(const QByteArray &file, QString *error)
{
    return photoFrom(file, DataEnd::Filled, error);
}

Photo decodePhoto(const QByteArray &fullCopy, QString *error)
{
    return photoOfCopy(fullCopy, DataEnd::Filled, error);
}

QImage previewPicture(const QByteArray &fullCopy)
{
    QSize size;
    const QImage decoded = decode(fullCopy, decodeSize, DataEnd::Filled, &size, nullptr);
    return decoded.isNull() ? QImage() : previewOf(decoded, size);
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
