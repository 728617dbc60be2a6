#pragma once
// JPEG files for the tests of the photo import: written by Qt's writer as
// most programs write them, or by the JPEG library itself for what Qt's
// writer cannot make: CMYK samples as print shops keep them, restart markers
// as many cameras write them.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <cstdlib>

// jpeglib.h needs FILE and size_t declared first.
extern "C" {
#include <jpeglib.h>
}

namespace rendal::test {

// A photo with detail everywhere, so that its data runs to its last row and
// every reduction and smoothing shows.
inline QImage detailedPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            picture.setPixel(x, y, qRgb(x * 255 / size.width(), int(seed >> 24), y * 255 / size.height()));
        }
    return picture;
}

struct QtJpegOptions {
    bool progressive = false;
    bool optimized = false;
};

inline QByteArray qtJpegFile(const QImage &picture, QtJpegOptions options = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(options.progressive);
    writer.setOptimizedWrite(options.optimized);
    if (!writer.write(picture))
        return {};
    return bytes;
}

struct LibJpegOptions {
    bool cmyk = false;         // four samples a pixel (from the picture's red, green, blue and their mean)
    unsigned restartRows = 0;  // a restart marker after each this many rows of blocks; 0: none
};

inline QByteArray libJpegFile(const QImage &source, LibJpegOptions options = {})
{
    const QImage picture = source.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(picture.width());
    info.image_height = JDIMENSION(picture.height());
    info.input_components = 4;
    info.in_color_space = options.cmyk ? JCS_CMYK : Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&info);
    if (options.cmyk)
        jpeg_set_colorspace(&info, JCS_CMYK);
    jpeg_set_quality(&info, 90, TRUE);
    info.restart_in_rows = int(options.restartRows);
    jpeg_start_compress(&info, TRUE);
    QByteArray row(picture.width() * 4, Qt::Uninitialized);
    while (info.next_scanline < info.image_height) {
        const auto *pixels = reinterpret_cast<const QRgb *>(picture.constScanLine(int(info.next_scanline)));
        JSAMPROW line = reinterpret_cast<JSAMPROW>(row.data());
        if (options.cmyk) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = pixels[x];
                line[4 * x] = JSAMPLE(qRed(p));
                line[4 * x + 1] = JSAMPLE(qGreen(p));
                line[4 * x + 2] = JSAMPLE(qBlue(p));
                line[4 * x + 3] = JSAMPLE((qRed(p) + qGreen(p) + qBlue(p)) / 3);
            }
        } else {
            line = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE *>(pixels));
        }
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

} // namespace rendal::test
